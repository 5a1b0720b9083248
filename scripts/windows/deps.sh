#!/usr/bin/env bash
# Installs what building Kivo for Windows on Linux and testing it under Wine needs, from Debian's
# packages only, beside what the Linux build needs (scripts/deps.sh): the MinGW-w64 cross
# compilers (posix threads), Debian's Qt 6 tools as the host tools of the Qt build, dpkg-source
# and perl for that build, ImageMagick for the icon, NSIS for the installer, Wine (64-bit), and
# xclip to read a message box's text as Windows copies it.
set -euo pipefail
exec "$(dirname "$0")/../deps.sh" \
  g++-mingw-w64-x86-64-posix qt6-base-dev-tools dpkg-dev perl imagemagick nsis wine wine64 \
  xclip
