// Gamepads in the real windows, headless: SDL's virtual pads plugged in and worked through the
// same commands the end-to-end tests write to their pad script, the tick run by hand, and the
// paddles' rows read after each tick.
#include <QMessageBox>
#include <QtTest>

#include "kivo_app.h"
#include "pads_virtual.h"

using namespace kivo;

namespace {

// A match of the given mode, in front, its tick stopped so that the test runs each tick
// itself, the mouse off, both paddles centred and the ball running at the centre.
void OpenMatch(KivoProgram& p, bool twoPlayer) {
  Tfrm& frm = *p.frm;
  QTRY_VERIFY(frm.Timer1->isActive() && frm.match.Ball);
  QTest::mouseClick(twoPlayer ? p.Form1->Button2 : p.Form1->Button1, Qt::LeftButton);
  frm.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&frm));
  QTRY_VERIFY(frm.match.SceneBuilt);
  frm.Timer1->stop();
  Match& m = frm.match;
  m.MouseUsed = false;
  m.PlayerSide->Pos = 0;
  m.AISide->Pos = 0;
  m.Ball->Running = true;
}

// A match as OpenMatch leaves it, with `plugged` virtual pads plugged in and taken.
struct PadMatch {
  KivoProgram p;
  Tfrm& frm = *p.frm;
  Match& m = frm.match;
  PadScript pads{QString()};
  PadMatch(bool twoPlayer, int plugged) {
    OpenMatch(p, twoPlayer);
    for (int i = 0; i < plugged; ++i) pads.Run("plug");
    frm.Timer1Timer();
  }
};

// Paddle rows after one tick: (right, left).
using Rows = QPair<int, int>;

}  // namespace

