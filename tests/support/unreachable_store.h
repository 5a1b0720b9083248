// Makes the program's store one that cannot be opened at all, for as long as it lives: on Linux
// a folder stands where the settings file belongs; on Windows the key's name is one the registry
// refuses (a name part longer than its 255-character limit).
#pragma once

#include <QDir>
#include <QtGlobal>

#include "registry_key.h"

namespace kivo::test {

class UnreachableStore {
 public:
  UnreachableStore() {
#ifdef Q_OS_WIN
    previous_ = qgetenv("KIVO_REGISTRY_KEY");
    qputenv("KIVO_REGISTRY_KEY", "Software\\Omtu\\" + QByteArray(300, 'k'));
#else
    QDir().mkpath(RegistryKey::Location());
#endif
  }
  ~UnreachableStore() {
#ifdef Q_OS_WIN
    qputenv("KIVO_REGISTRY_KEY", previous_);
#else
    QDir().rmdir(RegistryKey::Location());
#endif
  }
  UnreachableStore(const UnreachableStore&) = delete;
  UnreachableStore& operator=(const UnreachableStore&) = delete;

 private:
#ifdef Q_OS_WIN
  QByteArray previous_;
#endif
};

}  // namespace kivo::test
