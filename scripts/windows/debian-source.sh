# shellcheck shell=bash
# Fetches and unpacks a Debian source package (bookworm main) without touching the machine's apt
# configuration: the deb-src line and the package lists live in a work folder of their own and
# reach apt-get through its options. Sourced by the scripts that build libraries for Windows.
#
#   debian_source PACKAGE VERSION WORK DEST
#
# Unpacks PACKAGE's source (Debian's patches applied) into DEST unless DEST already holds it;
# fails when Debian's current version is not VERSION. WORK keeps the lists between runs.
debian_source() {
  local package=$1 version=$2 work=$3 dest=$4
  [ -d "$dest" ] && [ -n "$(ls -A "$dest")" ] && return 0
  echo "fetching Debian's $package $version source" >&2
  debian_source_lists bookworm "$work"
  rm -rf "$work/fetch" && mkdir "$work/fetch"
  (cd "$work/fetch" && apt-get "${APTOPTS[@]}" source --download-only "$package")
  ls "$work/fetch/${package}_${version}"*.dsc >/dev/null 2>&1 || {
    echo "Debian's $package is no longer $version: $(ls "$work"/fetch/*.dsc)" >&2
    return 1
  }
  (cd "$work/fetch" && dpkg-source --no-check -x ./*.dsc unpacked >/dev/null)
  rm -rf "$dest" && mv "$work/fetch/unpacked" "$dest" && rm -rf "$work/fetch"
}

# Builds a CMake project from Debian's source for 64-bit Windows (toolchain-mingw64.cmake) and
# installs it into PREFIX, unless PREFIX's stamp already reads STAMP; prints PREFIX last.
#
#   windows_library NAME PACKAGE VERSION WORK PREFIX STAMP [CMAKE OPTIONS...]
#
# NAME names the library in messages; PACKAGE, VERSION and WORK are debian_source's. The logs
# of a failed step end up in WORK, their last lines on standard error.
windows_library() {
  local name=$1 package=$2 version=$3 work=$4 prefix=$5 stamp=$6
  shift 6
  if [ -f "$prefix/kivo-stamp" ] && [ "$(cat "$prefix/kivo-stamp")" = "$stamp" ]; then
    echo "$prefix"
    return 0
  fi
  local toolchain
  toolchain=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/toolchain-mingw64.cmake
  mkdir -p "$work"
  debian_source "$package" "$version" "$work" "$work/source"
  rm -rf "$work/build" "$prefix"
  cmake -G Ninja -S "$work/source" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/configure.log" 2>&1 ||
    { tail -30 "$work/configure.log" >&2; return 1; }
  cmake --build "$work/build" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log" >&2; return 1; }
  cmake --install "$work/build" >/dev/null
  echo "$stamp" >"$prefix/kivo-stamp"
  rm -rf "$work/build"
  echo "$name for Windows installed in $prefix" >&2
  echo "$prefix"
}

# Sets APTOPTS to apt-get options that read the source lists of Debian's SUITE (main) from WORK
# alone, and brings those lists up to date.
debian_source_lists() {
  local suite=$1 work=$2
  local lists=$work/apt-lists
  mkdir -p "$lists/partial"
  echo "deb-src http://deb.debian.org/debian $suite main" >"$work/sources.list"
  APTOPTS=(-o "Dir::Etc::sourcelist=$work/sources.list" -o Dir::Etc::sourceparts=-
           -o "Dir::State::Lists=$lists" -o APT::Get::List-Cleanup=0 -o APT::Sandbox::User=root)
  apt-get "${APTOPTS[@]}" update -qq
}
