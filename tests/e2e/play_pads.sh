#!/usr/bin/env bash
# Two people play a two-player match on two gamepads, start to result, in the real windows.
# The pads are SDL's virtual pads, which the program plugs in and works from the commands the
# test writes to KIVO_TEST_PAD_SCRIPT (a hook for tests only; src/platform/input/pads_virtual.h).
. "$(dirname "$0")/lib.sh"
KIVO=$1

# A short match: two points win it.
mkdir -p "$E2E_TMP/config/Omtu"
printf '[General]\nwinscore=2\n' >"$E2E_TMP/config/Omtu/Kivo.conf"
export KIVO_TEST_PAD_SCRIPT="$E2E_TMP/pads"
: >"$KIVO_TEST_PAD_SCRIPT"
pad() { echo "$*" >>"$KIVO_TEST_PAD_SCRIPT"; }

start_x
start_kivo
open_two_player
cx=$WX
cy=$((WY + MENU))
# The mouse away from both windows' middle rows, in case it drove a paddle.
xdotool mousemove 1000 700
xdotool windowfocus --sync "$GAME"
sleep 0.5

red=255,0,0
white=255,255,255
windows() { xdotool search --onlyvisible --name '^Kivo$' | wc -l; }

# Player 1 (right) holds the d-pad up on the first pad, player 2 (left) pushes the second pad's
# stick up.
pad plug
pad plug
pad press 1 up
pad stick 2 -32768
# The first pad's south button starts the ball, as Enter does. The first tick that runs in the
# focused window builds the scene anew and stops the ball: south is pressed until the ball has
# left the centre. Then the paddles go up and the ball passes them: a point.
ball_waits() { shot serve && [ "$(pixel serve $((cx + 316)) $((cy + 268)))" = "$white" ]; }
south_starts_ball() {
  pad press 1 south
  pad release 1 south
  sleep 0.3
  ! ball_waits
}
await "south did not start the ball" south_starts_ball
await "no point was played" ball_waits
# Every point recentres the paddles and stops the ball. South starts it again, and 35 ticks
# later Start pauses the match, as P does: by then both paddles have stepped 6 rows a tick to
# the top (202 rows up), while the ball (7.5 columns a tick) has not reached either paddle (299
# columns away).
pad press 1 south
pad release 1 south
pad wait 32
pad press 1 start
pad release 1 start
# Both paddles at the top: rows 0..139 of the court (a 140-row paddle), nothing below.
paddles_at_top() {
  shot top &&
    [ "$(pixel top $((cx + 630)) $((cy + 1)))" = "$red" ] &&
    [ "$(pixel top $((cx + 8)) $((cy + 1)))" = "$red" ] &&
    [ "$(pixel top $((cx + 630)) $((cy + 300)))" != "$red" ] &&
    [ "$(pixel top $((cx + 8)) $((cy + 300)))" != "$red" ]
}
await "the pads did not move both paddles to the top" paddles_at_top
# Start again resumes the match.
pad press 1 start
pad release 1 start

# The ball passes the raised paddles; after each point it waits at the centre until south
# starts it again. The match ends at two points with the result box in front.
box=""
for _ in $(seq 600); do
  if [ "$(windows)" -ge 3 ]; then box=yes; break; fi
  if ball_waits; then
    sleep 0.3
    [ "$(windows)" -ge 3 ] && { box=yes; break; }
    pad press 1 south
    pad release 1 south
    sleep 0.5
  fi
  sleep 0.1
done
[ -n "$box" ] || fail "no result box after the pads played the match"
shot result
kill -0 "$KIVO_PID" || fail "the game ended"

# The second pad's south button answers the box: the game window closes, the launcher remains.
pad press 2 south
pad release 2 south
game_closed() { [ "$(windows)" -eq 1 ] && ! xdotool search --onlyvisible --name '^Kivo$' | grep -qx "$GAME"; }
await "south on the second pad did not answer the result box" game_closed
kill -0 "$KIVO_PID" || fail "the game ended"
echo "PASS: a two-player match on two pads"
