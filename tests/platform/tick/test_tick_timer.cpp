// The game tick's timer keeps a QTimer's contract where the game relies on it: no second
// timeout while a handler of the first still runs (a modal box inside a tick), nothing after
// stop() even for expirations already due, and a restart with a new interval.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include "tick_timer.h"

using kivo::TickTimer;

class TestTickTimer : public QObject {
  Q_OBJECT
 private slots:
  // The build's own clock serves (the kernel timer on Linux), not the stand-in.
  void usesTheBuildsClock() {
    TickTimer timer;
    QVERIFY(!timer.fallback());
  }

  void doesNotFireAgainWhileAHandlerRuns() {
    TickTimer timer;
    timer.setInterval(1);
    int calls = 0;
    int callsInside = 0;
    connect(&timer, &TickTimer::timeout, this, [&] {
      ++calls;
      if (calls != 1) return;
      // Expirations come and go while this nested loop runs for 50 ms; none may re-enter.
      QEventLoop nested;
      QTimer::singleShot(50, &nested, &QEventLoop::quit);
      nested.exec();
      callsInside = calls;
    });
    timer.start();
    QTRY_VERIFY(calls >= 3);  // and it goes on afterwards
    QCOMPARE(callsInside, 1);
  }

  void stopDropsExpirationsAlreadyDue() {
    TickTimer timer;
    timer.setInterval(1);
    QSignalSpy fired(&timer, &TickTimer::timeout);
    timer.start();
    QThread::msleep(20);  // several expirations wait, unread
    timer.stop();
    QVERIFY(!timer.isActive());
    QTest::qWait(30);
    QCOMPARE(fired.count(), 0);
  }

  void aNewIntervalRestartsAnActiveTimer() {
    TickTimer timer;
    timer.setInterval(1000);
    QSignalSpy fired(&timer, &TickTimer::timeout);
    timer.start();
    timer.setInterval(5);
    QCOMPARE(timer.interval(), 5);
    QVERIFY(timer.isActive());
    QVERIFY(fired.wait(500));  // long before the first interval would have ended

    timer.stop();
    timer.setInterval(5);
    QVERIFY(!timer.isActive());  // a new interval does not start a stopped timer
    fired.clear();
    QTest::qWait(30);
    QCOMPARE(fired.count(), 0);
  }
};

QTEST_MAIN(TestTickTimer)
#include "test_tick_timer.moc"
