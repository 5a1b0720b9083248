#!/usr/bin/env bash
# Builds Kivo the way a packager or an IDE does, with no preset: `cmake -S . -B DIR` and
# `cmake --build DIR`, each time from an empty build folder, with Ninja and with Unix Makefiles
# (CMake's default on Linux), once on one job and once on as many jobs as there are processors.
# One job finds a rule that only works when another target happens to run first; many jobs find
# two rules racing for one file. Each build's wall time is printed; the first failure stops the
# check with the end of its log.
#
#   scripts/check-generators.sh [--keep] [GENERATOR...]
#     --keep      leave the build folders (build/generators/*) in place
#     GENERATOR   only these ("Ninja", "Unix Makefiles"; default both)
#   JOBS (default: nproc) sets the many-jobs count.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

keep=0
generators=()
while [ $# -gt 0 ]; do
  case "$1" in
    --keep) keep=1; shift ;;
    -*) echo "usage: $0 [--keep] [GENERATOR...]" >&2; exit 2 ;;
    *) generators+=("$1"); shift ;;
  esac
done
[ ${#generators[@]} -gt 0 ] || generators=("Ninja" "Unix Makefiles")
many=${JOBS:-$(nproc)}

base=$root/build/generators
current=""
cleanup() {
  # A failed build is kept for its log; a passed one only with --keep.
  if [ "$keep" = 0 ] && [ -n "$current" ] && [ -d "$current" ]; then rm -rf "$current"; fi
}
trap cleanup EXIT

started=$(date +%s)
for generator in "${generators[@]}"; do
  for jobs in 1 "$many"; do
    name="$(echo "$generator" | tr 'A-Z ' 'a-z-')-j$jobs"
    current=$base/$name
    rm -rf "$current"
    mkdir -p "$current"
    t0=$(date +%s)
    if ! { cmake -S "$root" -B "$current" -G "$generator" &&
           cmake --build "$current" -j"$jobs"; } >"$current.log" 2>&1; then
      tail -30 "$current.log"
      echo "check-generators: $generator at -j$jobs fails (log: $current.log, folder kept)" >&2
      current=""
      exit 1
    fi
    echo "check-generators: $generator -j$jobs builds from empty in $(($(date +%s) - t0)) s"
    rm -f "$current.log"
    cleanup
    current=""
  done
done
rmdir "$base" 2>/dev/null || true
echo "check-generators: all builds pass in $(($(date +%s) - started)) s"
