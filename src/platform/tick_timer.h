// The game tick's timer: the part of QTimer's interface the game window uses, on a clock that
// keeps the interval to the microsecond.
//
// The event loop schedules its own timers in whole milliseconds: a 10 ms timer there wakes
// alternately about 9.4 and 10.4 ms apart, so every other frame comes a millisecond late. On
// Linux this timer is a timerfd that the event loop watches: the kernel expires it on the exact
// grid of its start, and the tick follows with only the scheduler's delay. Elsewhere, or if no
// timerfd can be made, it is a precise QTimer. What it buys, measured side by side in a match
// (bench_match, load 7 to 9 on 2 cores): wakeup intervals p50 10.01-10.02 ms against 10.26-10.39
// ms; p99 (18-28 against 18-21 ms) and CPU were within the load's noise.
//
// Like a QTimer, it does not fire again while a handler of its timeout is still running (a
// modal box opened from inside a tick), and expirations missed meanwhile are dropped, not
// queued up.
#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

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
  // True when the kernel timer is in use, not the fallback.
  bool precise() const { return fd_ >= 0; }

 public slots:
  // Starts, or starts again from now.
  void start();
  void stop();

 signals:
  void timeout();

 private:
  void Arm(bool on);
  void Expired();
  void Fire();

  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer fallback_;
  int interval_ = 0;
  bool active_ = false;
  bool firing_ = false;
};

}  // namespace kivo
