#!/usr/bin/env bash
# Two real programs play a network match, each on its own X display (a tick runs only while its
# window is in front, and one display has one foreground window) with a window manager, on two
# free ports. The client types the host's address, presses "Connect" and the network button;
# both countdowns run; the ball moves on both courts and the client's court shows the host's
# ball where the host has it; the client quits and the host shows its result and closes its
# game window.
#
# play_network.sh HOST_PROGRAM [CLIENT_PROGRAM]: the host and the client may be different builds
# (scripts/windows/test.sh plays the Windows build under Wine against the Linux one). With
# E2E_HOST_BOX_TEXT set, the host's result box is copied with Ctrl+C (as Windows' message boxes
# offer) and its text must contain that. The client types E2E_HOST_ADDRESS (127.0.0.1 unless
# set) and the host's port; E2E_HOST_NETNS names the network namespace the host listens in, and
# E2E_HOST_PORT its port, and E2E_HOST_READY a shell command that succeeds once the host can be
# reached (all set by tests/net/router.sh, which puts the host behind a router), and
# E2E_IN_MATCH a shell command that must succeed within 10 s while the match runs. With E2E_LINK_RELAY (the link_relay program) and
# E2E_LINK_DELAY_MS set, the client connects through that relay, as over a link of that one-way
# delay (plus up to E2E_LINK_JITTER_MS of jitter). With E2E_CLIENT_SIGNAL (TERM, HUP) the client's
# program gets that signal in the middle of the match instead of its player quitting.
. "$(dirname "$0")/lib.sh"
HOST_KIVO=$1
CLIENT_KIVO=${2:-$1}
for tool in openbox wmctrl xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# run_kivo NAME PORT PROGRAM: starts a program on the current display with its own settings.
run_kivo() {
  local dir="$E2E_TMP/$1"
  mkdir -p "$dir/config" "$dir/runtime"
  chmod 700 "$dir/runtime"
  XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" KIVO_PORT=$2 \
    KIVO_NO_PORT_MAPPING="${KIVO_NO_PORT_MAPPING:-1}" "$3" >"$dir.log" 2>&1 &
  E2E_PIDS+=($!)
  eval "${1^^}_PID=$!"
}

# The ball in a screenshot: "x y" of the 10 x 10 white square on the court below the score
# band, relative to the court's corner (CX, CY); empty when the white pixels there are not
# just the ball (none, or the countdown's digits).
ball_box() {
  convert "$E2E_TMP/$1.png" -crop "640x$((545 - 60))+$CX+$((CY + 60))" +repage \
    -fill black +opaque '#FFFFFF' -format '%@' info: 2>/dev/null |
    awk -F'[x+]' '$1 == 10 && $2 == 10 { print $3, $4 + 60 }'
}

HOST_PORT=${E2E_HOST_PORT:-$(free_port)}
CLIENT_PORT=$(free_port)
[ "$CLIENT_PORT" != "$HOST_PORT" ] || CLIENT_PORT=$((HOST_PORT + 1))

start_x
HOST_DISPLAY=$DISPLAY
start_x
CLIENT_DISPLAY=$DISPLAY
for d in "$HOST_DISPLAY" "$CLIENT_DISPLAY"; do
  DISPLAY=$d openbox --sm-disable >"$E2E_TMP/openbox${d#:}.log" 2>&1 &
  E2E_PIDS+=($!)
done
# A busy machine can take a while to start two window managers.
for d in "$HOST_DISPLAY" "$CLIENT_DISPLAY"; do
  for _ in $(seq 300); do DISPLAY=$d wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=$d wmctrl -m >/dev/null 2>&1 || fail "no window manager on $d"
done

export DISPLAY=$HOST_DISPLAY
run_kivo host "$HOST_PORT" "$HOST_KIVO"
export DISPLAY=$CLIENT_DISPLAY
run_kivo client "$CLIENT_PORT" "$CLIENT_KIVO"
export DISPLAY=$HOST_DISPLAY
HOST_LAUNCHER=$(wait_window Kivo)
export DISPLAY=$CLIENT_DISPLAY
CLIENT_LAUNCHER=$(wait_window Kivo)
host_listens() {
  local tables=(cat /proc/net/tcp /proc/net/tcp6)
  [ -z "${E2E_HOST_NETNS:-}" ] || tables=(ip netns exec "$E2E_HOST_NETNS" "${tables[@]}")
  "${tables[@]}" | awk '$4 == "0A" { split($2, a, ":"); print a[2] }' |
    grep -qix "$(printf %04X "$HOST_PORT")"
}
await "the host does not listen on port $HOST_PORT" host_listens
[ -z "${E2E_HOST_READY:-}" ] || await "the host is not ready: $E2E_HOST_READY" bash -c "$E2E_HOST_READY"
CONNECT_PORT=$HOST_PORT
if [ -n "${E2E_LINK_RELAY:-}" ]; then
  "$E2E_LINK_RELAY" "$HOST_PORT" "${E2E_LINK_DELAY_MS:?}" "${E2E_LINK_JITTER_MS:-0}" \
    >"$E2E_TMP/relay.port" 2>"$E2E_TMP/relay.log" &
  E2E_PIDS+=($!)
  relay_ready() { [ -s "$E2E_TMP/relay.port" ]; }
  await "the link relay did not start" relay_ready
  CONNECT_PORT=$(head -n1 "$E2E_TMP/relay.port")
fi

connect_and_play "$CLIENT_LAUNCHER" "${E2E_HOST_ADDRESS:-127.0.0.1}:$CONNECT_PORT"

