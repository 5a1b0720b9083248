#!/usr/bin/env bash
# A person's first match: start the game, pick single player, press Enter and look at the court.
. "$(dirname "$0")/lib.sh"
KIVO=$1

start_x
start_kivo
open_single_player
game=$GAME
[ "$WW" -eq 640 ] || fail "game window is $WW wide, expected a 640-pixel court"
cx=$WX
cy=$((WY + MENU))

# The mouse at the window's vertical centre keeps the right paddle centred.
xdotool mousemove $((WX + 400)) $((WY + WH / 2))
xdotool windowfocus --sync "$game"

red=255,0,0
white=255,255,255
black=0,0,0
# Before Enter the ball waits at the centre (315, 267) of the court.
ball_at_centre() { shot before && [ "$(pixel before $((cx + 316)) $((cy + 268)))" = "$white" ]; }
await "the ball does not wait at the centre" ball_at_centre
# After Enter the ball leaves the centre. Enter is pressed again while it has not: the first
# tick that runs in the focused window rebuilds the scene and stops the ball once more.
ball_moved() {
  xdotool key Return && shot running &&
    [ "$(count_colour running $((cx + 312)) $((cy + 264)) 16 16 "$white")" -lt 100 ]
}
await "the ball did not move after Enter" ball_moved

# The right paddle: 17 x 140 at rows 202..341 of the court, flush with the right edge.
expect_pixel running $((cx + 623)) $((cy + 202)) "$red"
expect_pixel running $((cx + 639)) $((cy + 341)) "$red"
expect_pixel running $((cx + 630)) $((cy + 342)) "$black"
expect_pixel running $((cx + 622)) $((cy + 270)) "$black"
# The left paddle (the computer's) is somewhere in its column.
[ "$(count_colour running "$cx" "$cy" 17 545 "$red")" -ge $((17 * 140)) ] || fail "no left paddle"
# The centre line, 5 pixels wide at columns 318..322.
expect_pixel running $((cx + 320)) $((cy + 520)) "$red"
expect_pixel running $((cx + 317)) $((cy + 520)) "$black"
expect_pixel running $((cx + 323)) $((cy + 520)) "$black"
# Both scores in white in the top band.
[ "$(count_colour running $((cx + 50)) $((cy + 10)) 60 45 "$white")" -gt 20 ] || fail "no left score"
[ "$(count_colour running $((cx + 520)) $((cy + 10)) 70 45 "$white")" -gt 20 ] || fail "no right score"
kill -0 "$KIVO_PID" || fail "the game ended"
echo "PASS: single-player court"
