#!/usr/bin/env bash
# Builds the part of Qt 6 that Kivo needs for 64-bit Windows (Core, Gui, Widgets, Network, Test;
# the windows and offscreen platform plugins) from Debian's own qt6-base source, with Debian's
# MinGW-w64 cross compilers and Debian's Qt 6 as the host tools (moc, rcc, uic).
#
# The result lives outside the tree and is reused while its stamp (version, options) matches:
#   ${KIVO_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/kivo/qt-6.4.2-mingw64}
# Prints that folder on its last line of standard output. About 16 to 25 minutes on 2 cores.
# Debian's apt configuration is left alone: the source line is given through apt-get's options.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=6.4.2
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kivo
prefix=${KIVO_QT_WINDOWS:-$cache/qt-$version-mingw64}

# Features Kivo does not use are off: smaller and faster to build. Three are forced: Debian's
# source lacks the third-party wintab header (tabletevent); turning OpenGL off needs dynamicgl
# off too; and with Direct2D off, Qt Gui leaves out its DirectWrite font database while the
# windows platform plugin still refers to it unless directwrite3 is off (the plugin then fails
# to link on QWindowsDirectWriteFontDatabase).
# Kivo's network is plain TCP and UDP sockets (its UPnP requests are written on a QTcpSocket),
# so Qt Network goes without TLS (ssl, schannel) and without QNetworkAccessManager's HTTP; and
# Qt Gui and Qt Widgets without the parts no Kivo window shows (graphics view, MDI, calendar,
# PDF and ODF writers, Markdown) nor the plugins Kivo does not ship (TUIO touch, ICO images).
# Every part left out is one fewer file to compile, about a tenth of the build in all.
options=(
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_openssl=OFF -DFEATURE_icu=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_ssl=OFF -DFEATURE_schannel=OFF -DFEATURE_http=OFF
  -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF
  -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF -DFEATURE_tuiotouch=OFF -DFEATURE_ico=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_libpng=OFF -DFEATURE_system_freetype=OFF
)
stamp="qtbase $version x86_64-w64-mingw32 posix; $(sha256sum "$here/toolchain-mingw64.cmake" | cut -c1-16); ${options[*]}"

if [ -f "$prefix/kivo-stamp" ] && [ "$(cat "$prefix/kivo-stamp")" = "$stamp" ]; then
  echo "qt.sh: Qt $version for Windows is ready (cached)" >&2
  echo "$prefix"
  exit 0
fi

for tool in x86_64-w64-mingw32-g++-posix cmake ninja /usr/lib/qt6/libexec/moc; do
  command -v "$tool" >/dev/null || {
    echo "qt.sh: $tool is missing (scripts/windows/deps.sh installs what the Windows build needs)" >&2
    exit 1
  }
done

work=$cache/qt-$version-work
mkdir -p "$work"
cd "$work"
. "$here/debian-source.sh"
[ -f qtbase-source/CMakeLists.txt ] || rm -rf qtbase-source
debian_source qt6-base "$version+dfsg" "$work" "$work/qtbase-source"

# A build folder left by an earlier run (stopped, failed, or with other options) is configured
# again with these options and continued: only what the change touches is built again.
rm -rf "$prefix"
mkdir -p build
cd build
echo "qt.sh: configuring" >&2
cmake -G Ninja -S ../qtbase-source -B . \
  -DCMAKE_TOOLCHAIN_FILE="$here/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${options[@]}" >configure.log 2>&1 || { tail -40 configure.log >&2; exit 1; }
echo "qt.sh: building (about 20 minutes on 2 cores)" >&2
built_from=$(date +%s)
cmake --build . --parallel "$(nproc)" >build.log 2>&1 || { tail -40 build.log >&2; exit 1; }
cmake --install . >install.log 2>&1 || { tail -40 install.log >&2; exit 1; }
echo "$stamp" >"$prefix/kivo-stamp"
cd "$work" && rm -rf build
echo "qt.sh: Qt $version for Windows installed in $prefix ($(du -sh "$prefix" | cut -f1)," \
  "built in $(( ($(date +%s) - built_from) / 60 )) min)" >&2
echo "$prefix"
