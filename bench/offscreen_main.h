// A benchmark program's main: Qt's offscreen platform and application object, then Google
// Benchmark with the program's arguments.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace kivo::bench {

inline int RunOffscreen(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace kivo::bench
