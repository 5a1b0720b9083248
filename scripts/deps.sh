#!/usr/bin/env bash
# Installs what Kivo needs to build, run and test on Debian 12, from Debian's packages only.
# Does nothing when everything is already there. Packages given as arguments are installed too
# (scripts/windows/deps.sh names what the Windows build and its tests add).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev libsdl2-dev
  libbenchmark-dev
  clang libclang-rt-14-dev
  # the style and fault checks (scripts/check-format.sh, scripts/tidy.sh), Debian 12's version 14
  clang-format clang-tidy
  fonts-liberation fonts-wine
  xvfb xauth xdotool imagemagick openbox wmctrl
  # the start benchmark watches the display for its windows (bench/bench_start.cpp)
  libxcb1-dev
  pulseaudio pulseaudio-utils
  # lupdate and lrelease for the catalogues, and Qt's own catalogues for its buttons and dialogs
  qt6-l10n-tools qt6-translations-l10n
  librsvg2-bin dpkg-dev desktop-file-utils appstream x11-utils x11-xkb-utils g++-mingw-w64-x86-64
  # the replay file type as the desktop reads it (tests/install/installed_files.sh)
  shared-mime-info libglib2.0-bin
  # a real home router in network namespaces for the port-mapping test, tools to look at it,
  # and Python for the fake devices of that test
  miniupnpd miniupnpd-nftables nftables miniupnpc natpmpc iproute2 python3
)

packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
# Wait for another install that holds the package lock instead of failing at once.
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "${missing[@]}"
