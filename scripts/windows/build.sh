#!/usr/bin/env bash
# Builds Kivo for 64-bit Windows on this Linux machine: kivo.exe, the tests and the benchmarks
# (build/windows/bin, beside the libraries they load), and the two packages:
#   build/windows/kivo-5.2-win64.zip        the program and everything it loads, in one folder
#   build/windows/kivo-5.2-win64-setup.exe  the installer (Start-menu entry, uninstaller)
# Qt for Windows, SDL and Google Benchmark are built from Debian's sources the first time
# (scripts/windows/qt.sh, about 16 minutes on 2 cores; sdl2.sh, benchmark.sh) and kept in
# ~/.cache/kivo.
# With KIVO_SIGN_CERT and KIVO_SIGN_KEY (see data/windows/sign.cmake) kivo.exe, in both
# packages, and the installer are signed; without them nothing is, and the build says so.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/windows/deps.sh
# library SCRIPT: the library's prefix in the cache (built there the first time), with the time
# it took on standard error.
library() {
  local t0 prefix
  t0=$(date +%s)
  prefix=$("scripts/windows/$1" | tail -n1)
  echo "Windows library ${1%.sh}: $(($(date +%s) - t0)) s" >&2
  echo "$prefix"
}
KIVO_QT_WINDOWS=$(library qt.sh)
KIVO_SDL2_WINDOWS=$(library sdl2.sh)
KIVO_BENCHMARK_WINDOWS=$(library benchmark.sh)
export KIVO_QT_WINDOWS KIVO_SDL2_WINDOWS KIVO_BENCHMARK_WINDOWS
t0=$(date +%s)
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)"
echo "Windows build of Kivo: $(($(date +%s) - t0)) s" >&2
rm -f build/windows/kivo-*-win64.zip build/windows/kivo-*-win64-setup.exe
cpack --preset windows >/dev/null
installer=$(ls build/windows/kivo-*-win64-setup.exe)
cmake -DKIVO_SIGN_FILES="$installer" -P data/windows/sign.cmake
# (CPack's own output, which names kivo.exe's signing, is not shown.)
if [ -n "${KIVO_SIGN_CERT:-}" ] && [ -n "${KIVO_SIGN_KEY:-}" ]; then
  echo "-- Signing kivo.exe: signed, in the zip and in the installer"
else
  echo "-- Signing kivo.exe: skipped (set KIVO_SIGN_CERT and KIVO_SIGN_KEY to sign)"
fi
ls build/windows/kivo-*-win64.zip "$installer"
