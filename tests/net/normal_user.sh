#!/usr/bin/env bash
# Kivo on a normal account, as a new player has it, on a LAN of two network namespaces joined by
# a veth pair: "home" 192.0.2.11 and "peer" 192.0.2.22.
#
# normal_user.sh KIVO [CASE...]: runs the cases named, or all:
#   host      the host runs as an unprivileged user (setpriv, uid 65534) with no port chosen:
#             no box, the launcher's one line ("Hosting on port 2323: port 23 needs a
#             privilege."), listening on 2323; the peer's launcher lists it at
#             192.0.2.11:2323; the host's Copy gives 192.0.2.11:2323, and pasted into the
#             peer's launcher it connects; the peer typing 192.0.2.11 alone reaches it too
#             (port 23 refused, 2323 tried), and so does picking it from the list
#   chosen    the same user with --port 80: no box, the line says why it does not host; a
#             chosen port that another program holds gets the box, and standard error shows
#             the report's lines as lines (no carriage return)
#   dns       a name whose DNS server never answers (the peer's resolv.conf points at a UDP
#             socket of its own that reads and never answers): the launcher stays
#             "Connecting..." without holding the window, "Invalid IP Address" comes when the
#             lookup's bound (5 s) has passed, and a SIGTERM during the lookup ends the
#             program within a second
#
# NORMAL_USER_END_BOUND_MS (1000 unless set) bounds the end on SIGTERM. Prints "TIME ..." lines.
# Needs root (namespaces, setpriv); skipped with status 77 without it.
# Every namespace it makes is deleted when it ends, failed or not.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
KIVO=$1
shift
CASES=("$@")
[ ${#CASES[@]} -gt 0 ] || CASES=(host chosen dns)
HERE=$(cd "$(dirname "$0")" && pwd)

net_require ip nsenter setpriv unshare xdotool xclip ss python3
PYTHON=$(command -v python3)

P=kivo-user-$$
export KIVO_DISCOVERY_PORT=28023 KIVO_NO_PORT_MAPPING=1
unset KIVO_PORT

trap 'status=$?; command=$BASH_COMMAND; e2e_cleanup $status "$command"; net_cleanup' EXIT

ns() { echo "$P-$1"; }
in_ns() {
  local n=$1
  shift
  ip netns exec "$(ns "$n")" "$@"
}

make_lan() {
  local m
  for m in home peer; do net_namespace "$(ns $m)"; done
  ip link add eth0 netns "$(ns home)" type veth peer name eth0 netns "$(ns peer)"
  ip -n "$(ns home)" addr add 192.0.2.11/24 dev eth0
  ip -n "$(ns peer)" addr add 192.0.2.22/24 dev eth0
  for m in home peer; do ip -n "$(ns $m)" link set eth0 up; done
  # The unprivileged user reaches the program and its own files; nothing else of the test's.
  chmod 711 "$E2E_TMP"
  mkdir -p "$E2E_TMP/bin"
  cp "$KIVO" "$E2E_TMP/bin/kivo"
  # The tone module, which the program loads from its own folder.
  cp "$(dirname "$KIVO")/libkivo_tone_qt.so" "$E2E_TMP/bin/"
  chmod 755 "$E2E_TMP/bin" "$E2E_TMP/bin/kivo" "$E2E_TMP/bin/libkivo_tone_qt.so"
}

# run NAME MACHINE USER ARGS...: the program in MACHINE's namespace as USER (root, or nobody:
# uid and gid 65534, no groups) with a home and settings of its own, on the current display; its
# standard error in $E2E_TMP/NAME.log. Sets PID and STARTED (ms). RESOLV, when set, is the
# resolv.conf the program sees.
run() {
  local name=$1 machine=$2 user=$3 dir="$E2E_TMP/$1"
  shift 3
  mkdir -p "$dir/config" "$dir/runtime"
  chmod 700 "$dir/runtime"
  local drop=()
  if [ "$user" = nobody ]; then
    chown -R 65534:65534 "$dir"
    drop=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  local bind=""
  [ -z "${RESOLV:-}" ] || bind="mount --bind '$RESOLV' /etc/resolv.conf &&"
  STARTED=$(now_ms)
  HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" \
    env --default-signal=INT,TERM,HUP unshare -m sh -c "$bind exec \"\$@\"" sh \
    ip netns exec "$(ns "$machine")" "${drop[@]}" "$E2E_TMP/bin/kivo" "$@" \
    >"$E2E_TMP/$name.log" 2>&1 &
  PID=$!
  E2E_PIDS+=("$PID")
}

listens() { in_ns "$1" ss -Hltn "sport = :$2" | grep -q LISTEN; }
# The visible windows named "Kivo" (the launcher, a box titled like it).
kivo_windows() { xdotool search --onlyvisible --name '^Kivo$' 2>/dev/null | wc -l; }
# The newest visible window named "Kivo" that is not one of the ids given.
new_window() {
  local wid
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --name '^Kivo$' 2>/dev/null | grep -vxF -e "${1:-none}" -e "${2:-none}" | tail -n1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  fail "no new window named Kivo"
}
# type_address LAUNCHER TEXT: puts TEXT (or, for "paste", the clipboard's text) in the
# launcher's address box, at (8, 151), and presses Connect at (159, 151).
type_address() {
  local launcher=$1 text=$2
  xdotool windowfocus --sync "$launcher"
  xdotool mousemove --window "$launcher" 60 161 click 1
  xdotool key ctrl+a BackSpace
  if [ "$text" = paste ]; then xdotool key ctrl+v; else xdotool type --delay 20 "$text"; fi
  xdotool mousemove --window "$launcher" 200 161 click 1
}
# No error report (a box) in NAME's standard error; the note that there is no sound device here
# is none.
no_report() {
  local reports
  reports=$(grep -a '^Kivo: ' "$E2E_TMP/$1.log" | grep -v '^Kivo: no audio output device' || true)
  [ -z "$reports" ] || fail "$1 reported an error (a box): $reports"
}

case_host() {
  start_x
  run home home nobody --lan-name home
  local host=$PID
  await_line home 'kivo: Hosting on port 2323: port 23 needs a privilege.' 20
  echo "TIME a normal account's start to the launcher's line: $ELAPSED ms"
  await "the host does not listen on 2323" listens home 2323
  ! listens home 23 || fail "a normal account listens on 23"
  local launcher
  launcher=$(wait_window Kivo)
  sleep 0.5
  [ "$(kivo_windows)" -eq 1 ] || fail "the normal account's start shows more than its launcher"
  no_report home

  # Copy, under "Connect" in the row below the address line.
  geometry "$launcher"
  local x copied=""
  for x in $(seq $((WW - 20)) -20 170); do
    xdotool mousemove --window "$launcher" "$x" 198 click 1
    sleep 0.2
    copied=$(grep -ao 'kivo: copied .*' "$E2E_TMP/home.log" | tail -n1 | sed 's/^kivo: copied //')
    [ -n "$copied" ] && break
  done
  [ "$copied" = "192.0.2.11:2323" ] || fail "Copy gave '$copied', not 192.0.2.11:2323"
  grep -qaF 'kivo: Copied 192.0.2.11:2323: this machine'"'"'s address, for players on this network.' \
    "$E2E_TMP/home.log" || fail "the launcher did not say what Copy gave"
  [ "$(xclip -selection clipboard -o 2>/dev/null)" = "192.0.2.11:2323" ] ||
    fail "the clipboard holds '$(xclip -selection clipboard -o 2>/dev/null)'"

  run peer peer root --lan-name peer
  await_line peer 'kivo: found "home" at 192.0.2.11:2323' 20
  echo "TIME the peer's start to the host listed with its fallback port: $ELAPSED ms"
  local other
  other=$(new_window "$launcher")
  type_address "$other" paste
  established() { in_ns home ss -Htn state established "sport = :2323" | grep -q .; }
  await "Copy's text pasted into the peer's launcher did not connect" established
  # The peer reaches the host from its typed address alone: 23 is refused, 2323 is tried.
  sleep 0.5
  kill "$PID"
  wait "$PID" 2>/dev/null || true
  ended() { ! established; }
  await "the peer's connection did not end" ended
  run peer2 peer root --lan-name peer2
  other=$(new_window "$launcher")
  sleep 1
  type_address "$other" 192.0.2.11
  await "192.0.2.11 alone did not reach the host on 2323" established
  no_report peer2
  # And picked from the launcher's list (Alt+Down opens it, Return takes the host listed).
  kill "$PID"
  wait "$PID" 2>/dev/null || true
  await "the peer's connection did not end" ended
  run peer3 peer root --lan-name peer3
  await_line peer3 'kivo: found "home" at 192.0.2.11:2323' 20
  other=$(new_window "$launcher")
  xdotool windowfocus --sync "$other"
  xdotool mousemove --window "$other" 60 161 click 1
  sleep 0.3
  xdotool key alt+Down
  sleep 0.5
  xdotool key Return
  sleep 0.3
  xdotool mousemove --window "$other" 200 161 click 1
  await "the host picked from the list did not connect" established
  echo "PASS: host: a normal account hosts on 2323 with no box and says so in one line; the" \
    "peer lists it with :2323, reaches it at Copy's text pasted, at its address alone and" \
    "picked from the list"
  kill "$PID" "$host" 2>/dev/null || true
}

case_chosen() {
  [ -n "${DISPLAY:-}" ] || start_x
  run low home nobody --port 80 --no-discovery
  await_line low 'kivo: Not hosting: port 80 needs a privilege. Without a chosen port Kivo hosts on 2323.' 20
  sleep 0.5
  no_report low
  kill "$PID"
  # A chosen port that another program holds: the box, its lines as lines on standard error.
  # (Started by ip itself, not a function, so that the pid kept is the holder's.)
  ip netns exec "$(ns home)" "$PYTHON" -c 'import socket, time
s = socket.socket(); s.bind(("0.0.0.0", 4023)); s.listen(); time.sleep(60)' &
  E2E_PIDS+=($!)
  await "the holder does not listen" listens home 4023
  run taken home root --port 4023 --no-discovery
  await_line taken 'Kivo: Kivo cannot listen for network games on port 4023' 20
  ! grep -qa $'\r' "$E2E_TMP/taken.log" || fail "a carriage return on standard error: $(od -c "$E2E_TMP/taken.log" | head)"
  grep -qaE '^You can still connect to another player\.$' "$E2E_TMP/taken.log" ||
    fail "the report's last sentence is not a line of its own: $(cat "$E2E_TMP/taken.log")"
  kill "$PID"
  echo "PASS: chosen: a privileged port chosen is said in the launcher's line without a box;" \
    "a port held by another program is reported, its lines as lines"
}

case_dns() {
  # A display of its own: the windows it counts are this case's.
  start_x
  # A DNS server that reads every question and answers none, on the peer's loopback.
  ip -n "$(ns peer)" addr add 127.0.0.53/8 dev lo 2>/dev/null || true
  ip netns exec "$(ns peer)" "$PYTHON" -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.53", 53))
while True: s.recvfrom(2048)' &
  E2E_PIDS+=($!)
  printf 'nameserver 127.0.0.53\noptions timeout:5 attempts:3\n' >"$E2E_TMP/resolv.conf"
  chmod 644 "$E2E_TMP/resolv.conf"
  local before end
  before=$(xdotool search --onlyvisible --name '^Kivo$' 2>/dev/null | tail -n1 || true)
  RESOLV="$E2E_TMP/resolv.conf" run silent peer root --no-discovery
  local launcher
  launcher=$(new_window "$before")
  sleep 1
  type_address "$launcher" silent.example
  sleep 1.5
  [ "$(kivo_windows)" -eq 1 ] || fail "a box came before the lookup's bound"
  end=$(now_ms)
  kill -TERM "$PID"
  local bound=${NORMAL_USER_END_BOUND_MS:-1000}
  for _ in $(seq $((bound / 10 + 1))); do kill -0 "$PID" 2>/dev/null || break; sleep 0.01; done
  end=$(($(now_ms) - end))
  echo "TIME SIGTERM during a lookup whose DNS server never answers, to the program's end: $end ms"
  ! kill -0 "$PID" 2>/dev/null || fail "the program still runs $bound ms after SIGTERM during a lookup"
  [ "$end" -le "$bound" ] || fail "the program took $end ms to end on SIGTERM during a lookup"

  # Left to its bound: "Invalid IP Address" after 5 s, and the launcher ready again.
  RESOLV="$E2E_TMP/resolv.conf" run bounded peer root --no-discovery
  launcher=$(new_window "$before")
  sleep 1
  type_address "$launcher" silent.example
  local t0 box waited
  t0=$(now_ms)
  box=$(new_window "$before" "$launcher")
  waited=$(($(now_ms) - t0))
  echo "TIME Connect to the silent name to the box: $waited ms"
  [ "$waited" -ge 4000 ] || fail "a box came after $waited ms, before the lookup's bound of 5 s"
  grep -qaxF 'kivo: Invalid IP Address: the name did not resolve' "$E2E_TMP/bounded.log" ||
    fail "the box is not \"Invalid IP Address\""
  kill "$PID"
  echo "PASS: dns: a lookup that never ends holds neither the window nor the end, and gives" \
    "\"Invalid IP Address\" at its bound"
}

make_lan
T0=$(now_ms)
for c in "${CASES[@]}"; do
  case $c in
    host | chosen | dns) "case_$c" ;;
    *) fail "unknown case $c" ;;
  esac
done
echo "TIME normal-user cases (${CASES[*]}): $(($(now_ms) - T0)) ms"
echo "PASS: normal-user cases: ${CASES[*]}"
