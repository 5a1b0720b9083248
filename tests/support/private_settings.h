// A settings folder of each test function's own: XDG_CONFIG_HOME points at a new, empty
// temporary folder, so no test reads another's settings file or the user's. On Windows the
// key is the test program's own registry key instead, emptied the same way.
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "raw_key.h"

namespace kivo::test {

// Makes `dir` a new folder and the settings location; called from init(), a failure there
// fails the test function before it runs.
inline void UsePrivateSettings(std::unique_ptr<QTemporaryDir>& dir) {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->path()));
  ForgetStore();
}

}  // namespace kivo::test
