/*
 * Turns the expirations of a replaceable clock into the timeout signal. The constructor takes the
 * precise QTimer when MakeSource returns null, so the other methods use source_ without a test.
 * setInterval, start and stop arm or disarm that clock, and Expired decides whether a wakeup is
 * passed on.
 */
#include "tick_timer.h"

#include <QPointer>
#include <QTimer>

namespace kivo {

namespace {

class PreciseQTimer final : public TickTimer::Source {
 public:
  explicit PreciseQTimer(std::function<void()> expired) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, std::move(expired));
  }
  void Arm(int msec) override { timer_.start(msec); }
  void Disarm() override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<TickTimer::Source> TickTimer::MakePreciseQTimer(std::function<void()> expired) {
  return std::make_unique<PreciseQTimer>(std::move(expired));
}

TickTimer::TickTimer(QObject* parent) : QObject(parent) {
  source_ = MakeSource([this] { Expired(); });
  if (source_ == nullptr) {
    source_ = MakePreciseQTimer([this] { Expired(); });
    fallback_ = true;
  }
}

TickTimer::~TickTimer() = default;

void TickTimer::setInterval(int msec) {
  interval_ = msec < 0 ? 0 : msec;
  if (active_) source_->Arm(interval_);
}

void TickTimer::start() {
  active_ = true;
  source_->Arm(interval_);
}

void TickTimer::stop() {
  active_ = false;
  source_->Disarm();
}

void TickTimer::Expired() {
  // Expirations that came while the timer was stopped or its handler was still running are
  // dropped, as a QTimer drops them.
  if (!active_ || firing_) return;
  // A handler may delete this timer during the emit; the QPointer is then null, and firing_ is not
  // written into freed memory.
  const QPointer<TickTimer> self(this);
  firing_ = true;
  emit timeout();
  if (self) firing_ = false;
}

}  // namespace kivo
