#!/usr/bin/env bash
# Every window's title bar reads exactly its caption, as the X server holds it for window
# managers (_NET_WM_NAME), not only as Qt was told: the launcher and the game window "Kivo",
# the settings window "Settings", a message box "Kivo".
. "$(dirname "$0")/lib.sh"
KIVO=$1
command -v xprop >/dev/null || { echo "SKIP: xprop (x11-utils) is not installed"; exit 77; }

start_x
start_kivo
sleep 1  # see lib.sh's note on polling right after a start
open_single_player

# The title a window manager shows: _NET_WM_NAME, as a plain string.
title() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
expect_title() {
  local got
  got=$(title "$1")
  [ "$got" = "$2" ] || fail "$3's title is '$got', expected '$2'"
}
expect_title "$LAUNCHER" Kivo "the launcher"
expect_title "$GAME" Kivo "the game window"

menu_item 4  # "Settings"
settings=$(another_window "$LAUNCHER" "$GAME") || fail "the settings window did not open"
expect_title "$settings" Settings "the settings window"

menu_item 6  # "About": a message box
box=$(another_window "$LAUNCHER" "$GAME" "$settings") || fail "the About box did not open"
expect_title "$box" Kivo "the About box"
xdotool windowfocus --sync "$box" key Return
kill -0 "$KIVO_PID" || fail "the game ended"
echo "PASS: the windows' titles read Kivo, Settings and Kivo"
