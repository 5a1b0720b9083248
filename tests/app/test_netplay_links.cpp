// A network match over links as players have them, through the link emulator: a host whose
// ball crosses the court from paddle to paddle, and a client whose court must follow it
// steadily. Host and client tick at 100 Hz on their own timers, as the game windows do.
#include <QtTest>

#include "link_emulator.h"
#include "netplay_peers.h"

using namespace kivo;
using namespace kivo::test;

namespace {

// What the client's court showed in one tick.
struct Frame {
  std::int32_t x;
  std::int64_t holds;  // ticks so far in which the court had to wait for a late state
  std::int64_t skips;  // ticks so far in which the court skipped ahead to a stall's states
};

}  // namespace

class TestNetplayLinks : public QObject {
  Q_OBJECT
 private slots:
  // The client's ball never stands still while it has a state to show, and never steps back
  // away from a paddle; a stall is waited out and the court goes on.
  void clientCourtFollowsSteadily_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("jitter");
    QTest::addColumn<bool>("stall");
    QTest::newRow("60 ms, 30 ms jitter") << 60 << 30 << false;
    QTest::newRow("30 ms, 250 ms stalls") << 30 << 5 << true;
  }
  void clientCourtFollowsSteadily() {
    QFETCH(int, delay);
    QFETCH(int, jitter);
    QFETCH(bool, stall);
    Errors errors;
    Peer host;
    Peer client;
    LinkShape up{delay, jitter};
    LinkShape down{delay, jitter};
    if (stall) {
      down.stallAtMs = 1500;
      up.stallAtMs = 2500;
    }
    LinkEmulatorThread relay(QHostAddress::LocalHost, host.link.ListeningPort(), up, down, 5);
    host.m().WinScore = 1000;
    client.link.Connect(QStringLiteral("127.0.0.1:%1").arg(relay.Port()));
    QTRY_VERIFY(client.link.ClientOpen());
    client.link.SendConnect();
    QTRY_VERIFY(client.link.Connected && host.link.Connected);

    // The host's ball runs along the centre row between the two centred paddles: it is hit
    // back every time and never leaves the court.
    Match& h = host.m();
    h.ResetBall(true);
    const auto level = [&h] {
      h.Ball->Slope = 0;
      h.Ball->Y = h.Window->ClientHeight() / 2 - 5;
    };
    std::vector<Frame> frames;
    QTimer hostTick;
    QTimer clientTick;
    for (QTimer* t : {&hostTick, &clientTick}) {
      t->setTimerType(Qt::PreciseTimer);
      t->setInterval(10);
    }
    connect(&hostTick, &QTimer::timeout, [&] {
      level();
      h.Timer1Timer();
    });
    connect(&clientTick, &QTimer::timeout, [&] {
      Match& c = client.m();
      const bool running = c.Ball->Running;
      c.Timer1Timer();
      if (running)
        frames.push_back(
            {c.Ball->X, client.link.Playout.HeldTicks(), client.link.Playout.SkippedTicks()});
    });
    hostTick.start();
    clientTick.start();
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 350, 20000);
    hostTick.stop();
    clientTick.stop();

    const int courtWidth = client.f.window.ClientWidth();
    int still = 0;
    int back = 0;
    int moving = 0;
    int direction = 0;
    std::size_t lastWaitOrSkip = 0;
    for (std::size_t i = 100; i < frames.size(); ++i) {  // after the first second
      const std::int32_t step = frames[i].x - frames[i - 1].x;
      const bool waited = frames[i].holds != frames[i - 1].holds;
      const bool skipped = frames[i].skips != frames[i - 1].skips;
      // Away from the paddles, where the ball turns.
      const bool midCourt = frames[i].x > 60 && frames[i].x < courtWidth - 80;
      if (waited || skipped) lastWaitOrSkip = i;
      if (step == 0 && !waited && midCourt) ++still;
      if (step != 0) {
        const int d = step > 0 ? 1 : -1;
        // Right after a wait, or in a skip to the states a stall held back, the court may pass
        // a paddle hit it never showed: a turn there is the host's, not a step back.
        if (direction != 0 && d != direction && midCourt && i > lastWaitOrSkip + 2) ++back;
        direction = d;
        ++moving;
      }
    }
    QCOMPARE(still, 0);
    QCOMPARE(back, 0);
    QVERIFY(moving > 200);
    if (stall) QVERIFY(frames.back().holds > 0);  // the stalls were felt, and waited out
    QVERIFY(errors.texts.isEmpty());              // a slow link is no error
  }
};

QTEST_MAIN(TestNetplayLinks)
#include "test_netplay_links.moc"
