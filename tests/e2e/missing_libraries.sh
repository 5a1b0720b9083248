#!/usr/bin/env bash
# A machine without SDL and a program without its tone module: each is told in one line once
# the launcher stands, and a single-player match opens and plays on, silent and without pads.
# SDL is hidden from this program alone: an empty file is bound over the library in a mount
# namespace of its own, which goes with the program.
. "$(dirname "$0")/lib.sh"
KIVO=$1

sdl=$(readlink -f "$(ldconfig -p | awk '/libSDL2-2\.0\.so\.0 .*x86-64/ {print $NF; exit}')")
[ -f "$sdl" ] || { echo "SKIP: no libSDL2-2.0.so.0 on this machine"; exit 77; }
unshare -m true 2>/dev/null || { echo "SKIP: no mount namespaces here (unshare -m)"; exit 77; }
# The program alone, without the module built beside it.
mkdir -p "$E2E_TMP/bin"
cp "$KIVO" "$E2E_TMP/bin/kivo"
: >"$E2E_TMP/empty.so"

start_x
# unshare and sh exec in turn: the started process is the program itself.
KIVO=unshare start_kivo -m sh -c 'mount --bind "$0" "$1" && exec "$2"' \
  "$E2E_TMP/empty.so" "$sdl" "$E2E_TMP/bin/kivo"
open_single_player
STARTED=$(now_ms)
await_line kivo "kivo: gamepads are not available: SDL could not be loaded (" 10
await_line kivo "Kivo: the tone module libkivo_tone_qt.so is not in $E2E_TMP/bin" 10
xdotool windowfocus --sync "$GAME" key Return
sleep 0.5
kill -0 "$KIVO_PID" || fail "the program ended: $(cat "$E2E_TMP/kivo.log")"
lines=$(grep -c . "$E2E_TMP/kivo.log" || true)
[ "$lines" -eq 2 ] || fail "expected the two lines alone, got: $(cat "$E2E_TMP/kivo.log")"
echo "without SDL and the tone module: two lines, the match plays on"
