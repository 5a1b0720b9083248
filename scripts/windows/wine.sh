# shellcheck shell=bash
# A private Wine prefix for the Windows build's tests. Sourced; everything it starts is ended by
# wine_stop (the prefix's own wineserver, by its prefix).
#
#   wine_prefix DIR   makes a fresh 64-bit prefix in DIR (Windows 10, as Qt 6 expects), exports
#                     WINEPREFIX, WINEDEBUG=-all and WINEDLLOVERRIDES, and gives it fonts
#   wine_managed y|n  hands the windows to the display's window manager or not
#   wine_stop         ends the prefix's wineserver and the programs still running in it
#
# Its windows start unmanaged (wine_managed below), as the unit tests want them.
#
# Fonts: Windows has Arial and Tahoma; a fresh prefix has only Wine's own fonts (Tahoma among
# them). Arial is given the way a Windows user's system would resolve it: Liberation Sans from
# Debian's fonts-liberation, metric-compatible with Arial, through Wine's font replacements
# (which Wine enumerates as a family, so Qt finds "Arial") and the FontSubstitutes key that
# Windows itself reads.
wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEARCH=win64
  # No Mono or Gecko installer questions: the tests need neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  timeout 300 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed in $WINEPREFIX" >&2; return 1; }
  timeout 120 wine winecfg -v win10 >/dev/null 2>&1
  local file=$WINEPREFIX/kivo-fonts.reg
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"Arial"="Liberation Sans"' '' \
    '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
    '"Arial"="Liberation Sans"' >"$file"
  (cd "$WINEPREFIX" && timeout 60 wine regedit /S kivo-fonts.reg >/dev/null 2>&1)
  wine_managed n
  timeout 60 wineserver -w
}

# wine_managed y|n: whether the prefix's windows go to the X display's window manager (Wine's
# "Managed"; programs started afterwards follow it). No manager runs on a test display: with
# "y" every window Wine hides waits 2 s for the manager's answer; with "n" Wine draws the frame
# inside the X window, so an X window's geometry is no longer its client area.
wine_managed() {
  local value=N
  [ "$1" = y ] && value=Y
  wine_reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d "$value" /f >/dev/null
  # The next program then starts a new session on its own display, not one still tied to this
  # one's.
  timeout 60 wineserver -w
}

wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && timeout 30 wineserver -k 2>/dev/null || true
}

# wine_reg ARGS...: the registry tool of the prefix, run from a folder that holds no reg.exe.
# It answers on standard output, its refusals too; Wine's own errors of the last call are kept
# for wine_reg_said, not printed: many calls are expected to fail (a key that must be gone).
wine_reg() {
  (cd "$WINEPREFIX" && WINEDEBUG=-all,err+all wine reg "$@" 2>"$WINEPREFIX/wine-reg.err" |
    tr -d '\r')
}
wine_reg_said() { tr -d '\r' <"$WINEPREFIX/wine-reg.err" 2>/dev/null || true; }
