// Collects the program's error reports instead of showing them, for as long as it lives.
#pragma once

#include <QStringList>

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

}  // namespace kivo::test
