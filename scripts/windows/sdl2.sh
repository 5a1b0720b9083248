#!/usr/bin/env bash
# Builds SDL2 for 64-bit Windows from Debian's own source (the version Debian's libsdl2-dev has),
# so the Windows build reads gamepads as the Linux one does. A DLL (SDL2.dll, shipped beside
# kivo.exe) with its import library and CMake package, a few minutes on 2 cores, kept outside
# the tree and reused while its stamp matches:
#   ${KIVO_SDL2_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/kivo/sdl2-2.26.5-mingw64}
# Prints that folder on its last line of standard output.
#
# Kivo uses SDL's game-controller part alone, which needs the joystick, HID, haptic and event
# parts (and the video part's hidden helper window, through which Windows reports devices);
# audio, rendering and the other parts are left out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=2.26.5
debian_version=2.26.5+dfsg-1
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kivo
prefix=${KIVO_SDL2_WINDOWS:-$cache/sdl2-$version-mingw64}
options=(-DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
         -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_FILESYSTEM=OFF
         -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_TIMERS=ON -DSDL_VIDEO=ON -DSDL_OPENGL=OFF
         -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DIRECTX=ON -DSDL_JOYSTICK=ON -DSDL_HAPTIC=ON
         -DSDL_HIDAPI=ON -DSDL_VIRTUAL_JOYSTICK=ON)
stamp="sdl2 $debian_version x86_64-w64-mingw32 posix; $(sha256sum "$here/toolchain-mingw64.cmake" | cut -c1-16); ${options[*]}"

. "$here/debian-source.sh"
windows_library "SDL $version" libsdl2 "$debian_version" "$cache/sdl2-$version-work" \
  "$prefix" "$stamp" "${options[@]}"
