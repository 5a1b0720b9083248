/*
 * Looks up SDL's functions by name in its shared library and keeps one table of them for the
 * process. LoadSdl returns a complete table or none, so callers test the table and not its
 * members.
 */
#include "sdl_library.h"

#include <mutex>

namespace kivo {

QString DefaultSdlLibrary() {
#ifdef _WIN32
  return QStringLiteral("SDL2");
#else
  return QStringLiteral("libSDL2-2.0.so.0");
#endif
}

std::unique_ptr<SdlApi> LoadSdl(const QString& fileName, QString& error) {
  auto api = std::make_unique<SdlApi>();
  api->Library = std::make_unique<QLibrary>(fileName);
  QLibrary* library = api->Library.get();
  if (!library->load()) {
    error = QStringLiteral("SDL could not be loaded (%1)").arg(library->errorString());
    return nullptr;
  }
  const char* missing = nullptr;
// The first missing name is kept for the message; the rest are still looked up.
#define KIVO_SDL_RESOLVE(name)                                                \
  api->name = reinterpret_cast<decltype(api->name)>(library->resolve(#name)); \
  if (api->name == nullptr && missing == nullptr) missing = #name;
  KIVO_SDL_FUNCTIONS(KIVO_SDL_RESOLVE)
#undef KIVO_SDL_RESOLVE
  if (missing != nullptr) {
    error = QStringLiteral("%1 lacks %2: SDL 2.24 or later is needed")
                .arg(library->fileName(), QString::fromLatin1(missing));
    return nullptr;
  }
  return api;
}

const SdlApi* Sdl(QString* error) {
  static std::once_flag once;
  static std::unique_ptr<SdlApi> api;
  static QString why;
  // A failure is kept as well and not tried again. Threads that call meanwhile wait for the
  // result.
  std::call_once(once, [] { api = LoadSdl(DefaultSdlLibrary(), why); });
  if (error != nullptr) *error = why;
  return api.get();
}

}  // namespace kivo
