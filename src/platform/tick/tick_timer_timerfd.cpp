// The tick's clock on Linux: a timerfd, which the kernel expires on the exact grid of its start,
// watched by the event loop.
#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>

#include "tick_timer.h"

namespace kivo {

namespace {

class KernelTimer final : public TickTimer::Source {
 public:
  // Takes a timerfd made by the caller; closes it when done.
  KernelTimer(int fd, std::function<void()> expired)
      : fd_(fd), notifier_(static_cast<qintptr>(fd), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this, expired = std::move(expired)] {
      std::uint64_t count = 0;
      if (::read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
        expired();
      }
    });
  }
  ~KernelTimer() override {
    notifier_.setEnabled(false);
    ::close(fd_);
  }
  KernelTimer(const KernelTimer&) = delete;
  KernelTimer& operator=(const KernelTimer&) = delete;

  void Arm(int msec) override {
    // An interval of 0 fires as often as the event loop turns, as a QTimer's would; the kernel
    // needs a period above zero for that.
    const std::int64_t ns = msec > 0 ? std::int64_t{msec} * 1'000'000 : 1;
    itimerspec spec{};
    spec.it_interval.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    spec.it_interval.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    spec.it_value = spec.it_interval;
    Set(spec);
  }
  void Disarm() override { Set(itimerspec{}); }

 private:
  void Set(const itimerspec& spec) {
    timerfd_settime(fd_, 0, &spec, nullptr);
    // Drop an expiration already waiting from before, so a restart counts from now.
    std::uint64_t count = 0;
    while (::read(fd_, &count, sizeof count) > 0) {
    }
  }

  int fd_;
  QSocketNotifier notifier_;
};

}  // namespace

std::unique_ptr<TickTimer::Source> TickTimer::MakeSource(std::function<void()> expired) {
  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<KernelTimer>(fd, std::move(expired));
}

}  // namespace kivo
