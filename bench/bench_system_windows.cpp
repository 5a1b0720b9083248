// (The C library's clock() counts wall time on Windows, not the process's CPU.)
#include <cstdint>

#include "bench_system.h"
#include "win32.h"

namespace kivo::bench {

void UseCourtPlatform() {}

double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                               t.dwLowDateTime) /
           1e7;
  };
  return seconds(kernel) + seconds(user);
}

}  // namespace kivo::bench
