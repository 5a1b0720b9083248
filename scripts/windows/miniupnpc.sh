#!/usr/bin/env bash
# Builds miniupnpc (the UPnP client Kivo asks home routers with) for 64-bit Windows from
# Debian's own source, the version Debian's libminiupnpc-dev has: a static library, seconds to
# build, kept outside the tree and reused while its stamp matches:
#   ${KIVO_MINIUPNPC_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/kivo/miniupnpc-2.2.4-mingw64}
# Prints that folder on its last line of standard output.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=2.2.4
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kivo
prefix=${KIVO_MINIUPNPC_WINDOWS:-$cache/miniupnpc-$version-mingw64}
options=(-DUPNPC_BUILD_STATIC=ON -DUPNPC_BUILD_SHARED=OFF -DUPNPC_BUILD_TESTS=OFF
         -DUPNPC_BUILD_SAMPLE=OFF)
stamp="miniupnpc $version x86_64-w64-mingw32 posix; $(sha256sum "$here/toolchain-mingw64.cmake" | cut -c1-16); ${options[*]}"

. "$here/debian-source.sh"
windows_library "miniupnpc $version" miniupnpc "$version" "$cache/miniupnpc-$version-work" \
  "$prefix" "$stamp" "${options[@]}"
