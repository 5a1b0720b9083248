// What the benchmarks need of the system they run on, one file per system
// (bench_system_posix.cpp, bench_system_windows.cpp), chosen in bench/CMakeLists.txt.
#pragma once

namespace kivo::bench {

// Chooses the Qt platform of a benchmark that draws the court; call it before the application
// object exists. Linux: Qt's offscreen platform. Windows keeps its own: its offscreen one
// finds no fonts but those in QT_QPA_FONTDIR, and the court's text would measure otherwise
// than in the game.
void UseCourtPlatform();

// CPU time the whole process has used so far, in seconds (user and system, every thread).
double ProcessCpuSeconds();

}  // namespace kivo::bench
