#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end Kivo in order, as its player's own quit (closing the launcher)
# does: exit status 0, one line "kivo: ending on SIG...", and the port given up at once: each
# program here listens on the port of the one before it, the moment that one has ended (a
# restart). Then a signal in the first milliseconds, what more than one signal does (a second changes nothing, a third ends the
# program at once) and a signal that the program was started to ignore (nohup).
#
# Prints, without judging them, the times from the signal (or the close) until nothing listens
# on the port and until the process has ended. The signal in the middle of a network match is
# play_network.sh's (E2E_CLIENT_SIGNAL).
. "$(dirname "$0")/lib.sh"
KIVO=$1
for tool in ss openbox wmctrl; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

start_x
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 300); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "no window manager on $DISPLAY"

now_us() { echo "${EPOCHREALTIME//[.,]/}"; }
listens() { ss -Hltn "sport = :$1" | grep -q .; }

# run NAME [COMMAND...]: starts the program, through COMMAND when given, on PORT (0 at first),
# with its own settings and the three signals at their default (a script's background job
# would otherwise start with SIGINT ignored). Sets PID and, once the program listens, PORT.
PORT=0
run() {
  local name=$1 dir="$E2E_TMP/$1"
  shift
  mkdir -p "$dir/config" "$dir/runtime"
  chmod 700 "$dir/runtime"
  LOG="$E2E_TMP/$name.log"
  XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" KIVO_NO_PORT_MAPPING=1 \
    env --default-signal=HUP,INT,TERM "$@" "$KIVO" --port "$PORT" >"$LOG" 2>&1 &
  PID=$!
  E2E_PIDS+=($PID)
  local port=""
  for _ in $(seq 100); do
    port=$(ss -Hltnp | awk -v p="pid=$PID," 'index($0, p) { n = split($4, a, ":"); print a[n]; exit }')
    [ -n "$port" ] && break
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$port" ] || fail "$name: the program does not listen (on port $PORT)"
  PORT=$port
}

# ended LABEL: waits until nothing listens on PORT and the program has ended, up to 10 s each,
# timing both from now; sets STATUS, the program's exit status.
ended() {
  local t0 tport tend
  t0=$(now_us)
  while listens "$PORT"; do
    [ $(($(now_us) - t0)) -lt 10000000 ] || fail "$1: port $PORT is still listened on after 10 s"
  done
  tport=$(now_us)
  for _ in $(seq 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$PID" 2>/dev/null && fail "$1: the program still runs 10 s later"
  STATUS=0
  wait "$PID" || STATUS=$?
  tend=$(now_us)
  echo "TIME $1 to port free: $(((tport - t0) / 1000)) ms"
  echo "TIME $1 to process end: $(((tend - t0) / 1000)) ms"
}

endings() { grep '^kivo: ending on' "$LOG" || true; }

for sig in TERM INT HUP; do
  run "$sig"
  kill -"$sig" "$PID"
  ended "signal SIG$sig"
  [ "$STATUS" -eq 0 ] || fail "SIG$sig: exit status $STATUS"
  [ "$(endings)" = "kivo: ending on SIG$sig" ] || fail "SIG$sig: said '$(endings)'"
done

# The player's own quit, for comparison: no line about a signal.
run quit
sleep 1 # see lib.sh's note on polling right after a start
launcher=$(wait_window Kivo)
wmctrl -i -c "$launcher"
ended "launcher closed"
[ "$STATUS" -eq 0 ] || fail "quit: exit status $STATUS"
[ -z "$(endings)" ] || fail "quit: said '$(endings)'"

# Under nohup SIGHUP stays ignored: only the SIGTERM after it counts.
run nohup nohup
kill -HUP "$PID"
kill -TERM "$PID"
ended "SIGTERM after an ignored SIGHUP"
[ "$STATUS" -eq 0 ] || fail "nohup: exit status $STATUS"
[ "$(endings)" = "kivo: ending on SIGTERM" ] || fail "nohup: said '$(endings)'"

# Signals sent to a stopped program all come at once when it goes on, before it can do anything
# with the first. Two: the orderly end, once. Three: the user insists, and the program is gone
# at once, killed by the third.
run twice
kill -STOP "$PID"
kill -TERM "$PID"
kill -HUP "$PID"
kill -CONT "$PID"
ended "two signals at once"
[ "$STATUS" -eq 0 ] || fail "two signals: exit status $STATUS"
[ "$(endings | wc -l)" -eq 1 ] || fail "two signals: said '$(endings)'"

run thrice
kill -STOP "$PID"
kill -TERM "$PID"
kill -INT "$PID"
kill -HUP "$PID"
kill -CONT "$PID"
ended "three signals at once"
case $STATUS in
  129 | 130 | 143) ;;
  *) fail "three signals: exit status $STATUS, expected death by SIGHUP, SIGINT or SIGTERM" ;;
esac

# A signal in the program's first milliseconds, while Qt and the windows are still being made,
# ends it in order all the same: status 0 and the one line, not death by the signal. "main" is
# the moment main has taken the signal over (its handler shows in /proc/PID/status); before
# that only the dynamic loader runs, where no program can catch anything.
catches_term() {
  local key value
  while read -r key value; do
    [ "$key" = SigCgt: ] && (((16#$value >> 14) & 1)) && return 0
  done <"/proc/$1/status" 2>/dev/null
  return 1
}
for delay in main 0.05 0.1 0.2; do
  dir="$E2E_TMP/early$delay"
  mkdir -p "$dir/config" "$dir/runtime"
  chmod 700 "$dir/runtime"
  LOG="$E2E_TMP/early$delay.log"
  XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" KIVO_NO_PORT_MAPPING=1 \
    env --default-signal=HUP,INT,TERM "$KIVO" --port 0 >"$LOG" 2>&1 &
  PID=$!
  E2E_PIDS+=($PID)
  if [ "$delay" = main ]; then
    t0=$(now_us)
    until catches_term "$PID"; do
      kill -0 "$PID" 2>/dev/null || fail "the program ended before it took SIGTERM over"
    done
    echo "TIME from the start to SIGTERM caught: $((($(now_us) - t0) / 1000)) ms"
  else
    sleep "$delay"
  fi
  kill -TERM "$PID"
  for _ in $(seq 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$PID" 2>/dev/null && fail "SIGTERM at $delay: the program still runs 10 s later"
  STATUS=0
  wait "$PID" || STATUS=$?
  [ "$STATUS" -eq 0 ] || fail "SIGTERM at $delay: exit status $STATUS"
  [ "$(endings)" = "kivo: ending on SIGTERM" ] || fail "SIGTERM at $delay: said '$(endings)'"
done

echo "PASS: SIGTERM, SIGINT and SIGHUP end in order, from the first milliseconds on; a second changes nothing, a third ends at once"
