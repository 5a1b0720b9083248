#!/usr/bin/env bash
# The Windows packages under Wine on Xvfb:
# - the zip, unpacked into a folder of its own, holds kivo.exe with Qt, the windows platform
#   and style plugins and the compiler's runtime beside it, and starts from there (its launcher
#   opens titled "Kivo") with nothing of the build tree on the search path; kivo.exe carries its
#   application manifest, and answers --help and a refused option on the streams it was given;
# - the installer, run silently (/S), puts kivo.exe, the style plugin and the uninstaller in
#   Program Files\Kivo, the Start-menu entry "Kivo" (a shortcut to kivo.exe, which carries the
#   icon) and the entry in Apps & features; the installed program starts; the uninstaller, run
#   silently, removes them all and leaves the player's saved match and winning score alone;
# - the installer registers the replay file type (.kivoreplay opens in kivo.exe's player, also
#   when the shell opens a file), and the uninstaller removes it.
#
# packages.sh FOLDER: FOLDER holds kivo-5.2-win64.zip and kivo-5.2-win64-setup.exe; WINEPREFIX
# is the private prefix of the run.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../../scripts/windows/wine.sh"
out=$1
: "${WINEPREFIX:?a Wine prefix}"
KIVO=$(dirname "$0")/kivo-wine
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kivo Installer'
GAME_KEY='Software\Omtu\Kivo'
INSTALLER_KEY='Software\Omtu\Kivo Installer'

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
            styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  [ -f "$folder/$file" ] || fail "the zip has no $file"
done
[ ! -e "$folder/Qt6Test.dll" ] || fail "the zip carries the tests' Qt Test"
starts "$folder/kivo.exe"
echo "ok: the zip's kivo.exe starts from a folder of its own"

# The application manifest, as Windows reads it before the program runs: resource 1 of type 24.
manifest=$(wrestool --extract --raw --type=24 --name=1 "$folder/kivo.exe" | tr -d '\r')
for part in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
            '>PerMonitorV2, PerMonitor</dpiAwareness>' '>true/pm</dpiAware>' \
            '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
            '<requestedExecutionLevel level="asInvoker"'; do
  grep -qF "$part" <<<"$manifest" || fail "kivo.exe's manifest lacks $part"
done
echo "ok: kivo.exe carries its manifest (common controls 6, per-monitor DPI, Windows 10)"

# The command line's answers on redirected streams: each to its own stream, nothing on the
# other; a refusal (status 2) whose standard output is left to the caller.
got=0
wine "$folder/kivo.exe" --help >"$E2E_TMP/help.out" 2>"$E2E_TMP/help.err" || got=$?
[ "$got" = 0 ] && [ "$(head -n1 "$E2E_TMP/help.out")" = "Usage: kivo.exe [options]" ] &&
  [ ! -s "$E2E_TMP/help.err" ] || fail "--help: status $got, '$(head -n1 "$E2E_TMP/help.out")'"
got=0
wine "$folder/kivo.exe" --fast 2>"$E2E_TMP/fast.err" >/dev/null || got=$?
[ "$got" = 2 ] && [ "$(head -n1 "$E2E_TMP/fast.err")" = "kivo: Unknown option 'fast'." ] ||
  fail "--fast: status $got, '$(head -n1 "$E2E_TMP/fast.err")'"
echo "ok: --help and a refused option answer on the streams they were given"

timeout 120 wine "$out/kivo-5.2-win64-setup.exe" /S
installed="$WINEPREFIX/drive_c/Program Files/Kivo"
[ -f "$installed/kivo.exe" ] || fail "no kivo.exe in Program Files\\Kivo after the installer"
[ -f "$installed/platforms/qwindows.dll" ] || fail "no windows platform plugin installed"
[ -f "$installed/styles/qwindowsvistastyle.dll" ] || fail "no windows style plugin installed"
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

# The installer's records are in a key of its own, under HKEY_LOCAL_MACHINE when it installs
# for all users (Wine's user is an administrator) and HKEY_CURRENT_USER when for one user; its
# uninstaller deletes that key in the same root. A saved match and winning score, as the game
# keeps them under HKEY_CURRENT_USER, and the same under the installer's root (where a per-user
# install's uninstaller would work), must outlive the uninstall.
root=""
for r in HKLM HKCU; do
  wine_reg query "$r\\$INSTALLER_KEY" >/dev/null 2>&1 && root=$r
done
[ -n "$root" ] || fail "the installer kept no records in $INSTALLER_KEY"
# The replay file type, in the same root: .kivoreplay names it, and it opens the file in kivo.exe.
REPLAY_TYPE_KEY="$root\\Software\\Classes\\Omtu.Kivo.Replay"
grep -q 'Omtu.Kivo.Replay' <<<"$(wine_reg query "$root\\Software\\Classes\\.kivoreplay" /ve)" ||
  fail "the installer did not register .kivoreplay"
