// Writes a replay of a real match, as the game records one, for the end-to-end tests:
// make_replay FILE TICKS WIDTH HEIGHT.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "recorded_match.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_replay FILE TICKS WIDTH HEIGHT\n");
    return 2;
  }
#ifndef Q_OS_WIN
  // The court's text needs fonts, not a display. (Windows' offscreen platform finds no fonts:
  // there the tool runs on the system's own platform, as kivo.exe does.)
  qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  QGuiApplication app(argc, argv);
  const auto bytes =
      kivo::test::RecordMatch(std::atoll(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  if (!kivo::test::WriteFile(QString::fromLocal8Bit(argv[1]), bytes)) {
    std::fprintf(stderr, "make_replay: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
