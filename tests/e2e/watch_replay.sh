#!/usr/bin/env bash
# kivo --replay FILE, the real program under Xvfb: the player opens alone (no launcher), Space
# pauses and plays its court, Escape closes it and the program ends; a file named alone (as a
# double-click passes it) opens the same and SIGTERM ends it in order; a file that cannot be
# played is named in a box titled "Kivo", and the program ends with status 1 once it is answered.
. "$(dirname "$0")/lib.sh"
KIVO=$1
MAKE_REPLAY=${E2E_MAKE_REPLAY:?the test is run by ctest, which names make_replay}
command -v compare >/dev/null || { echo "SKIP: compare (imagemagick) is not installed"; exit 77; }

start_x
replay=$E2E_TMP/match.kivoreplay
"$MAKE_REPLAY" "$replay" 3000 400 300 || fail "make_replay could not write a replay"

# Waits up to 5 s for the program to end; sets STATUS to its exit status.
await_end() {
  for _ in $(seq 50); do kill -0 "$KIVO_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$KIVO_PID" 2>/dev/null && fail "the program did not end: $1"
  STATUS=0
  wait "$KIVO_PID" || STATUS=$?
}

# The court: the player's top-left 400 x 300 pixels (no window manager, so no frame).
court() { import -window root -crop "400x300+$WX+$WY" +repage "$E2E_TMP/$1.png"; }
# Pixels that differ between two shots of the court.
changed() {
  local n
  n=$(compare -metric AE "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" null: 2>&1 || true)
  [[ $n =~ ^[0-9]+$ ]] || fail "cannot compare $1 with $2: $n"
  echo "$n"
}
# Two shots 0.4 s apart, named A and B.
two_shots() { court "$1"; sleep 0.4; court "$2"; }

start_kivo --replay "$replay"
sleep 1  # see lib.sh's note on polling right after a start
PLAYER=$(wait_window "Kivo Replay - match.kivoreplay")
[ -z "$(xdotool search --onlyvisible --name '^Kivo$' 2>/dev/null || true)" ] ||
  fail "a launcher opened beside the player"
geometry "$PLAYER"
xdotool windowfocus --sync "$PLAYER"
two_shots playing1 playing2
n=$(changed playing1 playing2)
[ "$n" != 0 ] || fail "the court stands still while the replay plays"
xdotool key space
sleep 0.2
two_shots paused1 paused2
n=$(changed paused1 paused2)
[ "$n" = 0 ] || fail "the court moves while the replay is paused ($n pixels changed)"
xdotool key space
two_shots again1 again2
n=$(changed again1 again2)
[ "$n" != 0 ] || fail "Space did not play the replay again"
xdotool key Escape
await_end "Escape in the player"
[ "$STATUS" = 0 ] || fail "the program ended with status $STATUS after the player closed"
sleep 1  # see lib.sh's note on starting right after an end

# The desktop's double-click: the file alone. A signal ends the program as it ends the game.
start_kivo "$replay"
sleep 1
PLAYER=$(wait_window "Kivo Replay - match.kivoreplay")
kill -TERM "$KIVO_PID"
await_end "SIGTERM"
[ "$STATUS" = 0 ] || fail "SIGTERM ended the program with status $STATUS"
grep -qF "kivo: ending on SIGTERM" "$E2E_TMP/kivo.log" || fail "no word of the signal"
sleep 1

printf 'not a replay at all' >"$E2E_TMP/bad.kivoreplay"
start_kivo --replay "$E2E_TMP/bad.kivoreplay"
sleep 1
BOX=$(wait_window Kivo)
xdotool windowfocus --sync "$BOX"
xdotool key Return
xdotool keyup Return
await_end "the box answered"
[ "$STATUS" = 1 ] || fail "a file that cannot be played ended the program with status $STATUS"
[ -z "$(xdotool search --onlyvisible --name '^Kivo Replay' 2>/dev/null || true)" ] ||
  fail "a player opened on a file that cannot be played"
echo "ok: the player plays, pauses and closes; a bad file is named in a box"
