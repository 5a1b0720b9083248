// The 10 ms tick: input sampling, the paddles in every mode, the network seams and the frame.
#include <QtTest>

#include "court_window.h"

using namespace kivo;
using kivo::test::CourtFixture;
using kivo::test::RecordingLink;

namespace {

// A single-player match with the ball paused at the centre (so only the paddles move) turned
// into a running one whose ball moves harmlessly in mid-court.
void StartQuietly(Match& m) {
  m.MouseUsed = false;
  m.Ball->Recentre = false;
  m.Ball->Running = true;
  m.Ball->X = 300;
  m.Ball->Y = 100;
  m.Ball->Speed = 0;
  m.Ball->Slope = 0;
  m.FromPlayer = false;
}

// One side of a connected network match, its ball moving harmlessly in mid-court.
struct NetworkCourt {
  explicit NetworkCourt(bool host) {
    f.match.Link = &link;
    link.Connected = true;
    link.IsHost = host;
    StartQuietly(f.match);
    f.match.Networked = true;
  }
  CourtFixture f;
  RecordingLink link;
};

}  // namespace

class TestTick : public QObject {
  Q_OBJECT
 private slots:
  void paddleStepFollowsTheClientHeight_data() {
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("step");
    QTest::newRow("99") << 99 << 1;
    QTest::newRow("100") << 100 << 2;
    QTest::newRow("545") << 545 << 6;
    QTest::newRow("1000") << 1000 << 11;
  }
  void paddleStepFollowsTheClientHeight() {
    QFETCH(int, clientHeight);
    QFETCH(int, step);
    CourtFixture f(640, clientHeight);
    Match& m = f.match;
    StartQuietly(m);
    m.Ball->Y = clientHeight / 2;
    f.window.Hold(m.KeyP1Down);
    m.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, step);
    f.window.ReleaseKeys();
    f.window.Hold(m.KeyP1Up);
    m.Timer1Timer();
    m.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, -step);
  }

  void bothKeysOfASideMoveDown() {
    CourtFixture f;
    Match& m = f.match;
    StartQuietly(m);
    m.TwoPlayer = true;
    for (int vk : {m.KeyP1Up, m.KeyP1Down, m.KeyP2Up, m.KeyP2Down}) f.window.Hold(vk);
    m.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, 6);
    QCOMPARE(m.AISide->Pos, 6);
    QCOMPARE(m.PlayerSide->Direction, 2);
  }

  void mouseDecidesThePaddle_data() {
    QTest::addColumn<int>("cursorY");
    QTest::addColumn<int>("pos");
    // Window top 100, outer height 575: Pos = cursor - 100 - 287.
    QTest::newRow("inside") << 400 << 13;
    QTest::newRow("far above") << -5000 << -202;
    QTest::newRow("far below") << 5000 << 202;
  }
  void mouseDecidesThePaddle() {
    QFETCH(int, cursorY);
    QFETCH(int, pos);
    CourtFixture f;
    Match& m = f.match;
    StartQuietly(m);
    m.MouseUsed = true;
    m.MousePlayer = 1;
    f.window.cursorY = cursorY;
    f.window.Hold(m.KeyP1Down);  // the keys have no visible effect
    m.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, pos);
    // Player 2's mouse in a two-player match.
    m.TwoPlayer = true;
    m.MousePlayer = 2;
    m.PlayerSide->Pos = 0;
    f.window.ReleaseKeys();
    m.Timer1Timer();
    QCOMPARE(m.AISide->Pos, pos);
    QCOMPARE(m.PlayerSide->Pos, 0);
  }

  void secondPlayersKeysDoNothingInSinglePlayer() {
    CourtFixture f;
    Match& m = f.match;
    StartQuietly(m);
    f.window.Hold(m.KeyP2Down);
    for (int i = 0; i < 3; ++i) m.Timer1Timer();
    QCOMPARE(m.AISide->Pos, 0);
  }

  void nothingMovesWithoutTheFocusButTheCourtIsDrawn() {
    CourtFixture f;
    Match& m = f.match;
    StartQuietly(m);
    m.Ball->Speed = 75;
    f.window.foreground = false;
    f.window.Hold(m.KeyP1Down);
    const int before = f.window.processed;
    m.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, 0);
    QCOMPARE(m.Ball->X, 300);
    QCOMPARE(f.window.processed, before + 1);
    QCOMPARE(f.window.Image().Pixel(305, 105), kWhite);  // the ball is drawn
  }

  // Which window is in front decides whether a tick runs and whose input it takes: a network
  // match runs on behind another program (its peer's match does not wait), but only the program
  // in front takes the keys and the mouse; a box or window of this program in front holds every
  // match, and a local match behind another program holds too.
  void whoIsInFront_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("foreground");
    QTest::addColumn<bool>("background");  // another program in front
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("input");
    for (const char* mode : {"host", "client"}) {
      const QString m = QString::fromLatin1(mode);
      QTest::newRow(qPrintable(m + " in front")) << m << true << false << true << true;
      QTest::newRow(qPrintable(m + " behind another program"))
          << m << false << true << true << false;
      QTest::newRow(qPrintable(m + " behind its own box")) << m << false << false << false << false;
    }
    QTest::newRow("single player behind another program")
        << "single" << false << true << false << false;
    QTest::newRow("client, match over, behind another program")
        << "ended client" << false << true << false << false;
  }
  void whoIsInFront() {
    QFETCH(QString, mode);
    QFETCH(bool, foreground);
    QFETCH(bool, background);
    QFETCH(bool, runs);
    QFETCH(bool, input);
    const bool host = mode == "host";
    NetworkCourt court(host);
    Match& m = court.f.match;
    if (mode == "single") m.Networked = false;
    if (mode == "ended client") court.link.Connected = false;
    m.Ball->Speed = 75;  // the ball moves where the host's or the single player's tick runs
    m.MouseUsed = true;
    m.MousePlayer = host || mode == "single" ? 1 : 2;
    court.f.window.cursorY = 0;  // far above the court: a paddle that follows goes to the top
    court.f.window.Hold(m.KeyP1Down);
    court.f.window.Hold(m.KeyP2Down);
    court.link.Inbox[0] = {Command::Data, 30, 0, 0, 0, 200, 150};
    court.link.Inbox[1].Pos = 40;
    court.f.window.foreground = foreground;
    court.f.window.programInBackground = background;
    m.Timer1Timer();

    const std::int32_t own = host || mode == "single" ? m.PlayerSide->Pos : m.AISide->Pos;
    QCOMPARE(own, input ? -202 : 0);  // the mouse wins over the held key
    if (host) {
      QCOMPARE(m.Ball->X != 300, runs);
      QCOMPARE(m.AISide->Pos, runs ? 40 : 0);
    } else if (mode == "client") {
      QCOMPARE(court.link.sent,
               runs ? std::vector<std::string>{"data"} : std::vector<std::string>{});
      QCOMPARE(m.Ball->GetPos(), runs ? (TPoint{200, 150}) : (TPoint{300, 100}));
    } else {
      QCOMPARE(m.Ball->X, 300);
      QVERIFY(court.link.sent.empty());
    }
  }

  void firstRunningTickRebuildsTheScene() {
    test::CourtWindow window;
    Match m;
    m.Window = &window;
    window.match = &m;
    m.FormCreate(1, 1);
    m.WinScore = 5;
    m.Timer2Timer();
    QVERIFY(m.Ball->Running);
    // A match started before the first tick: level, scores and a moving ball.
    m.Difficulty = 2;
    m.SetDifficulty();
    m.PlayerSide->Score = 3;
    const TBall* before = m.Ball.get();
    m.Timer1Timer();
    QVERIFY(m.SceneBuilt);
    QVERIFY(m.Ball.get() != before);
    QCOMPARE(m.PlayerSide->Score, 0);
    QCOMPARE(m.AISide->Skill, 0);
    QVERIFY(!m.Ball->Running);
    QCOMPARE(m.Ball->GetPos(), (TPoint{315, 267}));
    QVERIFY(m.TrailOn);
    QVERIFY(m.MouseUsed);
    // Later ticks keep the objects.
    m.Ball->Running = true;
    const TBall* rebuilt = m.Ball.get();
    m.Timer1Timer();
    QCOMPARE(m.Ball.get(), rebuilt);
  }

  // A handler that runs inside the frame's message dispatch may rebuild the scene; the tick
  // then draws the new paddles and never touches the released ones.
  void sceneRebuiltInsideTheFrame() {
    CourtFixture f;
    Match& m = f.match;
    StartQuietly(m);
    int rebuilds = 0;
    f.window.onProcessMessages = [&] {
      if (rebuilds++ == 0) m.BuildScene();
    };
    m.Timer1Timer();
    m.Timer1Timer();
    QCOMPARE(rebuilds, 2);
    QCOMPARE(f.window.Image().Pixel(630, 272), kRed);
  }

  void runningTickEndsTheCountdown() {
    CourtFixture f;
    Match& m = f.match;
    StartQuietly(m);
    m.CountingDown = true;
    m.Timer1Timer();
    QVERIFY(!m.CountingDown);
  }

  void networkClientMirrorsTheHost() {
    NetworkCourt court(false);
    CourtFixture& f = court.f;
    RecordingLink& link = court.link;
    Match& m = f.match;
    link.Inbox[0] = {Command::Data, 40, 2, 3, 2, 123, 234};
    f.window.Hold(m.KeyP1Down);  // the host's paddle is not ours to move
    f.window.Hold(m.KeyP2Up);
    m.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, 40);
    QCOMPARE(m.Ball->GetPos(), (TPoint{123, 234}));
    QCOMPARE(m.Ball->PrevX, 300);
    QCOMPARE(m.AISide->Score, 2);
    QCOMPARE(m.PlayerSide->Score, 3);
    QCOMPARE(m.AISide->Pos, -6);
    QCOMPARE(link.sent, std::vector<std::string>{"data"});
    QCOMPARE(link.dataPositions, std::vector<std::int32_t>{-6});
    QCOMPARE(f.tones.tones.size(), std::size_t(1));
    QCOMPARE(f.tones.tones[0].first, 1000);
  }

  void networkClientTones_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<int>("frequency");
    QTest::newRow("1") << 1 << true << 500;
    QTest::newRow("2") << 2 << true << 1000;
    QTest::newRow("0") << 0 << true << 0;
    QTest::newRow("-1") << -1 << true << 0;
    QTest::newRow("sound off") << 2 << false << 0;
  }
  void networkClientTones() {
    QFETCH(int, code);
    QFETCH(bool, soundOn);
    QFETCH(int, frequency);
    NetworkCourt court(false);
    CourtFixture& f = court.f;
    RecordingLink& link = court.link;
    Match& m = f.match;
    m.SoundOn = soundOn;
    m.SeventhOfJuly = true;  // the client applies no date rule of its own
    link.Inbox[0].Sound = static_cast<std::int16_t>(code);
    m.Timer1Timer();
    if (frequency == 0) {
      QVERIFY(f.tones.tones.empty());
    } else {
      QCOMPARE(f.tones.tones.at(0), std::make_pair(frequency, 75));
    }
  }

  void networkHostTakesTheClientsPaddleUnclamped() {
    NetworkCourt court(true);
    CourtFixture& f = court.f;
    RecordingLink& link = court.link;
    Match& m = f.match;
    link.Inbox[1].Pos = 5000;
    f.window.Hold(m.KeyP2Down);
    m.Timer1Timer();
    QCOMPARE(m.AISide->Pos, 5000);
    QVERIFY(link.sent.empty());
  }

  // Positions that reach the court from outside (a peer's packet, a loaded game) are taken as
  // they come; sums with them wrap in 32 bits and a paddle or ball far off the court is simply
  // not seen. The sanitizer build checks that no step overflows.
  void positionsFromOutsideAtTheEndsOfTheRange() {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    {
      // Host: the client's paddle far below the court; the ball reaches the left paddle next.
      NetworkCourt host(true);
      Match& m = host.f.match;
      host.link.Inbox[1].Pos = kMax;
      m.Timer1Timer();
      QCOMPARE(m.AISide->Pos, kMax);
      for (int y = 0; y < 545; y += 20) QCOMPARE(host.f.window.Image().Pixel(8, y), kBlack);
      m.Ball->X = 24;
      m.Ball->Y = 272;
      m.Ball->Speed = -75;
      m.Timer1Timer();
      QCOMPARE(m.PlayerSide->Score, 1);  // CH div 2 + Pos + AH div 2 wraps below the ball
    }
    {
      // Client: the host's paddle and ball far outside the court, for two ticks.
      NetworkCourt client(false);
      Match& m = client.f.match;
      client.link.Inbox[0] = {Command::Data, kMax, 0, 0, 0, kMax, kMax};
      m.Timer1Timer();
      m.Timer1Timer();
      QCOMPARE(m.Ball->PrevX, kMax);
      for (int y = 0; y < 545; y += 20) QCOMPARE(client.f.window.Image().Pixel(630, y), kBlack);
    }
    {
      // Single player after loading a paddle far below the court: it comes back to its limit.
      CourtFixture f;
      Match& m = f.match;
      StartQuietly(m);
      m.FromPlayer = true;
      m.AISide->Pos = kMax;
      m.Timer1Timer();
      QCOMPARE(m.AISide->Pos, -202);
    }
  }

  void clientStartsPlayOnceItsCountdownEnds() {
    CourtFixture f;
    Match& m = f.match;
    RecordingLink link;
    m.Link = &link;
    m.Networked = true;
    m.PlayPending = true;
    m.Ball->Running = false;
    f.window.foreground = false;  // even with its window in the background
    m.Timer1Timer();
    QVERIFY(m.Ball->Running);
    QVERIFY(!m.PlayPending);
    QCOMPARE(link.sent, std::vector<std::string>{"play"});
    m.Timer1Timer();
    QCOMPARE(link.sent.size(), std::size_t(1));
  }

  void unconnectedLinkReadsZeros() {
    CourtFixture f;
    Match& m = f.match;
    RecordingLink link;
    m.Link = &link;
    link.Inbox[0] = {Command::Data, 40, 2, 3, 2, 123, 234};  // from an earlier match
    StartQuietly(m);
    m.Networked = true;
    m.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, 0);
    QCOMPARE(m.Ball->GetPos(), (TPoint{0, 0}));
    QVERIFY(f.tones.tones.empty());
  }

  // Odd client sizes keep the tick running with the same arithmetic.
  void oddCourtSizesKeepRunning_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("1 x 1") << 1 << 1;
    QTest::newRow("under 100 rows") << 640 << 60;
    QTest::newRow("4000 x 3000") << 4000 << 3000;
  }
  void oddCourtSizesKeepRunning() {
    QFETCH(int, w);
    QFETCH(int, h);
    CourtFixture f;
    Match& m = f.match;
    m.Ball->Running = true;
    f.window.ResizeClient(w, h, &m);
    for (int i = 0; i < 300; ++i) {
      m.Ball->Running = true;
      f.window.Hold(i % 40 < 20 ? m.KeyP1Up : m.KeyP1Down);
      m.Timer1Timer();
      f.window.ReleaseKeys();
      QVERIFY(m.PlayerSide->Pos <= h / 2 - m.PlayerSide->Bitmap.Height / 2);
      QVERIFY(m.AISide->Pos >= m.AISide->Bitmap.Height / 2 - h / 2);
    }
  }
};

QTEST_MAIN(TestTick)
#include "test_tick.moc"