grep -qi 'kivo\.exe" --replay "%1"' <<<"$(wine_reg query "$REPLAY_TYPE_KEY\\shell\\open\\command" /ve)" ||
  fail "a replay's double-click does not open it in kivo.exe"
# And as a double-click does it: the shell opens a replay through its type (start, like
# Explorer, asks ShellExecute), and the installed kivo.exe shows it in its player. The player
# is then ended with the prefix's other programs (the prefix is the run's own).
replay=$WINEPREFIX/drive_c/users/Public/match.kivoreplay
timeout 120 wine "$out/bin/make_replay.exe" 'C:\users\Public\match.kivoreplay' 1500 400 300 \
  >/dev/null 2>&1 && [ -s "$replay" ] || fail "make_replay.exe wrote no replay"
(cd "$WINEPREFIX" && exec timeout 120 wine start /unix "$replay" >/dev/null 2>&1) &
opener=$!
wait_window "Kivo Replay - match.kivoreplay" >/dev/null
wine_stop
wait "$opener" 2>/dev/null || true
rm -f "$replay"
echo "ok: .kivoreplay is Kivo's replay type, and opening a replay from the shell plays it in kivo.exe"
saved=(x 315 y 267 speed 75 slope 3 AIpos 40 Playerpos 60 AIScore 3 PlayerScore 4 difficulty 2
       fromplayer 1 winscore 12)
# holds_saved ROOT: fails unless ROOT\GAME_KEY holds every value of saved, saying which is missing.
holds_saved() {
  local values i
  values=$(wine_reg query "$1\\$GAME_KEY") ||
    { echo "no $1\\$GAME_KEY: $values $(wine_reg_said)"; return 1; }
  for ((i = 0; i < ${#saved[@]}; i += 2)); do
    grep -qiE "^ *${saved[i]} +REG_DWORD +0x$(printf %x "${saved[i + 1]}")\$" <<<"$values" ||
      { echo "no ${saved[i]} in $1\\$GAME_KEY:
$values"; return 1; }
  done
}
# One import for both roots: one Wine program instead of one a value.
root_name=HKEY_CURRENT_USER
[ "$root" = HKCU ] || root_name=HKEY_LOCAL_MACHINE
{
  printf '%s\r\n' 'Windows Registry Editor Version 5.00'
  for r in HKEY_CURRENT_USER "$root_name"; do
    printf '\r\n[%s\\%s]\r\n' "$r" "$GAME_KEY"
    for ((i = 0; i < ${#saved[@]}; i += 2)); do
      printf '"%s"=dword:%08x\r\n' "${saved[i]}" "${saved[i + 1]}"
    done
  done
} >"$WINEPREFIX/kivo-saved.reg"
# The import is this check's setup, not what it checks: a Wine program that once failed to
# write here (status 1 from reg, on a loaded 2-core machine, never seen again in dozens of runs)
# gets one more try, with what went wrong said first. What the uninstaller leaves is checked
# strictly below.
import_saved() {
  local status=0 r why
  (cd "$WINEPREFIX" && timeout 60 wine regedit /S kivo-saved.reg >/dev/null 2>&1) || status=$?
  [ "$status" = 0 ] || { echo "regedit did not import the saved match (status $status)"; return 1; }
  for r in HKCU "$root"; do
    why=$(holds_saved "$r") || { echo "the saved match was not written before the uninstall: $why"; return 1; }
  done
}
if ! why=$(import_saved); then
  echo "note: $why; importing it once more"
  why=$(import_saved) || fail "$why"
fi

# The uninstaller copies itself away and returns at once; its copy does the work, in its own
# time: wait for all of it.
timeout 120 wine "$installed/Uninstall.exe" /S
gone() {
  [ ! -e "$installed" ] && [ ! -e "$shortcut" ] && ! wine_reg query "$UNINSTALL_KEY" >/dev/null 2>&1 &&
    ! wine_reg query "$root\\$INSTALLER_KEY" >/dev/null 2>&1
}
for _ in $(seq 300); do gone && break; sleep 0.1; done
[ ! -e "$installed/kivo.exe" ] && [ ! -e "$shortcut" ] ||
  fail "the uninstaller left kivo.exe or the Start-menu entry"
[ ! -e "$installed" ] || fail "the uninstaller left $installed: $(ls -A "$installed")"
! wine_reg query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "the Apps & features entry is still there"
! wine_reg query "$root\\$INSTALLER_KEY" >/dev/null 2>&1 || fail "the installer's records are still there"
! wine_reg query "$REPLAY_TYPE_KEY" >/dev/null 2>&1 || fail "the replay file type is still registered"
for r in HKCU "$root"; do
  why=$(holds_saved "$r") || fail "the uninstaller took the saved match: $why"
done
echo "ok: the uninstaller left the saved match and the winning score"
echo "PASS: the zip runs from any folder; the installer installs, starts and uninstalls"
