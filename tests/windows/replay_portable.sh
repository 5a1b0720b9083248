#!/usr/bin/env bash
# Replays are portable between the Linux and the Windows build: each build records a real match
# (make_replay), and each build reads and paints both files (replay_digest). For every file the
# two builds' prints must agree on the header, the ticks, the scores, the tones, the countdown,
# the canvas operations painted at every tick, and every pixel of the court outside the text
# (the glyphs are each system's own font rendering). And the two builds, given the same match,
# record the same match: the same ticks, scores, tones and operations at every tick, except at
# the ticks that take a picture of the court, whose pixels hold the recording system's glyphs.
#
# replay_portable.sh LINUX_TOOLS WINDOWS_BIN: the folders of the Linux build's make_replay and
# replay_digest, and of the Windows build's .exe files. WINEPREFIX is the run's private prefix
# and DISPLAY an X display for Wine (scripts/windows/test.sh gives both).
set -euo pipefail
linux=$1
windows=$2
: "${WINEPREFIX:?a Wine prefix}" "${DISPLAY:?an X display for Wine}"
tmp=$(mktemp -d /tmp/kivo-replay-portable.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "replay_portable: $*" >&2
  exit 1
}
win() { timeout 120 wine "$windows/$1.exe" "${@:2}" 2>/dev/null | tr -d '\r'; }
# The columns of a print that must be the same on both systems (all but the full pixels).
portable() { awk 'NF >= 7 && $1 ~ /^[0-9]+$/ { $3 = "" } { print }' "$1"; }
# A print's tick lines without the ticks at which make_replay takes a picture (the first, and
# every 2000th: tests/support/recorded_match.h), and without the pixel digests.
unpictured() { awk '$1 ~ /^[0-9]+$/ && $1 % 2000 != 0 { $3 = $4 = ""; print }' "$1"; }

# TICKS WIDTH HEIGHT: a short match on a small court, and a longer one past its second picture.
for match in "1500 400 300" "2400 640 545"; do
  read -r ticks width height <<<"$match"
  echo "== a match of $ticks ticks on $width x $height"
  "$linux/make_replay" "$tmp/linux.kivoreplay" "$ticks" "$width" "$height" ||
    fail "the Linux build could not record a replay"
  win make_replay "Z:$tmp/windows.kivoreplay" "$ticks" "$width" "$height" >/dev/null
  [ -s "$tmp/windows.kivoreplay" ] || fail "the Windows build could not record a replay"
  for made in linux windows; do
    "$linux/replay_digest" "$tmp/$made.kivoreplay" >"$tmp/$made.by-linux" 2>"$tmp/err" ||
      fail "the Linux build cannot read the $made build's replay: $(cat "$tmp/err")"
    win replay_digest "Z:$tmp/$made.kivoreplay" >"$tmp/$made.by-windows"
    # Not an empty reading: every tick, points scored, tones heard.
    [ "$(grep -c '^[0-9]' "$tmp/$made.by-windows")" -eq "$ticks" ] ||
      fail "the Windows build read $(grep -c '^[0-9]' "$tmp/$made.by-windows") of $ticks ticks of the $made build's replay"
    grep -q "^ticks $ticks final [0-9]*:[0-9]* points [1-9][0-9]* damage \"\"$" "$tmp/$made.by-linux" ||
      fail "the $made build's replay reads as: $(sed -n 2p "$tmp/$made.by-linux")"
    grep -q '^[0-9].* [0-9]*/[0-9]*,' "$tmp/$made.by-linux" || fail "no tone in the $made build's replay"
    if ! cmp -s <(portable "$tmp/$made.by-linux") <(portable "$tmp/$made.by-windows"); then
      diff <(portable "$tmp/$made.by-linux") <(portable "$tmp/$made.by-windows") | head -n 6 >&2
      fail "the $made build's replay is painted differently by the two builds (< Linux, > Windows)"
    fi
    echo "the $made build's replay: read and painted alike by both builds ($(sed -n 2p "$tmp/$made.by-linux"))"
  done
  if ! cmp -s <(head -n 2 "$tmp/linux.by-linux") <(head -n 2 "$tmp/windows.by-linux") ||
    ! cmp -s <(unpictured "$tmp/linux.by-linux") <(unpictured "$tmp/windows.by-linux"); then
    diff <(unpictured "$tmp/linux.by-linux") <(unpictured "$tmp/windows.by-linux") | head -n 6 >&2
    fail "the same match recorded by the two builds differs (< Linux, > Windows)"
  fi
  echo "the same match recorded by both builds: the same ticks, scores, tones and operations" \
    "($(stat -c %s "$tmp/linux.kivoreplay") and $(stat -c %s "$tmp/windows.kivoreplay") bytes:" \
    "the pictures hold each system's glyphs)"
done
