#!/usr/bin/env bash
# Two programs on one display, as a player trying a network match alone runs them (README): one
# user's session with a window manager, two ports. The second program's windows open beside the
# first's, not on them. The host's game window is in front for the whole match and the client's
# stays behind it: both matches still run, a point decides the match (a winning score of 1), and
# both programs show their result. The client's court shows the final score under its result.
. "$(dirname "$0")/lib.sh"
KIVO=$1
for tool in openbox wmctrl xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

HOST_PORT=$(free_port)
CLIENT_PORT=$(free_port)
[ "$CLIENT_PORT" != "$HOST_PORT" ] || CLIENT_PORT=$((HOST_PORT + 1))

start_x
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 300); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "no window manager on $DISPLAY"

# One user's session: one runtime folder; each program its own settings, the host's with a
# winning score of 1 (the client takes the host's).
export XDG_RUNTIME_DIR="$E2E_TMP/runtime" KIVO_NO_PORT_MAPPING=1 KIVO_DISCOVERY_PORT=0
mkdir -p "$XDG_RUNTIME_DIR" "$E2E_TMP/host/Omtu" "$E2E_TMP/client"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[General]\nwinscore=1\n' >"$E2E_TMP/host/Omtu/Kivo.conf"
run() { XDG_CONFIG_HOME="$E2E_TMP/$1" KIVO_PORT=$2 "$KIVO" >"$E2E_TMP/$1.log" 2>&1 & }

# The visible Kivo windows of program PID, the widest last (the game window, once it shows).
windows_of() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name '^Kivo$' 2>/dev/null); do
    echo "$(xwininfo -id "$w" | sed -n 's/^ *Width: *//p') $w"
  done | sort -n | awk '{ print $2 }'
}
count_of_is() { [ "$(windows_of "$1" | wc -l)" -eq "$2" ]; }

run host "$HOST_PORT"
HOST_PID=$!
E2E_PIDS+=($HOST_PID)
await "the host's launcher did not open" count_of_is "$HOST_PID" 1
HOST_LAUNCHER=$(windows_of "$HOST_PID")
run client "$CLIENT_PORT"
CLIENT_PID=$!
E2E_PIDS+=($CLIENT_PID)
await "the client's launcher did not open" count_of_is "$CLIENT_PID" 1
CLIENT_LAUNCHER=$(windows_of "$CLIENT_PID")

# apart A B WHAT: windows A and B do not open on each other: their corners are at least 20
# pixels apart, and B lies wholly on the 1024 x 768 screen.
apart() {
  origin "$1"
  local ax=$OX ay=$OY bw bh
  origin "$2"
  bw=$(xwininfo -id "$2" | sed -n 's/^ *Width: *//p')
  bh=$(xwininfo -id "$2" | sed -n 's/^ *Height: *//p')
  local dx=$((OX - ax)) dy=$((OY - ay))
  [ "${dx#-}" -ge 20 ] || [ "${dy#-}" -ge 20 ] || fail "$3 open on each other ($ax,$ay and $OX,$OY)"
  [ "$OX" -ge 0 ] && [ "$OY" -ge 0 ] && [ $((OX + bw)) -le 1024 ] && [ $((OY + bh)) -le 768 ] ||
    fail "the second program's $3 leaves the screen ($OX,$OY, $bw x $bh)"
}
apart "$HOST_LAUNCHER" "$CLIENT_LAUNCHER" "the launchers"

# The client connects to the host and presses the network button.
connect_and_play "$CLIENT_LAUNCHER" "127.0.0.1:$HOST_PORT"

await "the host's game window did not open" count_of_is "$HOST_PID" 2
await "the client's game window did not open" count_of_is "$CLIENT_PID" 2
HOST_GAME=$(windows_of "$HOST_PID" | tail -n1)
CLIENT_GAME=$(windows_of "$CLIENT_PID" | tail -n1)
apart "$HOST_GAME" "$CLIENT_GAME" "the game windows"

# The host's game window in front for the rest of the match, its player's mouse at the top of
# the screen: the host's paddle waits at the top, the first serve (to the right, downwards)
# passes it, and the client's side wins the match by that point. The countdowns (4 s, no tick
# runs) leave time to let the window manager first finish mapping the client's window, which
# takes the focus when it appears.
sleep 1
xdotool windowactivate --sync "$HOST_GAME"
xdotool mousemove 512 0
[ "$(xdotool getactivewindow)" = "$HOST_GAME" ] || fail "the host's game window is not in front"

# Each program shows its result in a box of its own; the client's box comes only if the
# client's match ran while its window was behind the host's.
has_box() { [ "$(windows_of "$1" | wc -l)" -ge 3 ]; }
for _ in $(seq 300); do has_box "$HOST_PID" && has_box "$CLIENT_PID" && break; sleep 0.1; done
has_box "$HOST_PID" || fail "no result box on the host within 30 s"
has_box "$CLIENT_PID" || fail "no result box on the client within 30 s: its match stood still behind the host's window"

# The window of program PID that is neither its launcher nor its game window: its box.
box_of_pid() {
  local w
  for w in $(windows_of "$1"); do
    [ "$w" = "$HOST_LAUNCHER" ] || [ "$w" = "$CLIENT_LAUNCHER" ] || [ "$w" = "$HOST_GAME" ] ||
      [ "$w" = "$CLIENT_GAME" ] || { echo "$w"; return 0; }
  done
  return 1
}
# Both courts under their boxes show the final score, 1 for the left side and 0 for the right
# (the boxes' words are the in-process tests' to check): each game window in front in turn (its
# box comes with it, in the court's middle), the score bands of its court cut from a
# screenshot. The client's bands are the host's pixel for pixel, and the host's left and right
# bands differ.
score_bands() {
  wmctrl -i -a "$2"
  sleep 0.5
  court_corner "$2"
  shot "$1"
  convert "$E2E_TMP/$1.png" -crop "80x50+$((CX + 40))+$((CY + 5))" +repage "$E2E_TMP/$1-left.png"
  convert "$E2E_TMP/$1.png" -crop "80x50+$((CX + 520))+$((CY + 5))" +repage "$E2E_TMP/$1-right.png"
}
same() { [ "$(compare -metric AE "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" null: 2>&1)" = 0 ]; }
score_bands host "$HOST_GAME"
score_bands client "$CLIENT_GAME"
same host-left client-left || fail "the client's court does not show the host's left score"
same host-right client-right || fail "the client's court does not show the host's right score"
same host-left host-right && fail "the host's court shows the same score on both sides"

# Each box answered, each game window closes, each launcher remains.
for pid in "$HOST_PID" "$CLIENT_PID"; do
  xdotool windowactivate --sync "$(box_of_pid "$pid")"
  xdotool key Return
  await "a result box did not close its game window" count_of_is "$pid" 1
done
kill -0 "$HOST_PID" || fail "the host program ended"
kill -0 "$CLIENT_PID" || fail "the client program ended"
echo "PASS: two programs on one display played a match to its end on both"
