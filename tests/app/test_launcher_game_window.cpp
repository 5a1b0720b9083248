// The launcher and the game window as a person uses them, headless: real windows, real timers
// and Qt Test input; message boxes are answered through the box responder.
#include <QMenuBar>
#include <QtTest>

#include "kivo_app.h"
#include "kivo_application.h"
#include "kivo_networking.h"
#include "message_box.h"

using namespace kivo;

namespace {

struct Boxes {
  QStringList texts;
  bool answer = false;
  Boxes() {
    SetMessageBoxResponder([this](BoxKind, const QString& text) {
      texts << text;
      return answer;
    });
  }
  ~Boxes() { SetMessageBoxResponder({}); }
};

// Waits until the scene timer has built the scene and started the tick.
void WaitForTick(Tfrm& frm) { QTRY_VERIFY(frm.Timer1->isActive() && frm.match.Ball); }

void Activate(QWidget& w) {
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
}

}  // namespace

class TestWindows : public QObject {
  Q_OBJECT
 private slots:
  void programStartsWithTheLauncherAndATickingHiddenGameWindow() {
    KivoProgram p;
    p.Form1->show();
    WaitForTick(*p.frm);
    QVERIFY(!p.frm->isVisible());
    QVERIFY(!p.Form17->isVisible());
    QCOMPARE(p.frm->match.WinScore, 5);
    QCOMPARE(p.frm->match.KeyP1Up, 38);
    QCOMPARE(p.frm->match.KeyP2Down, 83);
    QVERIFY(p.frm->match.SoundOn);
    QCOMPARE(p.frm->windowTitle(), QString("Kivo"));
    QCOMPARE(p.Form1->windowTitle(), QString("Kivo"));
    QVERIFY(p.Form1->Label1->text().startsWith("Current IP Address: "));
    QVERIFY(p.Form1->RadioButton2->isChecked());
    QVERIFY(!p.Form1->Button3->isEnabled());
    // The menu: the seven items side by side, in order, and Kivo's "Replays" after them.
    QStringList captions;
    for (QAction* a : p.frm->menuBar()->actions()) captions << a->text();
    QCOMPARE(captions, (QStringList{"Save Game", "Load Game", "Pause (p)", "Start (Enter)",
                                    "Settings", "Sound Off", "About", "Replays"}));
    QCOMPARE(p.frm->ClientWidth(), 640);
    QCOMPARE(p.frm->ClientHeight(), 545);
  }

  // Showing the game window starts the scene timer again only when the tick is off and no
  // countdown is on.
  void showingTheGameWindowRestartsAStoppedTick() {
    KivoProgram p;
    WaitForTick(*p.frm);
    Tfrm& frm = *p.frm;
    const std::shared_ptr<TBall> first = frm.match.Ball;  // kept, so no new ball reuses it
    frm.show();
    QVERIFY(!frm.Timer2->isActive());
    QCOMPARE(frm.match.Ball, first);
    frm.hide();
    frm.Timer1->stop();
    frm.match.CountingDown = true;
    frm.show();
    QVERIFY(!frm.Timer2->isActive());
    frm.hide();
    frm.match.CountingDown = false;
    frm.show();
    WaitForTick(frm);
    QVERIFY(frm.match.Ball != first);  // the scene was built again
    QVERIFY(!frm.Timer2->isActive());
    frm.match.GameOver = true;
    frm.close();
  }

