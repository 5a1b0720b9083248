// SDL's game-controller functions, resolved at run time from the shared library rather than
// linked: the program's start (the first paint) then waits for neither SDL nor the libraries
// SDL itself loads, and a machine without SDL plays on without gamepads.
//
// The library is loaded once, on the first call to Sdl(), and stays loaded for the process's
// life: SDL keeps threads and handlers of its own that an unload would pull from under it.
#pragma once

// The program has its own main: SDL's (Windows) stays out of whatever includes this.
#ifndef SDL_MAIN_HANDLED
#define SDL_MAIN_HANDLED
#endif
#include <SDL.h>

#include <QLibrary>
#include <QString>
#include <memory>

namespace kivo {

// The functions Kivo calls, one member each, named and typed as SDL declares them.
#define KIVO_SDL_FUNCTIONS(X)        \
  X(SDL_GetError)                    \
  X(SDL_SetHint)                     \
  X(SDL_InitSubSystem)               \
  X(SDL_QuitSubSystem)               \
  X(SDL_WasInit)                     \
  X(SDL_Quit)                        \
  X(SDL_PumpEvents)                  \
  X(SDL_PeepEvents)                  \
  X(SDL_FlushEvents)                 \
  X(SDL_NumJoysticks)                \
  X(SDL_IsGameController)            \
  X(SDL_JoystickGetDeviceInstanceID) \
  X(SDL_GameControllerOpen)          \
  X(SDL_GameControllerClose)         \
  X(SDL_GameControllerGetAxis)       \
  X(SDL_GameControllerGetButton)     \
  X(SDL_JoystickAttachVirtualEx)     \
  X(SDL_JoystickDetachVirtual)       \
  X(SDL_JoystickOpen)                \
  X(SDL_JoystickClose)               \
  X(SDL_JoystickInstanceID)          \
  X(SDL_JoystickSetVirtualAxis)      \
  X(SDL_JoystickSetVirtualButton)

struct SdlApi {
// A declarator cannot be parenthesised.
#define KIVO_SDL_MEMBER(name) \
  decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
  KIVO_SDL_FUNCTIONS(KIVO_SDL_MEMBER)
#undef KIVO_SDL_MEMBER
  // Its destruction leaves the library loaded (QLibrary unloads only when asked).
  std::unique_ptr<QLibrary> Library;
};

// The file name QLibrary looks for: libSDL2-2.0.so.0 on Linux, SDL2.dll beside the program on
// Windows.
QString DefaultSdlLibrary();

// Loads `fileName` and resolves every function. Null when the library or one of its functions
// is missing; `error` then says which, in words for a player. Each call loads anew: for the
// process's own copy, use Sdl().
std::unique_ptr<SdlApi> LoadSdl(const QString& fileName, QString& error);

// The process's SDL, loaded from DefaultSdlLibrary() on the first call; null (with `error` set)
// when it could not be loaded. Later calls give the first call's result and error.
const SdlApi* Sdl(QString* error = nullptr);

}  // namespace kivo
