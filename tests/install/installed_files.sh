#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts every file in place, and the desktop's own
# checkers accept them: the menu entry (desktop-file-validate), the metainfo with the tree it
# describes (appstreamcli), the manual page (groff's warnings).
set -euo pipefail
BUILD=$1
for tool in desktop-file-validate appstreamcli groff identify update-mime-database gio; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log" >&2; fail "install"; }

id=com.omtu.Kivo
expected=(
  bin/kivo
  lib/kivo/libkivo_tone_qt.so
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/mime/packages/$id.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man6/kivo.6.gz
)
for size in 16 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/kivo" ] || fail "bin/kivo is not executable"
# Nothing else: every installed file is one of the above.
extra=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "unexpected files installed: $extra"

for size in 16 24 32 48 64 128 256; do
  got=$(identify -format '%m %wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$got" = "PNG ${size}x${size}" ] || fail "the ${size} px icon is $got"
done

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
grep -qx 'Exec=kivo %f' "$desktop" || fail "the menu entry does not start kivo with the file opened"
grep -qx 'MimeType=application/x-kivo-replay;' "$desktop" || fail "the menu entry does not open replays"

# The replay type as the desktop sees it once the package's trigger has run: by the name's
# ending, and by the first bytes when a file was renamed (a replay sent by mail, say).
mime=$tmp/mime
mkdir -p "$mime/share/mime/packages"
cp "$prefix/share/mime/packages/$id.xml" "$mime/share/mime/packages/"
update-mime-database "$mime/share/mime" >"$tmp/mime.log" 2>&1 || { cat "$tmp/mime.log" >&2; fail "update-mime-database rejects $id.xml"; }
grep -qxF 'application/x-kivo-replay' "$mime/share/mime/types" || fail "the replay type is not in the database"
printf 'KivoRply\x01\x00' >"$tmp/match.kivoreplay"
printf 'KivoRply\x01\x00' >"$tmp/renamed.bin"
for file in "$tmp/match.kivoreplay" "$tmp/renamed.bin"; do
  type=$(XDG_DATA_HOME="$mime/share" XDG_DATA_DIRS="$mime/share:/usr/share" \
         gio info -a standard::content-type "$file" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = application/x-kivo-replay ] || fail "$(basename "$file") is taken for '$type'"
done
grep -qx "Icon=$id" "$desktop" || fail "the menu entry does not name the installed icon"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "the menu entry's categories"

metainfo=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli rejects the installed tree"
grep -q '<release version="5.2"' "$metainfo" || fail "the metainfo lacks release 5.2"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "the metainfo lacks its content rating"

man=$prefix/share/man/man6/kivo.6.gz
warnings=$(zcat "$man" | groff -man -ww -z -Tutf8 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
text=$(zcat "$man" | groff -man -Tutf8 -P-cbou 2>/dev/null)
for word in '--help' '--version' '--old-speaker' '--port' 'KIVO_PORT' 'port 23' 'port 2323' \
            'Hosting on port 2323: port 23 needs a privilege.' \
            '--no-port-mapping' 'KIVO_NO_PORT_MAPPING' 'REACHING A HOST' \
            '~/.config/Omtu/Kivo.conf' 'Up, Down' 'W, S' 'Pause (p)' 'EXIT STATUS'; do
  grep -qF -- "$word" <<<"$text" || fail "the manual page does not mention '$word'"
done
echo "installed: ${#expected[@]} files, all checks passed"
