// The court while an end-of-match message box is open: the ticks go on and repaint it (the
// serve's cleared half-courts get the ball and the paddles back at their served places), and
// nothing moves, since the box is in front.
#include <QtTest>

#include "kivo_app.h"
#include "message_box.h"

class TestResultBox : public QObject {
  Q_OBJECT
 private slots:
  void courtIsRedrawnWhileTheResultBoxIsOpen() {
    KivoProgram p;
    Tfrm& frm = *p.frm;
    kivo::Match& m = frm.match;
    QTRY_VERIFY(frm.Timer1->isActive() && m.Ball);
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);  // single player
    frm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    QTRY_VERIFY(m.SceneBuilt);

    kivo::QtCanvas& court = frm.CourtCanvas();
    const int cw = frm.ClientWidth();
    const int ch = frm.ClientHeight();
    // The served ball's square at the centre, and the right paddle's column at the centre row.
    const auto ballDrawn = [&] { return court.Pixel(cw / 2 - 4, ch / 2 - 4) == kivo::kWhite; };
    const auto paddleCentred = [&] { return court.Pixel(cw - 8, ch / 2) == kivo::kRed; };

    QStringList shown;
    bool clearedWhenShown = false;
    bool redrawn = false;
    kivo::TPoint ballInBox{};
    bool runningInBox = true;
    kivo::SetMessageBoxResponder([&](kivo::BoxKind, const QString& text) {
      shown << text;
      clearedWhenShown = !ballDrawn() && !paddleCentred();
      [&] { QTRY_VERIFY(ballDrawn() && paddleCentred()); }();
      redrawn = ballDrawn() && paddleCentred();
      ballInBox = m.Ball->GetPos();
      runningInBox = m.Ball->Running;
      return false;
    });
    m.WinScore = 1;
    m.MouseUsed = false;
    m.PlayerSide->Pos = 200;  // far from the ball's row: the first ball is the computer's point
    QTest::keyClick(&frm, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    kivo::SetMessageBoxResponder({});

    QCOMPARE(shown, QStringList{"You Lost. Game Over."});
    QVERIFY2(clearedWhenShown, "the serve clears the court before the box opens");
    QVERIFY(redrawn);
    QVERIFY(!runningInBox);
    QCOMPARE(ballInBox,
             (kivo::TPoint{cw / 2 - m.Ball->Bitmap.Width / 2, ch / 2 - m.Ball->Bitmap.Height / 2}));
    QTRY_VERIFY(!frm.isVisible());  // then the window closes, as after every match
  }
};

QTEST_MAIN(TestResultBox)
#include "test_result_box.moc"
