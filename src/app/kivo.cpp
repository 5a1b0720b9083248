// Kivo: a two-paddle ball game. The program entry creates the launcher, the game window and the
// settings window, shows the launcher and runs until the launcher is closed.
#include <QtGlobal>

#include "console_output.h"
#include "kivo_app.h"
#include "kivo_application.h"
#include "window_fonts.h"

int main(int argc, char** argv) {
  // The command line is settled before the application object exists, so that --help, --version
  // and a bad option answer without a display and open no window.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const KivoCommandLine commandLine = ParseKivoOptions(arguments);
  if (!commandLine.Run) {
    kivo::WriteCommandLineAnswer(commandLine.Output, commandLine.Errors);
    return commandLine.ExitCode;
  }

  // On X11 the court reaches the screen as a dozen small rectangles a tick. Through shared
  // memory, Qt waits for the X server to finish the previous copy before painting anything that
  // overlaps it (and the ball and paddles always do): a round trip that wakes both processes
  // every tick. Sent over the X connection instead, a tick's pixels (about 16 KB) cost less
  // than that wait. A value set by the user is kept.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");

  kivo::KivoApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kivo"));
  QApplication::setOrganizationName(QStringLiteral("Omtu"));
  QApplication::setQuitOnLastWindowClosed(false);
  // Ties the windows to the installed menu entry (Wayland and task bars look it up by this id).
  QGuiApplication::setDesktopFileName(QStringLiteral("com.omtu.Kivo"));
  QApplication::setWindowIcon(KivoIcon());
  kivo::LoadWindowFonts();

  KivoProgram program(commandLine.Options);
  program.Form1->show();
  return QApplication::exec();
}
