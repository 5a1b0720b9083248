# The `windows` preset's toolchain: Debian's MinGW-w64 cross compilers (toolchain-mingw64.cmake,
# which Qt was built with), the Qt, SDL and Google Benchmark that scripts/windows/qt.sh, sdl2.sh
# and benchmark.sh keep in the cache,
# Debian's own Qt 6 tools (moc, rcc, uic), and Wine to run what was built (the tests under CTest).
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw64.cmake)

if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(kivo_cache "$ENV{XDG_CACHE_HOME}/kivo")
else()
  set(kivo_cache "$ENV{HOME}/.cache/kivo")
endif()
foreach(kivo_library IN ITEMS "KIVO_QT_WINDOWS;qt-6.4.2-mingw64"
                              "KIVO_SDL2_WINDOWS;sdl2-2.26.5-mingw64"
                              "KIVO_BENCHMARK_WINDOWS;benchmark-1.7.1-mingw64")
  list(GET kivo_library 0 kivo_variable)
  list(GET kivo_library 1 kivo_folder)
  if(DEFINED ENV{${kivo_variable}} AND NOT "$ENV{${kivo_variable}}" STREQUAL "")
    list(APPEND CMAKE_PREFIX_PATH "$ENV{${kivo_variable}}")
  else()
    list(APPEND CMAKE_PREFIX_PATH "${kivo_cache}/${kivo_folder}")
  endif()
endforeach()
# The prefixes hold Windows libraries: searched even though the find root is MinGW's.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH})

set(QT_HOST_PATH /usr CACHE PATH "Qt for the build machine (moc, rcc, uic)")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Its CMake packages")

# The tests are Qt Test programs: tests/windows/run-test runs them under Wine and shows their
# report, which Qt Test on Windows would otherwise give the debugger.
find_program(KIVO_WINE NAMES wine wine64)
if(KIVO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/run-test
                                    ${KIVO_WINE})
endif()
