#!/usr/bin/env bash
# The Windows build under Wine on Xvfb, driven like a person: the launcher opens titled "Kivo";
# a single-player match runs (the ball leaves the centre); "Save Game" puts the ten match values
# in HKEY_CURRENT_USER\Software\Omtu\Kivo as REG_DWORD, and a new "Points to win." puts
# "winscore" there; the program started again and "Load Game" brings the saved ball back to its
# place; a value of another type is reported as "Invalid data type for 'y'".
#
# save_load.sh RUNNER: RUNNER starts kivo.exe under Wine (tests/windows/kivo-wine); WINEPREFIX
# is the private prefix of the run (scripts/windows/test.sh makes it).
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../../scripts/windows/wine.sh"
KIVO=$1
KEY='HKCU\Software\Omtu\Kivo'
: "${WINEPREFIX:?a Wine prefix}"

# The key's values as "name type value" lines, value in decimal (32-bit, signed).
values() {
  local name type data
  wine_reg query "$KEY" | while read -r name type data; do
    case $type in REG_*) ;; *) continue ;; esac
    if [ "$type" = REG_DWORD ]; then
      data=$((data))
      [ "$data" -lt 2147483648 ] || data=$((data - 4294967296))
    fi
    echo "$name $type $data"
  done
}
value_of() { values | awk -v n="$1" '$1 == n { print $3 }'; }

kivo_windows() { xdotool search --onlyvisible --name '^Kivo$' 2>/dev/null || true; }

# The ball on the court of a screenshot: "x y" of the 10 x 10 white square below the score band,
# relative to the court's corner (CX, CY); empty when it is not alone there.
ball_box() {
  convert "$E2E_TMP/$1.png" -crop "640x$((545 - 60))+$CX+$((CY + 60))" +repage \
    -fill black +opaque '#FFFFFF' -format '%@' info: 2>/dev/null |
    awk -F'[x+]' '$1 == 10 && $2 == 10 { print $3, $4 + 60 }'
}

start_x
wine_reg delete "$KEY" /f >/dev/null 2>&1 || true
start_kivo
sleep 1
open_single_player
CX=$WX
CY=$((WY + MENU))
xdotool mousemove $((WX + 400)) $((WY + WH / 2))
xdotool windowfocus --sync "$GAME"
ball_moved() {
  xdotool key Return && sleep 0.2 && shot running &&
    [ "$(count_colour running $((CX + 312)) $((CY + 264)) 16 16 255,255,255)" -lt 100 ]
}
await "the ball did not move after Enter" ball_moved
echo "ok: the launcher opened titled Kivo; a single-player match runs"

# Pause off the centre with the ball clear of both paddles, then save. A ball paused against
# a paddle shares its white with it and cannot be found alone again after loading, so such a
# pause is resumed and taken again a moment later.
paused_clear() {
  xdotool key p
  sleep 0.3
  shot paused
  SAVED_BALL=$(ball_box paused)
  [ -n "$SAVED_BALL" ] && return 0
  xdotool key p
  sleep 0.2
  return 1
}
await "the ball was never alone on the court when paused" paused_clear
menu_item 0
saved() { [ "$(values | grep -c ' REG_DWORD ')" -ge 10 ]; }
await "no values in $KEY after Save Game" saved
# Read whole first: under pipefail a grep that stops at its match fails the writer.
SAVED=$(values)
for name in x y speed slope AIpos Playerpos AIScore PlayerScore difficulty fromplayer; do
  grep -q "^$name REG_DWORD " <<<"$SAVED" || fail "no REG_DWORD '$name' after Save Game:
$(wine_reg query "$KEY")"
done
[ "$SAVED_BALL" = "$(value_of x) $(value_of y)" ] ||
  fail "saved ball $(value_of x),$(value_of y) but the court showed it at $SAVED_BALL"
echo "ok: Save Game stored the ten values as REG_DWORD"

# "Points to win.": the settings window (menu item 4) opens with the field focused (under Wine
# it can show a moment after the menu closes); a new value is stored at once.
menu_item 4
SETTINGS=$(wait_window Settings)
xdotool windowfocus --sync "$SETTINGS"
xdotool mousemove --window "$SETTINGS" 20 19 click --repeat 2 1
xdotool key ctrl+a
xdotool type 12
winscore_stored() { [ "$(value_of winscore)" = 12 ]; }
await "winscore 12 was not stored: $(wine_reg query "$KEY")" winscore_stored
grep -q '^winscore REG_DWORD 12$' <<<"$(values)" || fail "winscore is not a REG_DWORD"
echo "ok: a new winning score is stored as REG_DWORD winscore"

# The program ends and starts again; Load Game brings the match back, paused.
SAVED_X=$(value_of x)
SAVED_Y=$(value_of y)
kill "$KIVO_PID"
wait "$KIVO_PID" 2>/dev/null || true
sleep 1
start_kivo
sleep 1
open_single_player
CX=$WX
CY=$((WY + MENU))
xdotool windowfocus --sync "$GAME"
menu_item 1
await "Load Game did not bring the ball back to $SAVED_X $SAVED_Y" ball_shown loaded "$SAVED_X $SAVED_Y"
echo "ok: after a restart Load Game brought the ball back to $SAVED_X,$SAVED_Y"

# A value of another type.
wine_reg add "$KEY" /v y /t REG_SZ /d a /f >/dev/null
menu_item 1
box_open() { [ "$(kivo_windows | wc -l)" -ge 3 ]; }
await "no error box after loading a REG_SZ 'y'" box_open
BOX=$(kivo_windows | grep -vx -e "$LAUNCHER" -e "$GAME" | tail -n1 || true)
[ -n "$BOX" ] || fail "the error box closed before it could be read"
xdotool windowfocus --sync "$BOX"
box_says() {
  xdotool key ctrl+c
  grep -qxF -- "Invalid data type for 'y'" <<<"$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')"
}
await "the error box does not say Invalid data type for 'y'" box_says
xdotool key Return
grep -qF "Invalid data type for 'y'" "$E2E_TMP/kivo.log" ||
  fail "the error is not on standard error: $(cat "$E2E_TMP/kivo.log")"
kill -0 "$KIVO_PID" || fail "the game ended"
echo "PASS: the Windows build plays, saves to and loads from the registry under Wine"
