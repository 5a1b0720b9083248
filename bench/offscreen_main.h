// A benchmark program's main: Qt's offscreen platform and application object, then Google
// Benchmark with the program's arguments. Windows keeps its own platform: its offscreen one
// finds no fonts but those in QT_QPA_FONTDIR, and the court's text would measure otherwise
// than in the game.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace kivo::bench {

inline int RunOffscreen(int argc, char** argv) {
#ifndef Q_OS_WIN
  qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace kivo::bench
