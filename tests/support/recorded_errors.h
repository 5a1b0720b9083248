// Collects the program's error reports instead of showing them, for as long as it lives.
#pragma once

#include <QStringList>
#include <functional>

#include "error_report.h"

namespace kivo::test {

struct RecordedErrors {
  QStringList texts;
  RecordedErrors() {
    SetErrorReportSink([this](const QString& t) { texts << t; });
  }
  ~RecordedErrors() { SetErrorReportSink({}); }
  RecordedErrors(const RecordedErrors&) = delete;
  RecordedErrors& operator=(const RecordedErrors&) = delete;
};

// The text of the KivoError `action` throws; empty when it throws none.
inline QString ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const KivoError& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

}  // namespace kivo::test
