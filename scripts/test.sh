#!/usr/bin/env bash
# Builds Kivo with the development preset and runs every test: the rules, the platform layer,
# the windows under Qt's offscreen platform, and the real program under Xvfb.
# With --asan the same suite runs under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
preset=dev
if [ "${1:-}" = "--asan" ]; then preset=asan; fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset "$preset" -j"$(nproc)"
