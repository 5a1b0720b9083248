#!/usr/bin/env bash
# Builds libnatpmp (the NAT-PMP client Kivo asks home routers with first) for 64-bit Windows
# from Debian's source: a static library and its two headers, seconds to build, kept outside the
# tree and reused while its stamp matches:
#   ${KIVO_NATPMP_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/kivo/natpmp-20230423-mingw64}
# Prints that folder on its last line of standard output.
#
# The source is the upstream tarball of Debian's libnatpmp 20230423 (trixie): the archive here
# does not serve bookworm's 20150609 tarball, nor Debian's own files of either version, which
# only package the library for Linux. The wire protocol and the calls Kivo makes are the same in
# both versions. The tarball is checked against its SHA-256 before it is built.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=20230423
sha256=0684ed2c8406437e7519a1bd20ea83780db871b3a3a5d752311ba3e889dbfc70
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kivo
prefix=${KIVO_NATPMP_WINDOWS:-$cache/natpmp-$version-mingw64}
work=$cache/natpmp-$version-work
cc=x86_64-w64-mingw32-gcc-posix
ar=x86_64-w64-mingw32-ar
# The library's own build defines these (its CMakeLists.txt, which has no install step).
defines=(-DNATPMP_STATICLIB -DENABLE_STRNATPMPERR)
stamp="natpmp $version $sha256 $cc; ${defines[*]} -O2"

if [ -f "$prefix/kivo-stamp" ] && [ "$(cat "$prefix/kivo-stamp")" = "$stamp" ]; then
  echo "$prefix"
  exit 0
fi
. "$here/debian-source.sh"
mkdir -p "$work"
debian_upstream_source libnatpmp "$version" "$sha256" trixie "$work" "$work/source"
rm -rf "$work/build" "$prefix"
mkdir -p "$work/build" "$prefix/include" "$prefix/lib"
for c in natpmp.c getgateway.c wingettimeofday.c; do
  "$cc" -O2 "${defines[@]}" -I"$work/source" -c "$work/source/$c" -o "$work/build/${c%.c}.o" \
    2>>"$work/build.log" || { tail -30 "$work/build.log" >&2; exit 1; }
done
"$ar" rcs "$prefix/lib/libnatpmp.a" "$work/build"/*.o
cp "$work/source/natpmp.h" "$work/source/natpmp_declspec.h" "$prefix/include/"
cp "$work/source/LICENSE" "$prefix/LICENSE"
echo "$stamp" >"$prefix/kivo-stamp"
rm -rf "$work/build"
echo "libnatpmp $version for Windows installed in $prefix" >&2
echo "$prefix"
