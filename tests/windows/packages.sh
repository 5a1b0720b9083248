#!/usr/bin/env bash
# The Windows packages under Wine on Xvfb:
# - the zip, unpacked into a folder of its own, holds kivo.exe with Qt, the windows platform
#   plugin and the compiler's runtime beside it, and starts from there (its launcher opens
#   titled "Kivo") with nothing of the build tree on the search path;
# - the installer, run silently (/S), puts kivo.exe and the uninstaller in Program Files\Kivo,
#   the Start-menu entry "Kivo" (a shortcut to kivo.exe, which carries the icon) and the entry
#   in Apps & features; the installed program starts; the uninstaller, run silently, removes
#   them all.
#
# packages.sh FOLDER: FOLDER holds kivo-5.2-win64.zip and kivo-5.2-win64-setup.exe; WINEPREFIX
# is the private prefix of the run.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../../scripts/windows/wine.sh"
out=$1
: "${WINEPREFIX:?a Wine prefix}"
KIVO=$(dirname "$0")/kivo-wine
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kivo'

# Starts KIVO_EXE and waits for its launcher, then ends it.
starts() {
  export KIVO_EXE=$1
  start_kivo
  sleep 1
  wait_window Kivo >/dev/null
  kill "$KIVO_PID"
  wait "$KIVO_PID" 2>/dev/null || true
  sleep 1
}

start_x

mkdir "$E2E_TMP/unzipped"
(cd "$E2E_TMP/unzipped" && cmake -E tar xf "$out/kivo-5.2-win64.zip")
folder=$E2E_TMP/unzipped/kivo-5.2-win64
for file in kivo.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll platforms/qwindows.dll \
            libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  [ -f "$folder/$file" ] || fail "the zip has no $file"
done
[ ! -e "$folder/Qt6Test.dll" ] || fail "the zip carries the tests' Qt Test"
starts "$folder/kivo.exe"
echo "ok: the zip's kivo.exe starts from a folder of its own"

timeout 120 wine "$out/kivo-5.2-win64-setup.exe" /S
installed="$WINEPREFIX/drive_c/Program Files/Kivo"
[ -f "$installed/kivo.exe" ] || fail "no kivo.exe in Program Files\\Kivo after the installer"
[ -f "$installed/platforms/qwindows.dll" ] || fail "no windows platform plugin installed"
[ -f "$installed/Uninstall.exe" ] || fail "no uninstaller"
shortcut=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name Kivo.lnk | head -n1)
[ -n "$shortcut" ] || fail "no Start-menu entry Kivo.lnk"
# A shortcut stores its target's path in UTF-16 as well as in the local code page.
grep -aqi 'kivo\.exe' "$shortcut" || fail "the Start-menu entry does not lead to kivo.exe"
# Read whole first: under pipefail a grep that stops at its match fails the writer.
grep -q 'Kivo' <<<"$(wine_reg query "$UNINSTALL_KEY" /v DisplayName)" ||
  fail "no Apps & features entry"
starts "$installed/kivo.exe"
echo "ok: the installer put kivo.exe, $(basename "$(dirname "$shortcut")")\\Kivo.lnk and the uninstaller in place; the program starts"

# The uninstaller copies itself away and returns at once; its copy does the work, in its own
# time: wait for all of it.
timeout 120 wine "$installed/Uninstall.exe" /S
gone() {
  [ ! -e "$installed" ] && [ ! -e "$shortcut" ] && ! wine_reg query "$UNINSTALL_KEY" >/dev/null 2>&1
}
for _ in $(seq 300); do gone && break; sleep 0.1; done
[ ! -e "$installed/kivo.exe" ] && [ ! -e "$shortcut" ] ||
  fail "the uninstaller left kivo.exe or the Start-menu entry"
[ ! -e "$installed" ] || fail "the uninstaller left $installed: $(ls -A "$installed")"
! wine_reg query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "the Apps & features entry is still there"
echo "PASS: the zip runs from any folder; the installer installs, starts and uninstalls"
