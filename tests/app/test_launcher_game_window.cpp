// The launcher and the game window as a person uses them, headless: real windows, real timers
// and Qt Test input; message boxes are answered through the box responder.
#include <QMenuBar>
#include <QToolButton>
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
    // The menu: seven items side by side, in order.
    QStringList captions;
    for (QAction* a : p.frm->menuBar()->actions()) captions << MenuCaption(a);
    QCOMPARE(captions, (QStringList{"Save Game", "Load Game", "Pause (p)", "Start (Enter)",
                                    "Settings", "Sound Off", "About"}));
    QCOMPARE(p.frm->ClientWidth(), 640);
    QCOMPARE(p.frm->ClientHeight(), 545);
  }

  // The game's own start: the launcher alone until its first paint, then the whole program;
  // a key or a click that comes before the paint finds the whole program already.
  void startMakesTheRestAfterTheFirstPaint() {
    {
      KivoProgram p(EnvironmentKivoOptions(), KivoProgram::Start::AfterFirstPaint);
      QVERIFY(!p.Standing());
      QVERIFY(p.frm == nullptr && p.Form17 == nullptr && p.Tones == nullptr);
      p.Form1->show();
      QVERIFY(QTest::qWaitForWindowExposed(p.Form1.get()));
      QTRY_VERIFY(p.Standing());
      QCOMPARE(p.Form1->frm, p.frm.get());
      QCOMPARE(p.frm->match.Tones, p.Tones.get());
      WaitForTick(*p.frm);
    }
    {
      KivoProgram p(EnvironmentKivoOptions(), KivoProgram::Start::AfterFirstPaint);
      QVERIFY(!p.Standing());
      QTest::keyClick(p.Form1->Button1, Qt::Key_Space);  // never shown, never painted
      QVERIFY(p.Standing());
      QVERIFY(p.frm->isVisible());  // the press reached the button: a match started
      p.frm->match.GameOver = true;
      p.frm->close();
    }
    {
      // Ended before it stood: nothing more is made.
      KivoProgram p(EnvironmentKivoOptions(), KivoProgram::Start::AfterFirstPaint);
      p.EndInOrder();
      p.Complete();
      QVERIFY(!p.Standing());
    }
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
  // bar right of its commands, about once a second; the court and the menu stay as they are.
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
    QCOMPARE(frm.LinkText(), QString("RTT 50 ms, jitter 0 ms"));
    QVERIFY(frm.LinkText().endsWith(frm.LinkLabel->text()));
    QCOMPARE(frm.Court->size(), court);
    const QRect label(frm.LinkLabel->mapTo(&frm, QPoint(0, 0)), frm.LinkLabel->size());
    QVERIFY(!label.intersects(frm.Court->geometry()));
    QStringList captions;
    for (QAction* a : frm.menuBar()->actions()) captions << MenuCaption(a);
    QCOMPARE(captions.size(), 7);
    link.Connected = false;  // the match is over: the figures go
    QTRY_VERIFY_WITH_TIMEOUT(!frm.LinkLabel->isVisible(), 3000);
    QCOMPARE(frm.Court->size(), court);
    m.Networked = false;
    m.GameOver = true;
    frm.close();
  }

  // The longest figures (four-digit times and "slow link") on a host-sized window and on the
  // smallest court: the bar holds the same commands as without them, and the figures never
  // cover one; where they do not fit whole, "slow link" is what stays.
  void linkFiguresNeverPushACommandOut_data() {
    QTest::addColumn<int>("courtWidth");
    QTest::newRow("640") << 640;
    QTest::newRow("narrowest") << int(Tfrm::kMinClientWidth);
  }
  void linkFiguresNeverPushACommandOut() {
    QFETCH(int, courtWidth);
    KivoProgram p;
    WaitForTick(*p.frm);
    Tfrm& frm = *p.frm;
    frm.SetClientSize(courtWidth, 300);
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QMenuBar* bar = frm.menuBar();
    const auto inBar = [bar] {
      QList<QRect> places;
      for (QAction* a : bar->actions()) {
        const QRect r = bar->actionGeometry(a);
        places << (bar->rect().contains(r) ? r : QRect());
      }
      return places;
    };
    QApplication::processEvents();
    const QList<QRect> without = inBar();
    QVERIFY(courtWidth != 640 || !without.contains(QRect()));  // at 640 all seven fit

    LinkFigures longest;
    longest.Measured = longest.HasRtt = longest.Slow = true;
    longest.RttMs = longest.JitterMs = 9999;
    const QString full = QString::fromStdString(LinkCaption(longest));
    for (const QString& caption : {QString("Pause (p)"), QString("Resume (p)")}) {
      frm.ShowLinkText(full);
      if (MenuCaption(frm.Pausep1) != caption) frm.Pausep1->trigger();  // a caption that grows
      QApplication::processEvents();
      QCOMPARE(frm.LinkText(), full);
      const QList<QRect> with = inBar();
      if (caption == "Pause (p)") QCOMPARE(with, without);
      QVERIFY(!with.contains(QRect()) || courtWidth != 640);
      if (courtWidth == 640) {
        QVERIFY(frm.LinkLabel->isVisible());
        QVERIFY2(frm.LinkLabel->text().endsWith("slow link"), qPrintable(frm.LinkLabel->text()));
        QVERIFY(full.endsWith(frm.LinkLabel->text()));
      }
      if (frm.LinkLabel->isVisible()) {
        QVERIFY(bar->rect().contains(frm.LinkLabel->geometry()));
        for (const QRect& r : with) QVERIFY(!frm.LinkLabel->geometry().intersects(r));
        // Shortened, the whole text is a hover away.
        if (frm.LinkLabel->text() != full) QCOMPARE(frm.LinkLabel->toolTip(), full);
      }
    }
    frm.ShowLinkText(QString());
    QVERIFY(!frm.LinkLabel->isVisible());
    frm.match.GameOver = true;
    frm.close();
  }

  // Every command by keys alone: Alt with the caption's underlined letter, the usual shortcuts,
  // and F10 then arrows and Enter.
  void menuCommandsFromTheKeyboard() {
    KivoProgram p;
    WaitForTick(*p.frm);
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    Tfrm& frm = *p.frm;
    Activate(frm);
    Match& m = frm.match;
    Boxes boxes;
    QVERIFY(m.Ball->Running);
    QTest::keyClick(&frm, Qt::Key_P, Qt::AltModifier);
    QVERIFY(!m.Ball->Running);
    QCOMPARE(MenuCaption(frm.Pausep1), QString("Resume (p)"));
    QTest::keyClick(&frm, Qt::Key_R, Qt::AltModifier);
    QVERIFY(m.Ball->Running);
    QCOMPARE(MenuCaption(frm.Pausep1), QString("Pause (p)"));
    QTest::keyClick(&frm, Qt::Key_O, Qt::AltModifier);
    QVERIFY(!m.SoundOn);
    QCOMPARE(MenuCaption(frm.About2), QString("Sound On"));
    QTest::keyClick(&frm, Qt::Key_O, Qt::AltModifier);
    QVERIFY(m.SoundOn);
    QTest::keyClick(&frm, Qt::Key_F1);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.at(0).startsWith("Kivo V5.2\r"));
    QTest::keyClick(&frm, Qt::Key_E, Qt::AltModifier);
    QVERIFY(p.Form17->isVisible());
    QVERIFY(!m.Ball->Running);
    p.Form17->hide();
    Activate(frm);
    QTest::keyClick(&frm, Qt::Key_T, Qt::AltModifier);
    QVERIFY(m.Ball->Running);
    // F10: the first command lit; two to the right is the pause item, Enter runs it.
    QMenuBar* bar = frm.menuBar();
    QTest::keyClick(&frm, Qt::Key_F10);
    QCOMPARE(bar->activeAction(), frm.SaveGame1);
    QTest::keyClick(&frm, Qt::Key_Left);  // round to the last
    QCOMPARE(bar->activeAction(), frm.About3);
    QTest::keyClick(&frm, Qt::Key_Right);
    QTest::keyClick(&frm, Qt::Key_Right);
    QTest::keyClick(&frm, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), frm.Pausep1);
    QTest::keyClick(&frm, Qt::Key_Return);  // runs the item; not the court's Enter
    QVERIFY(!m.Ball->Running);
    QCOMPARE(MenuCaption(frm.Pausep1), QString("Resume (p)"));
    // Out of the bar, keys reach the court again: P resumes.
    QVERIFY(!frm.MenuBarHasKeys());
    QVERIFY(bar->activeAction() == nullptr);
    QTest::keyClick(&frm, Qt::Key_P);
    QVERIFY(m.Ball->Running);
    // In the bar a letter alone runs its item, and no letter reaches the court.
    QTest::keyClick(&frm, Qt::Key_F10);
    QTest::keyClick(&frm, Qt::Key_O);
    QVERIFY(!m.SoundOn);
    QVERIFY(!frm.MenuBarHasKeys());
    QTest::keyClick(&frm, Qt::Key_F10);
    QTest::keyClick(&frm, Qt::Key_Q);
    QVERIFY(frm.MenuBarHasKeys());
    QVERIFY(m.Ball->Running);
    // Escape leaves the bar without running anything.
    QTest::keyClick(&frm, Qt::Key_Escape);
    QVERIFY(!frm.MenuBarHasKeys());
    QVERIFY(bar->activeAction() == nullptr);
    QVERIFY(m.Ball->Running);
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
    QCOMPARE(MenuCaption(p.frm->Pausep1), QString("Resume (p)"));
    QTest::keyClick(p.frm.get(), 'p');
    QVERIFY(m.Ball->Running);
    QCOMPARE(MenuCaption(p.frm->Pausep1), QString("Pause (p)"));
    QTest::mouseClick(p.frm->Court, Qt::RightButton, {}, QPoint(300, 300));
    QVERIFY(!m.Ball->Running);
    QCOMPARE(MenuCaption(p.frm->Pausep1), QString("Pause (p)"));
    QTest::mouseClick(p.frm->Court, Qt::LeftButton, {}, QPoint(300, 300));
    QVERIFY(m.Ball->Running);
    p.frm->Pausep1->trigger();
    QVERIFY(!m.Ball->Running);
    p.frm->StartEnter1->trigger();
    QVERIFY(m.Ball->Running);
    p.frm->About2->trigger();
    QCOMPARE(MenuCaption(p.frm->About2), QString("Sound On"));
    QVERIFY(!m.SoundOn);
    // Settings pauses and shows the settings window; closing it does not resume.
    p.frm->ABout1->trigger();
    QVERIFY(!m.Ball->Running);
    QVERIFY(p.Form17->isVisible());
    QCOMPARE(MenuCaption(p.frm->Pausep1), QString("Resume (p)"));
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

  // Closing the launcher during a match asks the game window's question first; No keeps both
  // windows, and closing the game window afterwards leaves the launcher, never no window.
  void refusedQuitKeepsTheLauncher() {
    KivoProgram p;
    p.Form1->show();
    WaitForTick(*p.frm);
    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    QVERIFY(p.frm->isVisible());
    Boxes boxes;
    boxes.answer = false;
    QVERIFY(!p.Form1->close());
    QCOMPARE(boxes.texts, QStringList{"Are you sure you want to quit to the main menu?"});
    QVERIFY(p.Form1->isVisible());
    QVERIFY(p.frm->isVisible());
    QVERIFY(p.frm->match.Ball->Running);
    boxes.answer = true;
    QVERIFY(p.frm->close());
    QVERIFY(p.Form1->isVisible());
    // Out of a match the launcher's close asks nothing.
    QVERIFY(p.Form1->close());
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY(!p.Form1->isVisible());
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
