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
  qputenv("QT_QPA_PLATFORM", "offscreen");  // the court's text needs fonts, not a display
  QGuiApplication app(argc, argv);
  const auto bytes =
      kivo::test::RecordMatch(std::atoll(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  if (!kivo::test::WriteFile(QString::fromLocal8Bit(argv[1]), bytes)) {
    std::fprintf(stderr, "make_replay: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
