#!/usr/bin/env bash
# Compiles every file of src/core for 64-bit Windows with Debian's MinGW-w64 cross compiler and
# the project's warnings as errors, so that nothing Linux-only creeps into the rules of the game
# (POSIX headers, glibc extensions, assumptions about the width of long). The posix thread model
# is the one Qt's own MinGW builds use, so the standard thread library is there as on Windows.
# -O3 is the Windows build's own (Release): GCC warns of some faults, such as an overlapping
# copy, only when it optimises that far.
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
if ! command -v "$cxx" >/dev/null; then
  echo "check-windows-core: $cxx is missing (Debian: g++-mingw-w64-x86-64; scripts/deps.sh)" >&2
  exit 1
fi
launcher=()
if command -v ccache >/dev/null; then launcher=(ccache); fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
sources=(src/core/*/*.cpp)
includes=()
for folder in src/core/*/; do includes+=("-I${folder%/}"); done
failed=0
for source in "${sources[@]}"; do
  if ! "${launcher[@]}" "$cxx" -std=c++20 -O3 -Wall -Wextra -Wshadow -Wconversion -Werror \
      "${includes[@]}" -c "$source" -o "$out/$(basename "$source" .cpp).o"; then
    echo "check-windows-core: $source does not compile for Windows" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
# One archive of them all, as the Windows build links it.
x86_64-w64-mingw32-ar rcs "$out/libkivo_core.a" "$out"/*.o
echo "check-windows-core: ${#sources[@]} files of src/core compile for x86_64-w64-mingw32"
