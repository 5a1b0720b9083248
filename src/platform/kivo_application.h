// The program's application object: an exception that escapes an event handler goes to the
// default error report (error_report.h) and the program goes on.
#pragma once

#include <QApplication>

namespace kivo {

class KivoApplication : public QApplication {
 public:
  KivoApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kivo
