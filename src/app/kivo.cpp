// Kivo: a two-paddle ball game. The program entry creates the launcher, the game window and the
// settings window, shows the launcher and runs until the launcher is closed, or a signal, the
// console or the end of the session ends it; every end runs the same orderly end.
#include <QtGlobal>
#include <cstdio>

#include "console_output.h"
#include "end_requests.h"
#include "kivo_app.h"
#include "kivo_application.h"
#include "translation.h"
#include "window_fonts.h"

int main(int argc, char** argv) {
  // First of all: a signal that comes while Qt and the windows start up still ends the program
  // in order, once its event loop runs (the EndRequests below gets it).
  kivo::EndRequests::CatchFromStart();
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
  // Watched from before the port is opened. A request is handled when an event loop runs: the
  // main one, or a box's while the windows are being made (the listen error); then the end is
  // decided, the box closes and the program ends as soon as the windows stand.
  KivoProgram* running = nullptr;
  kivo::EndRequests endRequests([&running](const QString& name) {
    std::fprintf(stderr, "kivo: ending on %s\n", name.toLocal8Bit().constData());
    if (running != nullptr) {
      running->EndOnRequest();
    } else {
      kivo::KivoApplication::DecideEnd();
      QCoreApplication::exit(0);
    }
  });
  QApplication::setApplicationName(QStringLiteral("Kivo"));
  QApplication::setOrganizationName(QStringLiteral("Omtu"));
  QApplication::setQuitOnLastWindowClosed(false);
  // Ties the windows to the installed menu entry (Wayland and task bars look it up by this id).
  QGuiApplication::setDesktopFileName(QStringLiteral("com.omtu.Kivo"));
  // Before any window exists: every caption is made in the chosen language.
  kivo::LoadTranslations(commandLine.Options.Language);
  kivo::LoadWindowFonts();
  // A replay opened from the desktop or the command line is watched alone: no launcher and no
  // network port, so that it opens beside a running game too.
  if (!commandLine.Options.ReplayFile.isEmpty()) {
    return WatchReplayAlone(commandLine.Options.ReplayFile, commandLine.Options.OldSpeaker);
  }

  // The launcher shows first; the rest of the program is made once it has painted.
  KivoProgram program(commandLine.Options, KivoProgram::Start::AfterFirstPaint);
  if (kivo::KivoApplication::EndDecided()) return 0;
  running = &program;
  // Every end passes here, once: the launcher's close and a signal when the event loop has
  // ended, the end of the session on Windows from inside it (Windows may end the process as
  // soon as that message has been handled).
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [&program, &endRequests] {
    program.EndInOrder();
    endRequests.Ended();
  });
  program.Form1->show();
  return QApplication::exec();
}
