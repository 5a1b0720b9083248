// Collects what the test process writes to standard error while it lives.
#pragma once

#include <unistd.h>

#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>

namespace kivo::test {

class StderrCapture {
 public:
  StderrCapture() {
    QVERIFY(file_.open());
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(file_.handle(), 2);
  }
  ~StderrCapture() { Stop(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Ends the capture (once) and returns what was written.
  QString Stop() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
      file_.seek(0);
      text_ = QString::fromLocal8Bit(file_.readAll());
    }
    return text_;
  }

 private:
  QTemporaryFile file_;
  int saved_ = -1;
  QString text_;
};

}  // namespace kivo::test
