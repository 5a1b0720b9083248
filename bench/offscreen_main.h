// A benchmark program's main: the court's Qt platform (bench_system.h) and application object,
// then Google Benchmark with the program's arguments.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "bench_system.h"

namespace kivo::bench {

inline int RunOffscreen(int argc, char** argv) {
  UseCourtPlatform();
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace kivo::bench
