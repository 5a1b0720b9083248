// <windows.h> for the few files that call Windows itself (the registry, Beep, the console, the
// keyboard layout; sockets and CPU times in tests and benchmarks): the one way to it. The rule,
// stated once: the game's names are never rewritten by Windows' macros. NOMINMAX keeps std::min
// and std::max, WIN32_LEAN_AND_MEAN the rarely used headers out, and the RGB macro, which would
// rewrite kivo::RGB, is dropped right after the include, so headers of the game may come before
// or after this one.
#pragma once

#ifndef _WIN32
#error "win32.h is for the Windows build only"
#endif

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// Windows Sockets 2 before windows.h, as it asks; the sorting of includes would swap them.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#undef RGB
