// The game tick's timer: the part of QTimer's interface the game window uses, on a clock that
// keeps the interval to the microsecond.
//
// The event loop schedules its own timers in whole milliseconds: a 10 ms timer there wakes
// alternately about 9.4 and 10.4 ms apart, so every other frame comes a millisecond late. The
// clock that wakes the tick is the build's choice, one file each: on Linux a timerfd that the
// event loop watches (tick_timer_timerfd.cpp): the kernel expires it on the exact grid of its
// start, and the tick follows with only the scheduler's delay. Elsewhere a precise QTimer
// (tick_timer_qtimer.cpp), which also stands in where the kernel timer cannot be had. What it buys,
// measured side by side in a match (bench_match, load 7 to 9 on 2 cores): wakeup intervals
// p50 10.01-10.02 ms against 10.26-10.39 ms; p99 (18-28 against 18-21 ms) and CPU were within the
// load's noise.
//
// Like a QTimer, it does not fire again while a handler of its timeout is still running (a
// modal box opened from inside a tick), and expirations missed meanwhile are dropped, not
// queued up.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace kivo {

class TickTimer : public QObject {
  Q_OBJECT
 public:
  explicit TickTimer(QObject* parent = nullptr);
  ~TickTimer() override;
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;

  // A new interval; an active timer starts again with it.
  void setInterval(int msec);
  int interval() const { return interval_; }
  bool isActive() const { return active_; }
  // True when the build's clock could not be had and a precise QTimer stands in for it.
  bool fallback() const { return fallback_; }

  // A clock that wakes the tick: calls `expired` on the GUI thread at each expiration of the
  // interval it is armed with (expirations it could not report in time come as one call).
  class Source {
   public:
    virtual ~Source() = default;
    virtual void Arm(int msec) = 0;
    virtual void Disarm() = 0;
  };
  // The build's clock (one file per mechanism); null when it cannot be had here.
  static std::unique_ptr<Source> MakeSource(std::function<void()> expired);
  // The precise QTimer, the clock wherever nothing better is built or can be had.
  static std::unique_ptr<Source> MakePreciseQTimer(std::function<void()> expired);

 public slots:
  // Starts, or starts again from now.
  void start();
  void stop();

 signals:
  void timeout();

 private:
  void Expired();

  std::unique_ptr<Source> source_;
  bool fallback_ = false;
  int interval_ = 0;
  bool active_ = false;
  bool firing_ = false;
};

}  // namespace kivo