# Both game windows open with their countdowns.
export DISPLAY=$HOST_DISPLAY
await "the host's game window did not open" window_count_is 2
HOST_GAME=$(other_window "$HOST_LAUNCHER")
export DISPLAY=$CLIENT_DISPLAY
await "the client's game window did not open" window_count_is 2
CLIENT_GAME=$(other_window "$CLIENT_LAUNCHER")

# Each game window in front of its display, with the mouse at its vertical centre so that
# the player's paddle stays centred.
for side in HOST CLIENT; do
  eval "export DISPLAY=\$${side}_DISPLAY; game=\$${side}_GAME"
  xdotool windowactivate --sync "$game"
  origin "$game"
  xdotool mousemove $((OX + 320)) $((OY + $(xwininfo -id "$game" | sed -n 's/^ *Height: *//p') / 2))
  eval "${side}_OX=$OX ${side}_OY=$OY"
done

# After the countdowns the client's first tick sets both balls running.
export DISPLAY=$CLIENT_DISPLAY
court_corner "$CLIENT_GAME"
client_ball_seen() { shot client && [ -n "$(ball_box client)" ]; }
await "no ball on the client's court" client_ball_seen

# The host starts its ball (after a point it waits at the centre), lets it travel and pauses it
# off the centre (the host's commands act on its own ball only). The ball has moved on the
# host's court; the client's court then shows it exactly where the host has it.
export DISPLAY=$HOST_DISPLAY
court_corner "$HOST_GAME"
HOST_BALL=""
for _ in $(seq 20); do
  xdotool key --window "$HOST_GAME" Return
  sleep 0.3 # let the ball travel
  xdotool key --window "$HOST_GAME" p
  shot h1
  sleep 0.1
  shot h2
  b1=$(ball_box h1)
  b2=$(ball_box h2)
  if [ -n "$b1" ] && [ "$b1" = "$b2" ] && [ "$b1" != "315 267" ]; then
    HOST_BALL=$b1
    break
  fi
done
[ -n "$HOST_BALL" ] || fail "could not pause the host's ball off the centre"
export DISPLAY=$CLIENT_DISPLAY
court_corner "$CLIENT_GAME"
await "the client's court does not show the host's ball at $HOST_BALL" ball_shown client "$HOST_BALL"

# A check of the caller's that must pass while the match runs (up to 10 s).
[ -z "${E2E_IN_MATCH:-}" ] || await "while the match runs: $E2E_IN_MATCH" bash -c "$E2E_IN_MATCH"

if [ -n "${E2E_CLIENT_SIGNAL:-}" ]; then
  # The client's program ends in order: status 0 and its line. The host shows what it shows
  # when the client's player closes the client's launcher (and answers Yes to the quit
  # question): the connection to the other player was lost, in a box of its own; once the box
  # is answered its match goes on as it stands.
  kill -"$E2E_CLIENT_SIGNAL" "$CLIENT_PID"
  status=0
  wait "$CLIENT_PID" || status=$?
  [ "$status" -eq 0 ] || fail "the client ended with status $status on SIG$E2E_CLIENT_SIGNAL"
  grep -qx "kivo: ending on SIG$E2E_CLIENT_SIGNAL" "$E2E_TMP/client.log" ||
    fail "the client did not say it ends on SIG$E2E_CLIENT_SIGNAL"
  export DISPLAY=$HOST_DISPLAY
  await "no message on the host" window_count_is 3
  grep -qF "Kivo: Network error: the connection to the other player was lost." \
    "$E2E_TMP/host.log" || fail "the host does not say the connection was lost"
  BOX=$(other_window "$HOST_LAUNCHER" "$HOST_GAME")
  BW=$(xwininfo -id "$BOX" | sed -n 's/^ *Width: *//p')
  [ "$BW" -lt 640 ] || fail "the host's new window is not a message box ($BW wide)"
  xdotool windowactivate --sync "$BOX"
  xdotool key Return
  await "the host's box did not close" window_count_is 2
  kivo_windows | grep -qx "$HOST_GAME" || fail "the host's game window closed"
  kill -0 "$HOST_PID" || fail "the host program ended"
  echo "PASS: the client's program ended on SIG$E2E_CLIENT_SIGNAL in a match; the host saw it go"
  exit 0
fi

# The client's player closes the game window and confirms.
wmctrl -i -c "$CLIENT_GAME"
await "no quit question on the client" window_count_is 3
xdotool key y
await "the client's game window did not close" window_count_is 1

# The host shows its result in a box of its own (its player did nothing: only the client's
# "win" ends the host's match this way; the in-process tests check the box's text) and, once the
# box is answered, closes its game window without asking anything.
export DISPLAY=$HOST_DISPLAY
await "no result message on the host" window_count_is 3
BOX=$(other_window "$HOST_LAUNCHER" "$HOST_GAME")
BW=$(xwininfo -id "$BOX" | sed -n 's/^ *Width: *//p')
[ "$BW" -lt 640 ] || fail "the host's new window is not a message box ($BW wide)"
xdotool windowactivate --sync "$BOX"
if [ -n "${E2E_HOST_BOX_TEXT:-}" ]; then
  box_says() {
    xdotool key ctrl+c
    grep -qF -- "$E2E_HOST_BOX_TEXT" <<<"$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')"
  }
  await "the host's box does not say '$E2E_HOST_BOX_TEXT'" box_says
fi
xdotool key Return
only_launcher() { [ "$(kivo_windows)" = "$HOST_LAUNCHER" ]; }
await "the host's game window did not close, leaving the launcher" only_launcher
kill -0 "$HOST_PID" || fail "the host program ended"
kill -0 "$CLIENT_PID" || fail "the client program ended"
echo "PASS: network match between two programs"
