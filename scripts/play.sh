#!/usr/bin/env bash
# Builds Kivo (release) and starts it. Arguments are passed to the game (for example
# --old-speaker). Only the game itself is built, not the tests and benchmarks, so that a first
# start is quick.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target kivo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Kivo is a desktop game: run it from a graphical session, or on a" >&2
  echo "machine without one under a virtual display:" >&2
  echo "  xvfb-run -s '-screen 0 1024x768x24' build/release/src/app/kivo" >&2
  exit 2
fi
exec build/release/src/app/kivo "$@"
