#!/usr/bin/env bash
# The Debian package: built with CPack from this build tree into a temporary folder, its control
# data checked, its contents unpacked with dpkg-deb -x and the game started from there under
# Xvfb: the launcher window "Kivo" appears, opens the game window, and both carry the icon.
. "$(dirname "$0")/../e2e/lib.sh"
BUILD=$1
for tool in cpack dpkg-deb dpkg-shlibdeps xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh)"; exit 77; }
done

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1 ||
  { cat "$E2E_TMP/cpack.log" >&2; fail "cpack"; }
debs=("$E2E_TMP"/package/kivo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no kivo_*.deb"
deb=${debs[0]}
[ "$(basename "$deb")" = "kivo_5.2_$(dpkg --print-architecture).deb" ] || fail "package named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kivo ] || fail "Package: $(field Package)"
[ "$(field Version)" = 5.2 ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
# The summary line is taken whole first: grep -q ending a pipe early would kill its writer.
summary=$(field Description | sed -n 1p)
[[ $summary == *'two-paddle ball game'* ]] || fail "Description: $(field Description)"
depends=$(field Depends)
# The libraries come from dpkg-shlibdeps (Qt Multimedia's through the tone module), SDL and the
# fonts are named by hand.
for dependency in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 \
                  libsdl2-2.0-0 fonts-liberation fonts-wine; do
  grep -q "\b$dependency\b" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done

root=$E2E_TMP/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/kivo usr/lib/kivo/libkivo_tone_qt.so usr/share/applications/com.omtu.Kivo.desktop \
            usr/share/metainfo/com.omtu.Kivo.metainfo.xml usr/share/man/man6/kivo.6.gz \
            usr/share/mime/packages/com.omtu.Kivo.xml \
            usr/share/icons/hicolor/scalable/apps/com.omtu.Kivo.svg \
            usr/share/icons/hicolor/48x48/apps/com.omtu.Kivo.png \
            usr/share/icons/hicolor/128x128/apps/com.omtu.Kivo.png; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done

KIVO=$root/usr/bin/kivo
"$KIVO" --version | grep -qx 'Kivo 5.2' || fail "the packaged program's --version"
start_x
start_kivo
# The window manager reads _NET_WM_ICON: the icon in the sizes the program carries, on the
# launcher and on the game window alike.
has_icon() {
  local sizes
  sizes=$(xprop -id "$1" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u)
  for size in 16 48 128; do
    grep -qF "Icon ($size x $size)" <<<"$sizes" || fail "the $2 window's icon lacks $size px: $sizes"
  done
}
open_single_player
has_icon "$LAUNCHER" launcher
has_icon "$GAME" game
kill -0 "$KIVO_PID" || fail "the packaged program ended: $(cat "$E2E_TMP/kivo.log")"
# The game window stands, so the tone module and SDL have been loaded from where the package
# puts them: no line says either is missing.
! grep -E 'tone module|SDL could not be loaded' "$E2E_TMP/kivo.log" ||
  fail "the packaged program lacks its tone module or SDL"
echo "package $(basename "$deb") ($(stat -c %s "$deb") bytes) starts; Depends: $depends"
