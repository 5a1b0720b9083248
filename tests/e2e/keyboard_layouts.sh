#!/usr/bin/env bash
# The movement keys with a German and a French keyboard layout, pressed as a person with that
# keyboard would: the key that types a letter is that letter's key wherever it sits (on the
# French keyboard "W" is where the US one has "Z", "A" where it has "Q"). For each layout, in a
# local two-player match: the default keys (W and S for the left paddle, the arrows for the
# right one once the mouse is not used), then keys rebound in the settings window, a letter
# and a punctuation key that both sit elsewhere than on a US keyboard.
. "$(dirname "$0")/lib.sh"
KIVO=$1
command -v setxkbmap >/dev/null || { echo "SKIP: setxkbmap (x11-xkb-utils) is not installed"; exit 77; }

red=255,0,0
black=0,0,0

# Whether the paddle in court column X is at the top (rows 0..139) or the bottom (404..543).
paddle_at() {
  local x=$1 where=$2 name
  name=shot$RANDOM
  shot "$name"
  if [ "$where" = top ]; then
    [ "$(pixel "$name" $((cx + x)) "$cy")" = "$red" ] &&
      [ "$(pixel "$name" $((cx + x)) $((cy + 140)))" = "$black" ]
  else
    [ "$(pixel "$name" $((cx + x)) $((cy + 543)))" = "$red" ] &&
      [ "$(pixel "$name" $((cx + x)) $((cy + 403)))" = "$black" ]
  fi
}

# Holds the key KEYSYM in the game window until the paddle in column X is at WHERE. Return
# starts the ball again whenever a point has stopped it: paddles move only while it runs.
hold_until() {
  local keysym=$1 x=$2 where=$3 what=$4
  xdotool windowfocus --sync "$GAME"
  xdotool keydown "$keysym"
  moved() { xdotool key Return && paddle_at "$x" "$where"; }
  await "$what did not move the paddle to the $where ($layout layout)" moved
  xdotool keyup "$keysym"
}

# Opens the settings window from the game window's menu (which pauses the match), runs
# COMMAND... there and closes it with "Ok".
in_settings() {
  menu_item 4
  settings=$(wait_window Settings)
  xdotool windowfocus --sync "$settings"
  "$@"
  click_settings 116 323  # "Ok", below Kivo's own group
  closed() { ! xdotool search --onlyvisible --name '^Settings$' >/dev/null; }
  await "the settings window did not close" closed
}

# Clicks the settings window's control at (X, Y) of its client area.
click_settings() { xdotool mousemove --window "$settings" "$1" "$2" click 1; }

# "Points to win." 99, so that no match ends while the paddles leave the ball alone, and
# "Mouse not used", so that the arrows move the right paddle.
prepare() {
  click_settings 28 19
  xdotool key ctrl+a
  xdotool type 99
  click_settings 150 187
}

# Player 2 Up and Down rebound to the keys typing UP and DOWN.
rebind() {
  click_settings 100 184
  xdotool key "$1"
  click_settings 100 209
  xdotool key "$2"
}

play_with_layout() {
  layout=$1
  # The server keeps the layout set here because it never resets (start_x's -noreset): it
  # would otherwise go back to its own keymap when its last client leaves, right after
  # setxkbmap, before the game connects.
  start_x
  setxkbmap -display "$DISPLAY" -layout "$layout"
  # The rebound keys sit where the layout puts them (named by their place on the keyboard).
  local place keymap=$E2E_TMP/keymap-$layout.xkb
  xkbcomp -xkb "$DISPLAY" "$keymap" 2>/dev/null || fail "cannot read the $layout keymap"
  for place in $4; do
    grep -A3 "key <${place%=*}>" "$keymap" | grep -q "\[ *${place#*=}," ||
      fail "the $layout layout's key <${place%=*}> does not type ${place#*=}"
  done
  start_kivo
  sleep 1  # see lib.sh's note on polling right after a start
  open_two_player
  cx=$WX
  cy=$((WY + MENU))
  in_settings prepare

  hold_until w 8 top "W"
  hold_until s 8 bottom "S"
  hold_until Up 631 top "the Up arrow"
  hold_until Down 631 bottom "the Down arrow"

  in_settings rebind "$2" "$3"
  hold_until "$2" 8 top "the rebound Player 2 Up key ($2)"
  hold_until "$3" 8 bottom "the rebound Player 2 Down key ($3)"
  kill -0 "$KIVO_PID" || fail "the game ended ($layout layout)"
}

# German: "Z" is where the US keyboard has "Y", "-" where it has "/".
play_with_layout de z minus "AD06=z AB10=minus"
# French: "A" is where the US keyboard has "Q", "," where it has "M", "W" where it has "Z".
play_with_layout fr a comma "AD01=a AB07=comma AB01=w"
echo "PASS: the movement keys follow the German and French layouts, defaults and rebound"