class TestGamePads : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY2(KivoProgram().frm->Pads().Available(), "SDL did not start"); }

  // Each row: the mode, the keys held on the keyboard throughout, and for each tick the pad
  // commands run before it and the paddle rows after it. The court is 545 rows high: a step
  // is 6 rows.
  void padsMovePaddlesAsKeysDo_data() {
    QTest::addColumn<QString>("mode");  // single, two (local two-player), host, client
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<QStringList>>("commands");
    QTest::addColumn<QList<Rows>>("rows");
    const QList<int> none;
    QTest::newRow("d-pad up, held then let go: player 1 (right)")
        << QString("two") << none
        << QList<QStringList>{{"plug", "press 1 up"}, {}, {"release 1 up"}}
        << QList<Rows>{{-6, 0}, {-12, 0}, {-12, 0}};
    QTest::newRow("second pad's d-pad down: player 2 (left)")
        << QString("two") << none << QList<QStringList>{{"plug", "plug", "press 2 down"}, {}}
        << QList<Rows>{{0, 6}, {0, 12}};
    QTest::newRow("stick just inside the dead zone, then just past it")
        << QString("two") << none
        << QList<QStringList>{{"plug", "stick 1 -8000"}, {"stick 1 -8001"}, {"stick 1 8001"}}
        << QList<Rows>{{0, 0}, {-6, 0}, {0, 0}};
    QTest::newRow("stick all the way on the second pad")
        << QString("two") << none
        << QList<QStringList>{{"plug", "plug", "stick 2 -32768"}, {"stick 2 32767"}}
        << QList<Rows>{{0, -6}, {0, 0}};
    QTest::newRow("d-pad up and stick down at once: down wins, as with keys")
        << QString("two") << none << QList<QStringList>{{"plug", "press 1 up", "stick 1 20000"}}
        << QList<Rows>{{6, 0}};
    QTest::newRow("both players at once, all four keys held too")
        << QString("two") << QList<int>{kVkUp, kVkDown, kVkW, kVkS}
        << QList<QStringList>{{"plug", "plug", "press 1 up", "press 2 up"}} << QList<Rows>{{6, 6}};
    QTest::newRow("pads and keys side by side: pad up for one, key down for the other")
        << QString("two") << QList<int>{kVkS} << QList<QStringList>{{"plug", "press 1 up"}}
        << QList<Rows>{{-6, 6}};
    QTest::newRow("a third pad drives nothing in two-player")
        << QString("two") << none << QList<QStringList>{{"plug", "plug", "plug", "press 3 down"}}
        << QList<Rows>{{0, 0}};
    QTest::newRow("single player: any pad drives the player's paddle")
        << QString("single") << none
        << QList<QStringList>{{"plug", "plug", "press 2 down"}, {"press 1 down"}}
        << QList<Rows>{{6, 0}, {12, 0}};
    QTest::newRow("network host: any pad drives the host's (right) paddle")
        << QString("host") << none << QList<QStringList>{{"plug", "plug", "press 2 down"}}
        << QList<Rows>{{6, 0}};
    QTest::newRow("network client: any pad drives the client's (left) paddle")
        << QString("client") << none << QList<QStringList>{{"plug", "press 1 up"}}
        << QList<Rows>{{0, -6}};
    QTest::newRow("a command for a pad not plugged in is skipped")
        << QString("two") << none
        << QList<QStringList>{{"press 1 up", "plug", "bogus", "stick 1 40000"}}
        << QList<Rows>{{0, 0}};
  }
  void padsMovePaddlesAsKeysDo() {
    QFETCH(QString, mode);
    QFETCH(QList<int>, keys);
    QFETCH(QList<QStringList>, commands);
    QFETCH(QList<Rows>, rows);
    PadMatch g(mode != "single", 0);
    auto& [p, frm, m, pads] = g;
    // A network match with no peer: each tick takes the other paddle (and on the client the
    // ball) from an empty packet, so it stays at row 0.
    if (mode == "host" || mode == "client") {
      m.TwoPlayer = false;
      m.Networked = true;
      p.Form1->Link->IsHost = mode == "host";
    }
    for (int vk : keys) p.Keys.Press(static_cast<std::uint8_t>(vk));
    for (qsizetype t = 0; t < rows.size(); ++t) {
      for (const QString& c : commands[t]) pads.Run(c.toUtf8());
      frm.Timer1Timer();
      QCOMPARE(m.PlayerSide->Pos, rows[t].first);
      // In single player the computer moves the left paddle.
      if (mode != "single") QCOMPARE(m.AISide->Pos, rows[t].second);
    }
    QVERIFY(m.Ball->Running);
    m.Networked = false;
    p.Form1->Link->IsHost = false;
  }

  // A pad is taken or let go the tick it is plugged in or pulled out; pulling out a pad that
  // drives a paddle pauses a local match as a right click does, and a new pad takes the lowest
  // free slot.
  void plugAndPullMidMatch() {
    PadMatch g(true, 0);
    auto& [p, frm, m, pads] = g;
    QLabel* line = p.Form17->PadsLabel;
    QCOMPARE(line->text(), QString("0 gamepads connected"));
    pads.Run("plug");
    pads.Run("plug");
    pads.Run("plug");
    frm.Timer1Timer();
    QCOMPARE(frm.Pads().Count(), 3);
    QCOMPARE(line->text(), QString("3 gamepads connected"));

    pads.Run("unplug 3");  // drove nothing: the match goes on
    frm.Timer1Timer();
    QCOMPARE(frm.Pads().Count(), 2);
    QCOMPARE(line->text(), QString("2 gamepads connected"));
    QVERIFY(m.Ball->Running);

    pads.Run("press 1 up");
    frm.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, -6);
    pads.Run("unplug 1");  // player 1's pad: paused, and its held d-pad is let go
    frm.Timer1Timer();
    QVERIFY(!m.Ball->Running);
    QCOMPARE(line->text(), QString("1 gamepad connected"));
    m.Ball->Running = true;
    frm.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, -6);

    // A new pad takes slot 0 (player 1); the second pad still drives player 2.
    pads.Run("plug");
    pads.Run("press 4 down");
    pads.Run("press 2 up");
    frm.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, 0);
    QCOMPARE(m.AISide->Pos, -6);
    QVERIFY(m.Ball->Running);
    QCOMPARE(line->text(), QString("2 gamepads connected"));

    // The settings window's line sits in Kivo's group, above "Ok", inside the window.
    QCOMPARE(line->parentWidget(), p.Form17->GroupBox3);
    QVERIFY(line->mapTo(p.Form17.get(), QPoint(0, line->height())).y() < p.Form17->Button1->y());
    QVERIFY(p.Form17->rect().contains(p.Form17->GroupBox3->geometry()));

    // In a network match a pulled pad pauses nothing.
    m.Networked = true;
    pads.Run("unplug 4");
    frm.Timer1Timer();
    QVERIFY(m.Ball->Running);
    m.Networked = false;
    m.GameOver = true;
    frm.close();
  }

  // A pad plugged in while every slot is taken waits; the tick a slot frees it takes it, and
  // drives as any other pad.
  void padBeyondTheSlotsWaitsForOne() {
    constexpr int kPlugged = static_cast<int>(GamePads::kMaxPads) + 1;
    PadMatch g(false, kPlugged);
    auto& [p, frm, m, pads] = g;
    QCOMPARE(frm.Pads().Count(), kPlugged - 1);
    pads.Run("unplug 1");
    frm.Timer1Timer();
    QCOMPARE(frm.Pads().Count(), kPlugged - 1);
    m.Ball->Running = true;  // the pulled pad drove the paddle: the match paused
    pads.Run(QByteArray("press ") + QByteArray::number(kPlugged) + " up");
    frm.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, -6);
    m.GameOver = true;
    frm.close();
  }

  // South is Enter and Start is P, in the game window; elsewhere they do nothing.
  void buttonsActAsEnterAndP() {
    PadMatch g(false, 1);
    auto& [p, frm, m, pads] = g;
    pads.Run("press 1 start");
    frm.Timer1Timer();
    QVERIFY(!m.Ball->Running);
    QCOMPARE(MenuCaption(frm.Pausep1), QString("Resume (p)"));
    pads.Run("release 1 start");
    frm.Timer1Timer();
    pads.Run("press 1 start");
    frm.Timer1Timer();
    QVERIFY(m.Ball->Running);
    QCOMPARE(MenuCaption(frm.Pausep1), QString("Pause (p)"));
    m.Ball->Running = false;
    pads.Run("press 1 south");
    frm.Timer1Timer();
    QVERIFY(m.Ball->Running);
    QCOMPARE(MenuCaption(frm.Pausep1), QString("Pause (p)"));  // Enter leaves the caption

    // With the settings window in front the buttons are not the game window's.
    frm.ABout1Click();
    QVERIFY(QTest::qWaitForWindowActive(p.Form17.get()));
    pads.Run("release 1 south");
    frm.Timer1Timer();
    pads.Run("press 1 south");
    frm.Timer1Timer();
    QVERIFY(!m.Ball->Running);
    p.Form17->close();
    m.GameOver = true;
    frm.close();
  }

  // Over the result box and over the quit question, south presses the default button.
  void southAnswersTheOpenBox() {
    PadMatch g(false, 1);
    auto& [p, frm, m, pads] = g;
    frm.Timer1->start();

    // Presses south once a box over the game window is open, notes its text, and lets go of
    // south once a tick has read the press.
    QStringList answered;
    bool held = false;
    std::int64_t pressedInTick = 0;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, [&] {
      if (held) {
        if (frm.TicksRun() == pressedInTick) return;
        pads.Run("release 1 south");
        held = false;
        return;
      }
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || box->parentWidget() != &frm) return;
      if (!answered.isEmpty() && answered.back() == box->text()) return;
      answered << box->text();
      pads.Run("press 1 south");
      held = true;
      pressedInTick = frm.TicksRun();
    });
    watch.start();

    // The quit question: its default is Yes, so the window closes.
    QMetaObject::invokeMethod(&frm, &QWidget::close, Qt::QueuedConnection);
    QTRY_VERIFY(!frm.isVisible() && !held);
    QCOMPARE(answered, QStringList{"Are you sure you want to quit to the main menu?"});

    // A result box: a match won at one point, the ball about to pass the player's paddle.
    answered.clear();
    OpenMatch(p, false);
    m.WinScore = 1;
    m.PlayerSide->Pos = 200;  // far from the ball's row
    m.Ball->Recentre = false;
    m.Ball->X = frm.ClientWidth() - 40;
    m.Ball->Y = frm.ClientHeight() / 2;
    m.Ball->Speed = 65;
    m.Ball->Slope = 0;
    frm.Timer1->start();
    QTRY_VERIFY_WITH_TIMEOUT(!frm.isVisible(), 20000);
    QCOMPARE(answered, QStringList{"You Lost. Game Over."});
  }
};

QTEST_MAIN(TestGamePads)
#include "test_pads.moc"
