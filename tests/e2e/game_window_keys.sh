#!/usr/bin/env bash
# The launcher and the game window by keys alone, at the scale E2E_SCALE (1 unless set; 2 for a
# high-density screen), under a window manager: Space starts a match from the launcher's first
# button, then the game window's commands through their shortcuts (Ctrl+S saves), their
# underlined letters (Alt+E, Alt+A) and F10 with the arrows. Then the refused quit: closing the
# launcher during a match asks the game window's question, and No keeps both windows; closing
# the game window afterwards with Yes leaves the launcher, and the program still runs.
. "$(dirname "$0")/lib.sh"
KIVO=$1
SCALE=${E2E_SCALE:-1}
for tool in openbox wmctrl; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# Room for the game window at scale 2 (its court alone is 1280 x 1090 pixels there).
start_x -screen 0 2600x1800x24
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 300); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "no window manager on $DISPLAY"

export QT_SCALE_FACTOR=$SCALE
start_kivo
conf="$XDG_CONFIG_HOME/Omtu/Kivo.conf"
sleep 1 # see lib.sh's note on polling right after a start
LAUNCHER=$(wait_window Kivo)

# The launcher's first control has the keyboard: Space presses it.
xdotool windowfocus --sync "$LAUNCHER" key space
for _ in $(seq 100); do
  GAME=$(xdotool search --onlyvisible --name '^Kivo$' | grep -vx "$LAUNCHER" | tail -n1 || true)
  [ -n "$GAME" ] && break
  sleep 0.1
done
[ -n "$GAME" ] || fail "Space on the launcher opened no game window"

keys() { xdotool windowfocus --sync "$GAME" key "$@"; }
# open_box WHAT: waits for a window of the program other than the launcher and the game window;
# sets BOX.
open_box() {
  BOX=$(another_window "$LAUNCHER" "$GAME") || fail "$1 did not open"
}
gone() {
  for _ in $(seq 100); do xdotool search --onlyvisible --classname kivo | grep -qx "$1" || return 0; sleep 0.1; done
  fail "$2 is still shown"
}
shown() { xdotool search --onlyvisible --classname kivo | grep -qx "$1" || fail "$2 is not shown"; }

[ ! -e "$conf" ] || fail "the settings file exists before anything was saved"
keys ctrl+s
for _ in $(seq 50); do grep -q '^speed=' "$conf" 2>/dev/null && break; sleep 0.1; done
grep -q '^speed=' "$conf" 2>/dev/null || fail "Ctrl+S saved no match"

keys alt+e
open_box "Alt+E (Settings)"
wmctrl -i -c "$BOX"
gone "$BOX" "the settings window"

keys F1
open_box "F1 (About)"
xdotool windowfocus --sync "$BOX" key Return
gone "$BOX" "the About box"

keys alt+a
open_box "Alt+A (About)"
xdotool windowfocus --sync "$BOX" key Return
gone "$BOX" "the About box"

# F10, then four to the right: "Settings".
keys F10 Right Right Right Right Return
open_box "F10 and the arrows (Settings)"
wmctrl -i -c "$BOX"
gone "$BOX" "the settings window"

# The launcher's close during a match: the question, No, and both windows stay.
wmctrl -i -c "$LAUNCHER"
open_box "the quit question"
xdotool windowfocus --sync "$BOX" key Escape
gone "$BOX" "the quit question"
shown "$LAUNCHER" "after No, the launcher"
shown "$GAME" "after No, the game window"
# The game window's own close, Yes: the launcher is left, and the program runs on.
wmctrl -i -c "$GAME"
open_box "the quit question"
xdotool windowfocus --sync "$BOX" key Return
gone "$BOX" "the quit question"
gone "$GAME" "after Yes, the game window"
shown "$LAUNCHER" "after the game window's close, the launcher"
kill -0 "$KIVO_PID" || fail "the program ended"
echo "PASS: keys alone at scale $SCALE; a refused quit keeps the launcher"