  // The game window is sized while it is created; showing it the first time is no resize (a
  // network host would otherwise send its unchanged size to its client).
  void firstShowIsNoResize() {
    KivoProgram p;
    WaitForTick(*p.frm);
    Match& m = p.frm->match;
    m.Networked = true;
    p.Form1->Link->IsHost = true;
    m.Ball->X = 7;
    p.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.frm.get()));
    QVERIFY(!p.Form1->Link->ResizePending);
    QCOMPARE(m.Ball->X, 7);
    QCOMPARE(p.frm->Label1->geometry(), p.frm->Court->rect());
    p.frm->SetClientSize(600, 500);  // a real resize still counts
    QTRY_VERIFY(p.Form1->Link->ResizePending);
    p.Form1->Link->IsHost = false;
    m.Networked = false;
    m.GameOver = true;
    p.frm->close();
  }

  // While a network match runs, the link's round trip and jitter show small in the menu
  // bar's right-hand corner, about once a second; the court and the menu stay as they are.
  void linkShowsInTheMenuBarCorner() {
    KivoProgram p;
    WaitForTick(*p.frm);
    Tfrm& frm = *p.frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QVERIFY(!frm.LinkLabel->isVisible());
    const QSize court = frm.Court->size();
    Match& m = frm.match;
    TKivoSocket& link = *p.Form1->Link;
    m.Networked = true;
    link.Connected = true;
    for (int n = 0; n < 3; ++n) {  // three round trips of 50 ms
      link.Playout.Sent(n * 10000);
      KivoDataPacket reply;
      reply.Cmd = Command::Data;
      link.Playout.Received(reply, n * 10000 + 50000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(frm.LinkLabel->isVisible(), 3000);
    QCOMPARE(frm.LinkLabel->text(), QString("RTT 50 ms, jitter 0 ms"));
    QCOMPARE(frm.Court->size(), court);
    const QRect label(frm.LinkLabel->mapTo(&frm, QPoint(0, 0)), frm.LinkLabel->size());
    QVERIFY(!label.intersects(frm.Court->geometry()));
    QStringList captions;
    for (QAction* a : frm.menuBar()->actions()) captions << a->text();
    // The seven commands and "Replays".
    QCOMPARE(captions.size(), 8);
    link.Connected = false;  // the match is over: the figures go
    QTRY_VERIFY_WITH_TIMEOUT(!frm.LinkLabel->isVisible(), 3000);
    QCOMPARE(frm.Court->size(), court);
    m.Networked = false;
    m.GameOver = true;
    frm.close();
  }

  void launcherLayoutKeepsPositionsAndWholeCaptions() {
    KivoProgram p;
    TForm1& f = *p.Form1;
    QCOMPARE(f.Button1->pos(), QPoint(8, 8));
    QCOMPARE(f.Button2->pos(), QPoint(8, 71));
    QCOMPARE(f.Button3->pos(), QPoint(8, 112));
    // The address box (Edit1 is its line edit) keeps the address field's place.
    QCOMPARE(f.AddressBox->geometry(), QRect(8, 151, 145, 21));
    QCOMPARE(f.RadioButton1->pos(), QPoint(8, 48));
    QVERIFY(f.width() >= 268 && f.height() >= 190);
    const QList<QAbstractButton*> buttons{f.Button1,      f.Button2,      f.Button3,
                                          f.Button4,      f.RadioButton1, f.RadioButton2,
                                          f.RadioButton3, f.RadioButton4};
    for (QAbstractButton* b : buttons) {
      QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
      QVERIFY(f.rect().contains(b->geometry()));
    }
    for (int i = 0; i + 1 < 4; ++i) {
      QRadioButton* row[] = {f.RadioButton1, f.RadioButton2, f.RadioButton3, f.RadioButton4};
      QVERIFY(row[i]->geometry().right() < row[i + 1]->geometry().left());
    }
  }

  void difficultyFromTheRadioButtons_data() {
    QTest::addColumn<int>("checked");  // -1: none
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<int>("ballSpeed");
    QTest::addColumn<bool>("trailOn");
    QTest::newRow("Timid") << 0 << 0 << 65 << true;
    QTest::newRow("Normal") << 1 << 1 << 75 << true;
    QTest::newRow("Heroic") << 2 << 2 << 100 << true;
    QTest::newRow("Legendary turns the trail off") << 3 << 3 << 140 << false;
    QTest::newRow("none selected is Normal") << -1 << 1 << 75 << true;
  }
  void difficultyFromTheRadioButtons() {
    QFETCH(int, checked);
    QFETCH(int, difficulty);
    QFETCH(int, ballSpeed);
    QFETCH(bool, trailOn);
    KivoProgram p;
    WaitForTick(*p.frm);
    QRadioButton* row[] = {p.Form1->RadioButton1, p.Form1->RadioButton2, p.Form1->RadioButton3,
                           p.Form1->RadioButton4};
    for (QRadioButton* r : row) r->setAutoExclusive(false), r->setChecked(false);
    if (checked >= 0) row[checked]->setChecked(true);
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    Match& m = p.frm->match;
    QCOMPARE(int(m.Difficulty), difficulty);
    QCOMPARE(m.BallSpeed, ballSpeed);
    QCOMPARE(m.Ball->Speed, double(ballSpeed));
    QCOMPARE(m.TrailOn, trailOn);
    QVERIFY(p.frm->isVisible());
    p.frm->match.GameOver = true;  // leave without the question
    p.frm->close();
  }

  void singlePlayerStart() {
    KivoProgram p;
    WaitForTick(*p.frm);
    Match& m = p.frm->match;
    m.Networked = true;  // left over from a network attempt: a local start clears it
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    QVERIFY(!m.TwoPlayer);
    QVERIFY(!m.Networked);
    QVERIFY(m.MouseUsed);
    QCOMPARE(int(m.MousePlayer), 1);
    QVERIFY(!m.GameOver);
    QVERIFY(m.Ball->Running);  // the first match of the run starts at once
    QVERIFY(p.Form1->GamePlayed);
    QVERIFY(p.Form17->RadioButton1->isChecked());
    QVERIFY(!p.Form17->RadioButton2->isEnabled());
    QVERIFY(!p.Form17->RadioButton3->isChecked());
    // A second start leaves the ball stopped until the player starts it.
    m.GameOver = true;
    p.frm->close();
    QVERIFY(!p.frm->isVisible());
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    QVERIFY(!m.Ball->Running);
    QCOMPARE(m.Ball->Speed, 75.0);
    m.GameOver = true;
    p.frm->close();
  }

  void twoPlayerStart() {
    KivoProgram p;
    WaitForTick(*p.frm);
    Match& m = p.frm->match;
    m.TrailOn = false;
    QTest::mouseClick(p.Form1->Button2, Qt::LeftButton);
    QVERIFY(m.TwoPlayer);
    QVERIFY(!m.MouseUsed);
    QCOMPARE(int(m.MousePlayer), 0);
    QVERIFY(!m.TrailOn);  // left unchanged
    QVERIFY(p.Form17->RadioButton3->isChecked());
    QVERIFY(p.Form17->RadioButton2->isEnabled());
    QVERIFY(p.frm->isVisible());
    m.GameOver = true;
    p.frm->close();
  }

  // Keys held in the active game window move the paddles at the next ticks; releasing the
  // focus releases them.
  void keysMoveThePaddlesThroughTheTick() {
    KivoProgram p;
    p.Form1->show();
    WaitForTick(*p.frm);
    QTest::mouseClick(p.Form1->Button2, Qt::LeftButton);  // two players, no mouse
    Activate(*p.frm);
    Match& m = p.frm->match;
    QTRY_VERIFY(m.SceneBuilt);  // the first running tick rebuilds the scene and stops the ball
    QTest::keyClick(p.frm.get(), Qt::Key_Return);
    QVERIFY(m.Ball->Running);
    m.MouseUsed = false;
    m.Ball->Speed = 0;  // no point is scored (and no paddle recentred) while the keys are held
    QTest::keyPress(p.frm.get(), Qt::Key_W);
    QTest::keyPress(p.frm.get(), Qt::Key_Down);
    QTRY_VERIFY(m.AISide->Pos <= -30 && m.PlayerSide->Pos >= 30);
    QTest::keyRelease(p.frm.get(), Qt::Key_W);
    QTest::keyRelease(p.frm.get(), Qt::Key_Down);
    const int left = m.AISide->Pos;
    QTest::qWait(50);
    QCOMPARE(m.AISide->Pos, left);
    m.GameOver = true;
    p.frm->close();
  }

  void pauseKeysAndClicks() {
    KivoProgram p;
    WaitForTick(*p.frm);
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    Activate(*p.frm);
    Match& m = p.frm->match;
    QTest::keyClick(p.frm.get(), Qt::Key_P);
    QVERIFY(!m.Ball->Running);
    QCOMPARE(p.frm->Pausep1->text(), QString("Resume (p)"));
    QTest::keyClick(p.frm.get(), 'p');
    QVERIFY(m.Ball->Running);
    QCOMPARE(p.frm->Pausep1->text(), QString("Pause (p)"));
    QTest::mouseClick(p.frm->Court, Qt::RightButton, {}, QPoint(300, 300));
    QVERIFY(!m.Ball->Running);
    QCOMPARE(p.frm->Pausep1->text(), QString("Pause (p)"));
    QTest::mouseClick(p.frm->Court, Qt::LeftButton, {}, QPoint(300, 300));
    QVERIFY(m.Ball->Running);
    p.frm->Pausep1->trigger();
    QVERIFY(!m.Ball->Running);
    p.frm->StartEnter1->trigger();
    QVERIFY(m.Ball->Running);
    p.frm->About2->trigger();
    QCOMPARE(p.frm->About2->text(), QString("Sound On"));
    QVERIFY(!m.SoundOn);
    // Settings pauses and shows the settings window; closing it does not resume.
    p.frm->ABout1->trigger();
    QVERIFY(!m.Ball->Running);
    QVERIFY(p.Form17->isVisible());
    QCOMPARE(p.frm->Pausep1->text(), QString("Resume (p)"));
    p.Form17->close();
    QVERIFY(!m.Ball->Running);
    m.GameOver = true;
    p.frm->close();
  }

  // While the countdown label covers the court, clicks land on the label and not on the court,
  // and only a typed character (not an arrow or a modifier) counts as a key press.
  void countdownLabelTakesClicksAndOnlyTypedCharactersStop() {
    KivoProgram p;
    WaitForTick(*p.frm);
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    Activate(*p.frm);
    Match& m = p.frm->match;
    p.frm->Label1->show();
    QCOMPARE(p.frm->Label1->geometry(), p.frm->Court->rect());
    const QPoint middle(300, 300);
    for (bool running : {false, true}) {
      m.Ball->Running = running;
      QTest::mouseClick(p.frm->Label1, Qt::LeftButton, {}, middle);
      QTest::mouseClick(p.frm->Label1, Qt::RightButton, {}, middle);
      QCOMPARE(m.Ball->Running, running);
    }
    m.Ball->Running = true;
    QTest::keyClick(p.frm.get(), Qt::Key_Up);
    QTest::keyClick(p.frm.get(), Qt::Key_Shift);
    QVERIFY(m.Ball->Running);
    QTest::keyClick(p.frm.get(), Qt::Key_X);
    QVERIFY(!m.Ball->Running);
    // A character outside ASCII is typed like any other.
    m.Ball->Running = true;
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
    QApplication::sendEvent(p.frm.get(), &typed);
    QVERIFY(!m.Ball->Running);
    p.frm->Label1->hide();
    m.GameOver = true;
    p.frm->close();
  }

  void aboutAndQuitQuestionThroughTheBoxes() {
    KivoProgram p;
    WaitForTick(*p.frm);
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    Match& m = p.frm->match;
    Boxes boxes;
    p.frm->About3->trigger();
    QVERIFY(boxes.texts.at(0).startsWith("Kivo V5.2\r"));
    QVERIFY(m.Ball->Running);
    // No: the window stays and the match runs, even if it was paused.
    m.Ball->Running = false;
    m.PlayerSide->Score = 2;
    boxes.answer = false;
    p.frm->close();
    QCOMPARE(boxes.texts.last(), QString("Are you sure you want to quit to the main menu?"));
    QVERIFY(p.frm->isVisible());
    QVERIFY(m.Ball->Running);
    // Yes: back to the launcher with both scores cleared.
    boxes.answer = true;
    p.frm->close();
    QVERIFY(!p.frm->isVisible());
    QCOMPARE(m.PlayerSide->Score, 0);
  }

  // A whole single-player match lost on the real timers: the win message, then the window
  // closes by itself without the question.
  void aMatchEndsWithItsMessageAndClosesTheWindow() {
    KivoProgram p;
    WaitForTick(*p.frm);
    Match& m = p.frm->match;
    m.WinScore = 1;
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    Activate(*p.frm);
    Boxes boxes;
    QTRY_VERIFY(m.SceneBuilt);
    m.WinScore = 1;
    m.MouseUsed = false;
    m.PlayerSide->Pos = 200;  // far from the ball's row: the first ball is a point
    QTest::keyClick(p.frm.get(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!p.frm->isVisible(), 10000);
    QCOMPARE(boxes.texts, QStringList{"You Lost. Game Over."});
    QVERIFY(m.GameOver);
    QCOMPARE(m.AISide->Score, 0);
  }

  void editBoxPlaceholderIsCleared() {
    KivoProgram p;
    p.Form1->Edit1->setText("<IP Address>");
    QTest::mouseClick(p.Form1->Edit1, Qt::LeftButton);
    QCOMPARE(p.Form1->Edit1->text(), QString());
    p.Form1->Edit1->setText("10.0.0.1");
    QTest::mouseClick(p.Form1->Edit1, Qt::LeftButton);
    QCOMPARE(p.Form1->Edit1->text(), QString("10.0.0.1"));
  }

  void resizingTheGameWindowKeepsTheCourtWhole_data() {
    QTest::addColumn<QSize>("client");
    QTest::newRow("1 x 1") << QSize(1, 1);
    QTest::newRow("under 100 rows") << QSize(300, 60);
    QTest::newRow("4000 x 3000") << QSize(4000, 3000);
  }
  void resizingTheGameWindowKeepsTheCourtWhole() {
    QFETCH(QSize, client);
    Boxes boxes;  // a point may end the match on a tiny court
    KivoProgram p;
    WaitForTick(*p.frm);
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    p.frm->SetClientSize(client.width(), client.height());
    Match& m = p.frm->match;
    for (int i = 0; i < 20; ++i) {
      m.Ball->Running = true;
      p.frm->Timer1Timer();
    }
    QCOMPARE(p.frm->CourtCanvas().Image().size(), p.frm->Court->size());
    m.GameOver = true;
    p.frm->close();
  }
};

int main(int argc, char** argv) {
  KivoApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  TestWindows t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_launcher_game_window.moc"
