// Empties the program's store between test functions: the settings file on Linux, the registry
// key on Windows. There each test program has a key of its own (KIVO_REGISTRY_KEY, set by
// tests/CMakeLists.txt); without one nothing is deleted, so a user's own key is never touched.
#pragma once

#include <QFile>

#include "registry_key.h"

#ifdef Q_OS_WIN
#include <windows.h>
#undef RGB  // the game's kivo::RGB, not the Windows macro
#endif

namespace kivo::test {

inline void ForgetStore() {
#ifdef Q_OS_WIN
  const QString key = qEnvironmentVariable("KIVO_REGISTRY_KEY");
  if (!key.isEmpty()) {
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(key.utf16()));
  }
#else
  QFile::remove(RegistryKey::Location());
#endif
}

}  // namespace kivo::test
