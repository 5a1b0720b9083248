// The program's application object: an exception that escapes an event handler goes to the
// default error report (error_report.h) and the program goes on. It also knows when the
// program's end is decided, for the handlers that run long (the network countdown) to stop.
#pragma once

#include <QApplication>

namespace kivo {

class KivoApplication : public QApplication {
 public:
  KivoApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // True once the program's end is decided, for good: a quit that every window let through
  // (Qt asks each window first; the game window may ask its player), or DecideEnd(). False
  // when the application object is not a KivoApplication (tests build a plain QApplication).
  static bool EndDecided();
  // Decides the end without asking anyone: for what ends the program from outside (a signal,
  // the console, the end of the session), where nobody may be there to answer a question.
  static void DecideEnd();

 protected:
  bool event(QEvent* event) override;

 private:
  bool endDecided_ = false;
};

}  // namespace kivo
