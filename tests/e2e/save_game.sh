#!/usr/bin/env bash
# A person saves a match through the game window's menu; the ten values are then in the
# settings file, readable as plain numbers.
. "$(dirname "$0")/lib.sh"
KIVO=$1

start_x
start_kivo
conf="$XDG_CONFIG_HOME/Omtu/Kivo.conf"
open_single_player
game=$GAME
menu=$MENU
click_y=$((LAUNCHER_WY + 24))

# The first running tick in front rebuilds the scene: the ball waits at the centre, and the
# right paddle stays where that tick put it, at the mouse's row (still on the launcher's
# button): the row's offset from the game window's middle row.
xdotool windowfocus --sync "$game"
sleep 0.5
[ ! -e "$conf" ] || fail "the settings file exists before anything was saved"

# "Save Game" is the menu bar's first item.
xdotool mousemove --window "$game" 25 $((menu / 2)) click 1
for _ in $(seq 50); do [ -s "$conf" ] && break; sleep 0.1; done
[ -s "$conf" ] || fail "no settings file after Save Game"

expect_value() {
  grep -qx "$1=$2" "$conf" || fail "expected $1=$2 in the settings file:
$(cat "$conf")"
}
expect_value x 315
expect_value y 267
expect_value speed 75
expect_value slope 1
expect_value AIpos 0
expect_value Playerpos $((click_y - WY - WH / 2))
expect_value AIScore 0
expect_value PlayerScore 0
expect_value difficulty 1
expect_value fromplayer 0
kill -0 "$KIVO_PID" || fail "the game ended"
echo "PASS: a saved match is in $conf"
