#include "tick_timer.h"

#include <QPointer>
#include <QSocketNotifier>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kivo {

TickTimer::TickTimer(QObject* parent) : QObject(parent) {
#ifdef Q_OS_LINUX
  fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ >= 0) {
    notifier_ = new QSocketNotifier(static_cast<qintptr>(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TickTimer::Expired);
    return;
  }
#endif
  fallback_.setTimerType(Qt::PreciseTimer);
  connect(&fallback_, &QTimer::timeout, this, &TickTimer::Fire);
}

TickTimer::~TickTimer() {
#ifdef Q_OS_LINUX
  if (fd_ >= 0) {
    delete notifier_;
    ::close(fd_);
  }
#endif
}

void TickTimer::setInterval(int msec) {
  interval_ = msec < 0 ? 0 : msec;
  fallback_.setInterval(interval_);
  if (active_) Arm(true);
}

void TickTimer::start() {
  active_ = true;
  Arm(true);
}

void TickTimer::stop() {
  active_ = false;
  Arm(false);
}

void TickTimer::Arm(bool on) {
  if (fd_ < 0) {
    if (on) {
      fallback_.start();
    } else {
      fallback_.stop();
    }
    return;
  }
#ifdef Q_OS_LINUX
  itimerspec spec{};
  if (on) {
    // An interval of 0 fires as often as the event loop turns, as a QTimer's would; the
    // kernel needs a period above zero for that.
    const std::int64_t ns = interval_ > 0 ? std::int64_t{interval_} * 1'000'000 : 1;
    spec.it_interval.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    spec.it_interval.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    spec.it_value = spec.it_interval;
  }
  timerfd_settime(fd_, 0, &spec, nullptr);
  // Drop an expiration already waiting from before, so a restart counts from now.
  std::uint64_t count = 0;
  while (::read(fd_, &count, sizeof count) > 0) {
  }
#endif
}

void TickTimer::Expired() {
#ifdef Q_OS_LINUX
  std::uint64_t count = 0;
  if (::read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return;
#endif
  // Expirations that came while the timer was stopped or its handler was still running are
  // dropped, as a QTimer drops them.
  if (!active_ || firing_) return;
  Fire();
}

void TickTimer::Fire() {
  const QPointer<TickTimer> self(this);
  firing_ = true;
  emit timeout();
  if (self) firing_ = false;
}

}  // namespace kivo
