// The tick's clock where no kernel timer is built in: a precise QTimer.
#include "tick_timer.h"

namespace kivo {

std::unique_ptr<TickTimer::Source> TickTimer::MakeSource(std::function<void()> expired) {
  return MakePreciseQTimer(std::move(expired));
}

}  // namespace kivo
