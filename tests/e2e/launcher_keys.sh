#!/usr/bin/env bash
# The launcher and the settings window in real windows under a window manager, by keys alone,
# at the scale E2E_SCALE (1 unless set; CTest runs it at 1 and 2): the launcher's client area
# at most 245 rows at scale 1 (245 x scale at another) and the same after the network's words
# changed; the address typed and Enter connects (a listener on loopback sees the connection and
# the network button turns red); Tab reaches "Settings...", Space opens the settings window with
# the focus on "Points to win." (a typed 7 is stored at once); Escape closes it.
. "$(dirname "$0")/lib.sh"
KIVO=$1
SCALE=${E2E_SCALE:-1}
for tool in openbox wmctrl xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
export QT_SCALE_FACTOR=$SCALE

start_x
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 300); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "no window manager on $DISPLAY"

# A listener on a free loopback port that writes "accepted" once a connection comes.
python3 -u -c '
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(4)
print(s.getsockname()[1], flush=True)
conns = []
while True:
    c, _ = s.accept()
    conns.append(c)
    print("accepted", flush=True)
' >"$E2E_TMP/listener.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 100); do [ -s "$E2E_TMP/listener.log" ] && break; sleep 0.1; done
LISTENER_PORT=$(head -n1 "$E2E_TMP/listener.log")
[ -n "$LISTENER_PORT" ] || fail "the loopback listener did not start"

start_kivo
sleep 1  # see lib.sh's note on polling right after a start
LAUNCHER=$(wait_window Kivo)
# The client area as the X server has it (xwininfo: the window inside the manager's frame).
client_size() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
SIZE=$(client_size "$LAUNCHER")
HEIGHT=${SIZE#*x}
[ "$HEIGHT" -le $((245 * SCALE)) ] || fail "the launcher is $SIZE at scale $SCALE, over 245 rows"

xdotool windowactivate --sync "$LAUNCHER"
sleep 1  # for the program to take the focus it was given (a busy machine takes its time)
# Tab from "Play Single Player Kivo": "Play Two Player Kivo", the difficulty, then the address
# box (the network button, disabled, is passed over).
xdotool key --delay 80 Tab Tab Tab
xdotool type --delay 40 "127.0.0.1:$LISTENER_PORT"
xdotool key Return
accepted() { grep -q accepted "$E2E_TMP/listener.log"; }
await "Enter in the address box did not connect" accepted
# The network button, at (8, 112) 249 x 33, draws its caption red once it may be pressed. The
# client area's place on the screen is xwininfo's (xdotool's is off by the manager's frame).
read -r LX LY < <(xwininfo -id "$LAUNCHER" |
  awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x, y}')
red_network() {
  shot launcher &&
    [ "$(count_colour launcher $((LX + 8 * SCALE)) $((LY + 112 * SCALE)) $((249 * SCALE)) \
      $((33 * SCALE)) 255,0,0)" -gt 20 ]
}
await "the network button did not turn red after the connection" red_network
[ "$(client_size "$LAUNCHER")" = "$SIZE" ] || fail "the launcher changed size: $(client_size "$LAUNCHER")"

# From the address box: "Connect" (disabled while connected) is passed over, "Settings..." next.
xdotool key Tab
xdotool key space
SETTINGS=$(wait_window Settings)
xdotool windowactivate --sync "$SETTINGS" 2>/dev/null || true
sleep 1
xdotool key 7
conf="$XDG_CONFIG_HOME/Omtu/Kivo.conf"
stored() { grep -q '^winscore=7$' "$conf" 2>/dev/null; }
await "a 7 typed as the settings window opened was not stored as the winning score" stored
xdotool key Escape
closed() { ! xdotool search --onlyvisible --name '^Settings$' >/dev/null; }
await "Escape did not close the settings window" closed
kill -0 "$KIVO_PID" || fail "the program ended"
echo "PASS: launcher $SIZE at scale $SCALE; Enter connects, Settings... and Escape by keys"
