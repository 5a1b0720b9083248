#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour sanitizers) and
# runs each for a bounded time, starting from the seed corpus in fuzz/corpus (which it leaves
# as it is). Usage: scripts/fuzz.sh [SECONDS], 60 by default.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_link fuzz_router_wire fuzz_discovery -j"$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# New inputs go to a scratch folder per target; a crash leaves its input there and is printed.
# The link starts from its seed corpus (fuzz/corpus); what routers and LAN hosts send, from
# nothing.
for target in fuzz_link fuzz_router_wire fuzz_discovery; do
  mkdir "$work/$target"
  seeds=()
  [ "$target" != fuzz_link ] || seeds=(fuzz/corpus)
  build/fuzz/fuzz/$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$target/" -print_final_stats=1 "$work/$target" "${seeds[@]}"
  echo "$target: no failure in ${seconds} s"
done
