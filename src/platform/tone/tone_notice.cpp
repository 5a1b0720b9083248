/*
 * Prints the first reason through call_once, so simultaneous callers produce one line and later
 * reasons are dropped.
 */
#include "tone_notice.h"

#include <cstdio>
#include <mutex>

namespace kivo {

void ReportNoSound(const QString& reason) {
  static std::once_flag once;
  std::call_once(once, [&reason] {
    std::fprintf(stderr, "Kivo: %s; the game plays without sound.\n", qPrintable(reason));
    std::fflush(stderr);
  });
}

}  // namespace kivo
