// <windows.h> for the few files that call Windows itself (the registry, Beep, the console,
// sockets in tests). The rule, stated once: the game's names are never rewritten by Windows'
// macros. NOMINMAX keeps std::min and std::max, WIN32_LEAN_AND_MEAN the rarely used headers out,
// and the RGB macro, which would rewrite kivo::RGB, is dropped right after the include, so
// headers of the game may come before or after this one.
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
#include <windows.h>
#include <winsock2.h>  // before windows.h, which would otherwise bring the older winsock.h

#undef RGB
