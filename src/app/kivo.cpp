// Kivo: a two-paddle ball game. The program entry creates the launcher, the game window and the
// settings window, shows the launcher and runs until the launcher is closed.
#include "error_report.h"
#include "kivo_app.h"
#include "window_fonts.h"

int main(int argc, char** argv) {
  kivo::KivoApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kivo"));
  QApplication::setOrganizationName(QStringLiteral("Omtu"));
  QApplication::setQuitOnLastWindowClosed(false);
  kivo::LoadWindowFonts();

  KivoProgram program(ParseKivoOptions(QApplication::arguments()));
  program.Form1->show();
  return QApplication::exec();
}
