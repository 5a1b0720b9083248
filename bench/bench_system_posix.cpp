/*
 * Sets up benchmarks through an environment variable and measures them with a POSIX clock.
 */
#include <QByteArray>
#include <ctime>

#include "bench_system.h"

namespace kivo::bench {

// Overwrites any platform the caller's environment already names.
void UseCourtPlatform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  // For example, 2 s and 500000000 ns give 2.5.
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace kivo::bench
