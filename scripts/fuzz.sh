#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour sanitizers) and
# runs each for a bounded time, starting from the seed corpus in fuzz/corpus (which it leaves
# as it is). Usage: scripts/fuzz.sh [SECONDS], 60 by default.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_link fuzz_router_wire fuzz_discovery fuzz_pcp_wire \
  fuzz_upnp_description fuzz_settings_file fuzz_replay -j"$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# New inputs go to a scratch folder per target; a crash leaves its input there and is printed.
# The link starts from its seed corpus (fuzz/corpus); what routers and LAN hosts send and the
# settings file, from nothing. Each fuzzer is one process on one core: as many run at once as
# there are cores, so each still has a core to itself for its whole time. Each one's report is
# printed as it ends.
run() {
  local target=$1 seeds=()
  [ "$target" != fuzz_link ] || seeds=(fuzz/corpus)
  mkdir "$work/$target"
  "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$target/" -print_final_stats=1 "$work/$target" "${seeds[@]}" \
    >"$work/$target.log" 2>&1
}
targets=(fuzz_link fuzz_router_wire fuzz_discovery fuzz_pcp_wire fuzz_upnp_description
  fuzz_settings_file fuzz_replay)
declare -A running=()
failed=0
# next: waits for the next fuzzer to end, prints its report and its verdict.
next() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  cat "$work/$target.log"
  if [ "$status" -eq 0 ]; then
    echo "$target: no failure in ${seconds} s"
  else
    echo "$target: FAILED (exit $status); the input is in $work/$target" >&2
    failed=1
  fi
}
for target in "${targets[@]}"; do
  while [ "${#running[@]}" -ge "$(nproc)" ]; do
    next
  done
  run "$target" &
  running[$!]=$target
done
while [ "${#running[@]}" -gt 0 ]; do
  next
done
if [ "$failed" -ne 0 ]; then
  trap - EXIT  # the crashing inputs are kept
  exit 1
fi
