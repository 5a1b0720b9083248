#!/usr/bin/env bash
# Builds Google Benchmark for 64-bit Windows from Debian's own source (the version Debian's
# libbenchmark-dev has), so the benchmarks build for Windows too. A static library, about a
# minute on 2 cores, kept outside the tree and reused while its stamp matches:
#   ${KIVO_BENCHMARK_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/kivo/benchmark-1.7.1-mingw64}
# Prints that folder on its last line of standard output.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=1.7.1
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kivo
prefix=${KIVO_BENCHMARK_WINDOWS:-$cache/benchmark-$version-mingw64}
# Debian builds it outside git: the version is given, not read from the tags.
options=("-DGIT_VERSION=$version" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF
         -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBUILD_SHARED_LIBS=OFF)
stamp="benchmark $version x86_64-w64-mingw32 posix; $(sha256sum "$here/toolchain-mingw64.cmake" | cut -c1-16); ${options[*]}"

. "$here/debian-source.sh"
windows_library "Google Benchmark $version" benchmark "$version" "$cache/benchmark-$version-work" \
  "$prefix" "$stamp" "${options[@]}"
