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
  QSignalSpy ticks(frm.Timer1, &QTimer::timeout);
  while (ticks.count() < n) {
    if (!ticks.wait(1000)) return -1;
  }
  QCoreApplication::processEvents();  // the last tick's paint
  return frm.Court->TakePaintedPixels();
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
};

QTEST_MAIN(TestCourtWidget)
#include "test_court_widget.moc"
