#!/usr/bin/env bash
# Builds the link fuzz target with Debian's clang and libFuzzer under the address and
# undefined-behaviour sanitizers, and runs it for a bounded time (seconds, default 60) from the
# seed corpus. New inputs go to a scratch corpus; a crash leaves its input in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build/fuzz
mkdir -p "$out/corpus"
CXX=${FUZZ_CXX:-clang++}
command -v "$CXX" >/dev/null || { echo "SKIP: $CXX is not installed"; exit 0; }
"$CXX" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc/core fuzz/fuzz_link.cpp src/core/*.cpp -o "$out/fuzz_link"
cp -n fuzz/corpus/link/* "$out/corpus/" 2>/dev/null || true
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$out/fuzz_link" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$out/" "$out/corpus" fuzz/corpus/link
