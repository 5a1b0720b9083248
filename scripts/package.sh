#!/usr/bin/env bash
# Builds the Debian package (release build of the program alone) and prints its path:
#   scripts/package.sh && sudo apt-get install ./build/package/out/kivo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)"
rm -f build/package/out/kivo_*.deb
cpack --preset package >/dev/null
ls build/package/out/kivo_*.deb
