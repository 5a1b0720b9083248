#!/usr/bin/env bash
# Installs what building Kivo for Windows on Linux and testing it under Wine needs, from Debian's
# packages only, beside what the Linux build needs (scripts/deps.sh): the MinGW-w64 cross
# compilers (posix threads), Debian's Qt 6 tools as the host tools of the Qt build, lrelease
# and Qt's own catalogues (the windows' languages are built on the host), dpkg-source
# and perl for that build, ImageMagick for the icon, NSIS for the installer, osslsigncode to sign
# them when given a certificate, Wine (64-bit), xclip to read a message box's text as Windows
# copies it, and icoutils to read the resources of kivo.exe.
set -euo pipefail
exec "$(dirname "$0")/../deps.sh" \
  g++-mingw-w64-x86-64-posix qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n dpkg-dev \
  perl imagemagick nsis osslsigncode \
  wine wine64 xclip icoutils
