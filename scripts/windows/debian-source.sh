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
  local lists=$work/apt-lists
  mkdir -p "$lists/partial"
  echo "deb-src http://deb.debian.org/debian bookworm main" >"$work/sources.list"
  local aptopts=(-o "Dir::Etc::sourcelist=$work/sources.list" -o Dir::Etc::sourceparts=-
                 -o "Dir::State::Lists=$lists" -o APT::Get::List-Cleanup=0 -o APT::Sandbox::User=root)
  apt-get "${aptopts[@]}" update -qq
  rm -rf "$work/fetch" && mkdir "$work/fetch"
  (cd "$work/fetch" && apt-get "${aptopts[@]}" source --download-only "$package")
  ls "$work/fetch/${package}_${version}"*.dsc >/dev/null 2>&1 || {
    echo "Debian's $package is no longer $version: $(ls "$work"/fetch/*.dsc)" >&2
    return 1
  }
  (cd "$work/fetch" && dpkg-source --no-check -x ./*.dsc unpacked >/dev/null)
  rm -rf "$dest" && mv "$work/fetch/unpacked" "$dest" && rm -rf "$work/fetch"
}
