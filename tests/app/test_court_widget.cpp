// The court's screen copy, headless: what the game window's paint events copy while the tick
// runs with the window hidden, shown, minimised and shown again.
#include <QSignalSpy>
#include <QtTest>

#include "kivo_app.h"

namespace {

constexpr std::int64_t kCourt = 640 * 545;

// Lets `n` ticks pass and returns the court pixels the paint events copied meanwhile.
std::int64_t PixelsOverTicks(Tfrm& frm, int n) {
  frm.Court->TakePaintedPixels();
  const std::int64_t until = frm.TicksRun() + n;
  QSignalSpy fired(frm.Timer1, &kivo::TickTimer::timeout);
  while (frm.TicksRun() < until) {
    if (!fired.wait(1000)) return -1;
  }
  QCoreApplication::processEvents();  // the last tick's paint
  return frm.Court->TakePaintedPixels();
}

// Ticks run by each of Timer1's next `events` events.
QList<std::int64_t> TicksPerEvent(Tfrm& frm, int events) {
  QList<std::int64_t> counts;
  std::int64_t before = frm.TicksRun();
  QSignalSpy fired(frm.Timer1, &kivo::TickTimer::timeout);
  while (counts.size() < events && fired.wait(1000)) {
    counts << frm.TicksRun() - before;
    before = frm.TicksRun();
  }
  return counts;
}

}  // namespace

class TestCourtWidget : public QObject {
  Q_OBJECT
 private slots:
  void onlyWhatChangedIsCopiedAndNothingWhileTheWindowIsAway() {
    KivoProgram p;
    p.Form1->show();
    Tfrm& frm = *p.frm;
    QTRY_VERIFY(frm.Timer1->isActive() && frm.match.Ball);

    // The launcher alone: the tick goes on, nothing reaches the screen.
    QCOMPARE(PixelsOverTicks(frm, 20), 0);

    // Shown: the whole court is copied once, then only what the frames change.
    frm.Court->TakePaintedPixels();
    frm.show();
    frm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    std::int64_t shown = 0;
    QTRY_VERIFY((shown += frm.Court->TakePaintedPixels()) >= kCourt);
    // The first tick in front rebuilds the scene (the whole court again) and stops the ball.
    QTRY_VERIFY(frm.match.SceneBuilt);
    frm.StartEnter1Click();
    QTRY_VERIFY(frm.match.Ball->Running);
    const std::int64_t running = PixelsOverTicks(frm, 30);
    QVERIFY2(running > 0 && running < 30 * kCourt / 20, qPrintable(QString::number(running)));

    // Minimised: after at most one copy of the whole court, nothing more.
    frm.showMinimized();
    QTRY_VERIFY(frm.isMinimized());
    PixelsOverTicks(frm, 5);
    QCOMPARE(PixelsOverTicks(frm, 20), 0);

    // Hidden again, then shown: the whole court once more.
    frm.showNormal();
    frm.hide();
    PixelsOverTicks(frm, 5);
    QCOMPARE(PixelsOverTicks(frm, 20), 0);
    frm.show();
    shown = 0;
    QTRY_VERIFY((shown += frm.Court->TakePaintedPixels()) >= kCourt);
  }

  // Hidden, the window's ticks come ten to a wakeup, 100 ms apart; shown, or hidden in a
  // network match that is still on, one every 10 ms.
  void aHiddenWindowTicksInBatches() {
    KivoProgram p;
    p.Form1->show();
    Tfrm& frm = *p.frm;
    QTRY_VERIFY(frm.Timer1->isActive() && frm.match.Ball);
    const QList<std::int64_t> ten(3, Tfrm::kTicksPerBatch);
    const QList<std::int64_t> one(3, 1);

    QCOMPARE(frm.Timer1->interval(), 100);
    QCOMPARE(TicksPerEvent(frm, 3), ten);

    frm.show();
    QCOMPARE(frm.Timer1->interval(), 10);
    QVERIFY(frm.Timer1->isActive());
    QCOMPARE(TicksPerEvent(frm, 3), one);

    frm.showMinimized();
    QCOMPARE(frm.Timer1->interval(), 10);

    frm.showNormal();
    frm.hide();
    QCOMPARE(frm.Timer1->interval(), 100);
    QVERIFY(frm.Timer1->isActive());
    QCOMPARE(TicksPerEvent(frm, 3), ten);

    frm.match.Networked = true;
    frm.match.Link->Connected = true;
    frm.show();
    frm.hide();
    QCOMPARE(frm.Timer1->interval(), 10);
    QCOMPARE(TicksPerEvent(frm, 3), one);
    // The match is over (its close disconnects the link before the window hides), and
    // `Networked` stays set: the hidden window slows down again.
    frm.show();
    frm.match.Link->Connected = false;
    frm.hide();
    QCOMPARE(frm.Timer1->interval(), 100);
    QCOMPARE(TicksPerEvent(frm, 3), ten);
    frm.match.Networked = false;
  }
};

QTEST_MAIN(TestCourtWidget)
#include "test_court_widget.moc"
