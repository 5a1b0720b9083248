// Standard error captured into a file for as long as the object lives.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cstdio>

namespace kivo::test {

// Everything written to standard error while it lives ends up in Text().
class CapturedStderr {
 public:
  explicit CapturedStderr(const QString& path) : path_(path) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~CapturedStderr() { Restore(); }
  QString Text() {
    Restore();
    QFile file(path_);
    file.open(QIODevice::ReadOnly);
    return QString::fromLocal8Bit(file.readAll());
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  QString path_;
  int saved_ = -1;
};

}  // namespace kivo::test
