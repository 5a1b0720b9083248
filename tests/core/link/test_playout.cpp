// The client's playout buffer against simulated links: a host that ticks every 10 ms and
// answers each "data" with its state when the "data" arrives, a client that ticks every 10 ms,
// and one-way delays with seeded jitter that keep the order of what they carry (as TCP does),
// optionally with a stall. Time is simulated, so every run is the same.
#include <QtTest>
#include <random>

#include "playout.h"

using namespace kivo;

namespace {

constexpr std::int64_t kTickUs = 10000;
constexpr std::int32_t kStep = 6;  // the host's ball moves this far right per tick

struct LinkCase {
  int delayMs = 0;
  int jitterMs = 0;
  int stallAtTick = -1;  // both directions hold everything due in the stall until its end
  int stallMs = 250;
};

struct Run {
  std::vector<std::int32_t> shownX;  // per client tick, from the first one that showed a state
  std::vector<std::int16_t> sounds;
  std::vector<std::int32_t> leftScores;
  std::vector<std::int64_t> skips;  // the buffer's skipped ticks so far, per shown tick
  std::int64_t holds = 0;
  Playout playout;
};

// One direction: a delay per packet in send order, never overtaking the packet before.
class Direction {
 public:
  Direction(const LinkCase& c, std::uint32_t seed) : c_(c), rng_(seed) {}
  std::int64_t Arrival(std::int64_t sentUs) {
    std::uniform_int_distribution<int> jitter(0, c_.jitterMs * 1000);
    std::int64_t due = sentUs + c_.delayMs * 1000 + jitter(rng_);
    if (c_.stallAtTick >= 0) {
      const std::int64_t from = c_.stallAtTick * kTickUs;
      if (due >= from && due < from + c_.stallMs * 1000) due = from + c_.stallMs * 1000;
    }
    last_ = std::max(last_, due);
    return last_;
  }

 private:
  LinkCase c_;
  std::mt19937 rng_;
  std::int64_t last_ = 0;
};

// The host's ball at time t: one step a tick; `hit` names ticks that carry a paddle hit and
// `pointAt` the tick from which the left score is 1 and the ball starts again at 0. With
// `turnEvery` the ball runs between two paddles instead, at 0 and kStep * turnEvery, turning at
// each.
struct Host {
  std::int64_t phaseUs = 3700;
  int pointAt = -1;
  int hitAt = -1;
  int turnEvery = -1;
  std::int64_t TickAt(std::int64_t t) const { return t < phaseUs ? -1 : (t - phaseUs) / kTickUs; }
  KivoDataPacket StateAt(std::int64_t tick) const {
    KivoDataPacket p;
    p.Cmd = Command::Data;
    const bool scored = pointAt >= 0 && tick >= pointAt;
    p.LeftScore = scored ? 1 : 0;
    p.BallX = static_cast<std::int32_t>(kStep * (scored ? tick - pointAt : tick));
    if (turnEvery > 0) {
      const std::int64_t phase = tick % (2 * turnEvery);
      p.BallX =
          static_cast<std::int32_t>(kStep * (phase <= turnEvery ? phase : 2 * turnEvery - phase));
    }
    p.BallY = 200;
    return p;
  }
};

Run Simulate(const LinkCase& c, int ticks, Host host = {}, std::uint32_t seed = 7) {
  Direction up(c, seed);
  Direction down(c, seed + 1);
  struct InFlight {
    std::int64_t at;
    KivoDataPacket reply;
  };
  std::vector<InFlight> replies;  // in order of arrival (the delays keep the order)
  std::size_t delivered = 0;
  std::int64_t soundSentUpTo = -1;
  Run run;
  if (host.turnEvery > 0) run.playout.SetTurns(0, kStep * host.turnEvery);
  for (int n = 0; n < ticks; ++n) {
    const std::int64_t now = n * kTickUs;
    while (delivered < replies.size() && replies[delivered].at <= now) {
      run.playout.Received(replies[delivered].reply, replies[delivered].at);
      ++delivered;
    }
    run.playout.Sent(now);
    // The host answers when the "data" arrives, with the state of its last tick; a hit's code
    // goes with the first answer after the hit.
    const std::int64_t reachesHost = up.Arrival(now);
    const std::int64_t tick = host.TickAt(reachesHost);
    KivoDataPacket reply = host.StateAt(tick);
    if (host.hitAt >= 0 && tick >= host.hitAt && soundSentUpTo < host.hitAt) {
      reply.Sound = 2;
      soundSentUpTo = tick;
    }
    replies.push_back({down.Arrival(reachesHost), reply});
    KivoDataPacket shown;
    if (run.playout.Take(shown, now)) {
      run.shownX.push_back(shown.BallX);
      run.sounds.push_back(shown.Sound);
      run.leftScores.push_back(shown.LeftScore);
      run.skips.push_back(run.playout.SkippedTicks());
    }
  }
  run.holds = run.playout.HeldTicks();
  return run;
}

struct Steps {
  int still = 0;
  int back = 0;
  int off = 0;  // steps more than one ideal step away from the host's step
};

Steps Count(const Run& r, std::size_t from, std::size_t to) {
  Steps s;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, r.shownX.size()); ++i) {
    const std::int32_t step = r.shownX[i] - r.shownX[i - 1];
    if (step == 0) ++s.still;
    if (step < 0) ++s.back;
    if (std::abs(step - kStep) > kStep) ++s.off;
  }
  return s;
}

}  // namespace

class TestPlayout : public QObject {
  Q_OBJECT
 private slots:
  // On a link without delay the court shows the reply to the tick before the last one: one
  // tick behind the newest reply.
  void perfectLinkShowsEveryTickOneBehind() {
    const Run r = Simulate({}, 300);
    QCOMPARE(r.holds, std::int64_t(0));
    QCOMPARE(r.playout.Lead(), 1.0);
    const Steps s = Count(r, 10, r.shownX.size());
    QCOMPARE(s.still, 0);
    QCOMPARE(s.off, 0);
  }

  // Slow and jittery links: after the first second the court moves one host step per tick,
  // never standing and never going back, as long as the buffer hides the lateness.
  void jitteryLinksMoveSteadily_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("jitter");
    QTest::newRow("30 ms, 10 ms jitter") << 30 << 10;
    QTest::newRow("60 ms, 30 ms jitter") << 60 << 30;
    QTest::newRow("125 ms, 30 ms jitter") << 125 << 30;
  }
  void jitteryLinksMoveSteadily() {
    QFETCH(int, delay);
    QFETCH(int, jitter);
    LinkCase c;
    c.delayMs = delay;
    c.jitterMs = jitter;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      const Run r = Simulate(c, 1000, {}, seed);
      const Steps s = Count(r, 100, r.shownX.size());
      QCOMPARE(s.back, 0);
      QCOMPARE(s.still, 0);
      // Within one ideal step of the host's step in 99 of 100 ticks.
      QVERIFY2(s.off * 100 <= static_cast<int>(r.shownX.size()),
               qPrintable(QString::number(s.off)));
    }
  }

  // A 250 ms stall: the court waits while it lasts, then goes on where it would have been
  // (skipping what it missed), without a step back, and moves steadily again within half a
  // second; the stall does not leave the court further behind.
  void stallSkipsAheadWithoutGoingBack() {
    LinkCase c;
    c.delayMs = 60;
    c.jitterMs = 10;
    const Run calm = Simulate(c, 600);
    c.stallAtTick = 300;
    const Run r = Simulate(c, 600);
    QVERIFY(r.holds > 0);
    QCOMPARE(Count(r, 0, r.shownX.size()).back, 0);
    // The stall ends at tick 325 and its replies reach the client a delay later; from 50 ticks
    // after that the court moves steadily again.
    const Steps after = Count(r, 325 + 6 + 50, r.shownX.size());
    QCOMPARE(after.still, 0);
    QCOMPARE(after.off, 0);
    QVERIFY2(
        r.playout.Lead() <= calm.playout.Lead() + 1,
        qPrintable(QStringLiteral("%1 against %2").arg(r.playout.Lead()).arg(calm.playout.Lead())));
  }

  // Stalls that hide a paddle hit: the host's states around the hit are never sent (the held
  // "data" all reach the host at once and get one answer). The court turns the ball only where
  // the host's ball turns, at a paddle (or skips past the turn with the stall's held states),
  // and never short of the paddle by sliding straight from a state before the hit to one after.
  void turnsOnlyAtThePaddles() {
    Host host;
    host.turnEvery = 40;  // a paddle at 0 and one at 240
    const std::int32_t far = kStep * host.turnEvery;
    // Stalls starting across a whole rally (80 ticks): several of them hide a hit.
    for (int stallAt = 300; stallAt < 380; stallAt += 7) {
      LinkCase c;
      c.delayMs = 30;
      c.jitterMs = 5;
      c.stallAtTick = stallAt;
      const Run r = Simulate(c, 700, host);
      for (std::size_t i = 2; i < r.shownX.size(); ++i) {
        const std::int32_t before = r.shownX[i - 1] - r.shownX[i - 2];
        const std::int32_t after = r.shownX[i] - r.shownX[i - 1];
        if (before == 0 || after == 0 || (before > 0) == (after > 0)) continue;
        const std::int32_t turn = r.shownX[i - 1];
        const bool atPaddle = turn < kStep || turn > far - kStep;
        const bool skipped = r.skips[i] != r.skips[i - 1] || r.skips[i - 1] != r.skips[i - 2];
        QVERIFY2(atPaddle || skipped,
                 qPrintable(QStringLiteral("stall at %1: the ball turned at %2 in tick %3")
                                .arg(stallAt)
                                .arg(turn)
                                .arg(i)));
      }
    }
  }

  // A hit's tone sounds once, in the tick that shows the state after the hit, however many
  // replies repeat that state; a point's score comes with the serve's position, and the court
  // never slides from the old rally's position to the new one.
  void toneAndScoreComeWithTheirState() {
    LinkCase c;
    c.delayMs = 60;
    c.jitterMs = 30;
    Host host;
    host.hitAt = 200;
    host.pointAt = 400;
    const Run r = Simulate(c, 700, host);
    QCOMPARE(std::count(r.sounds.begin(), r.sounds.end(), std::int16_t(2)), 1);
    const auto tone =
        std::find(r.sounds.begin(), r.sounds.end(), std::int16_t(2)) - r.sounds.begin();
    const std::int32_t atTone = r.shownX[static_cast<std::size_t>(tone)];
    QVERIFY2(atTone >= kStep * 200 && atTone <= kStep * 204, qPrintable(QString::number(atTone)));
    const auto point =
        std::find(r.leftScores.begin(), r.leftScores.end(), 1) - r.leftScores.begin();
    QVERIFY(point < static_cast<std::ptrdiff_t>(r.leftScores.size()));
    QVERIFY(r.shownX[static_cast<std::size_t>(point)] <= 3 * kStep);
    QVERIFY(r.shownX[static_cast<std::size_t>(point - 1)] >= kStep * 390);
  }

  // Any one field of a reply that changes makes a new state: a court that took a reply
  // differing in one field alone for the one before would freeze that field.
  void everyFieldMakesANewState_data() {
    QTest::addColumn<int>("field");
    QTest::newRow("Pos") << 0;
    QTest::newRow("BallX") << 1;
    QTest::newRow("BallY") << 2;
    QTest::newRow("LeftScore") << 3;
    QTest::newRow("RightScore") << 4;
  }
  void everyFieldMakesANewState() {
    QFETCH(int, field);
    const auto set = [field](KivoDataPacket& p, std::int32_t v) {
      std::int32_t* const fields[] = {&p.Pos, &p.BallX, &p.BallY, &p.LeftScore, &p.RightScore};
      *fields[field] = v;
    };
    Playout p;
    KivoDataPacket shown;
    for (int n = 0; n < 30; ++n) {
      p.Sent(n * kTickUs);
      KivoDataPacket reply;
      reply.Cmd = Command::Data;
      set(reply, n);
      p.Received(reply, n * kTickUs + 1);
      QVERIFY(p.Take(shown, n * kTickUs + 2));
    }
    KivoDataPacket expected = shown;
    set(expected, 28);  // one tick behind the newest, as on a perfect link
    QCOMPARE(shown.Pos, expected.Pos);
    QCOMPARE(shown.BallX, expected.BallX);
    QCOMPARE(shown.BallY, expected.BallY);
    QCOMPARE(shown.LeftScore, expected.LeftScore);
    QCOMPARE(shown.RightScore, expected.RightScore);
    QCOMPARE(p.HeldStates(), std::size_t(2));
  }

  // The host answers two "data" of one tick with the same state; a hit's code on the second
  // is that state's tone all the same, and sounds once.
  void toneOnARepeatedStateSounds() {
    Playout p;
    KivoDataPacket reply;
    reply.Cmd = Command::Data;
    std::vector<std::int16_t> sounds;
    for (int n = 0; n < 20; ++n) {
      p.Sent(n * kTickUs);
      reply.BallX = kStep * (n == 11 ? 10 : n);  // replies 10 and 11: one state
      reply.Sound = n == 11 ? 1 : 0;
      p.Received(reply, n * kTickUs + 1);
      KivoDataPacket shown;
      QVERIFY(p.Take(shown, n * kTickUs + 2));
      sounds.push_back(shown.Sound);
    }
    QCOMPARE(std::count(sounds.begin(), sounds.end(), std::int16_t(1)), 1);
  }

  // A reply without a state (the host's "resize" in place of a "data" reply) keeps the court
  // where it was and the following replies in their places.
  void replyWithoutStateKeepsTheCount() {
    Playout p;
    KivoDataPacket shown;
    for (int n = 0; n < 40; ++n) {
      p.Sent(n * kTickUs);
      if (n == 20) {
        p.ReceivedWithoutState(n * kTickUs + 1);
      } else {
        KivoDataPacket reply;
        reply.Cmd = Command::Data;
        reply.BallX = kStep * n;
        p.Received(reply, n * kTickUs + 1);
      }
      QVERIFY(p.Take(shown, n * kTickUs + 2));
    }
    // The court runs about a tick behind the newest state; the resize reply did not shift it.
    QVERIFY2(shown.BallX > kStep * 37 && shown.BallX <= kStep * 38,
             qPrintable(QString::number(shown.BallX)));
  }

  // A peer that floods replies nobody asked for costs bounded memory, and the round trip and
  // jitter come from the replies that answer a "data".
  void floodsAreBoundedAndFiguresMeasured() {
    Playout p;
    KivoDataPacket reply;
    reply.Cmd = Command::Data;
    for (int n = 0; n < 200; ++n) {
      p.Sent(n * kTickUs);
      reply.BallX = n;
      p.Received(reply, n * kTickUs + (n % 2 == 0 ? 40000 : 60000));
    }
    const LinkFigures f = p.Figures(200 * kTickUs);
    QVERIFY(f.Measured);
    QVERIFY(f.RttMs == 40 || f.RttMs == 60);
    QVERIFY2(f.JitterMs >= 15 && f.JitterMs <= 20, qPrintable(QString::number(f.JitterMs)));
    for (int n = 0; n < 100000; ++n) {
      reply.BallX = n;
      p.Received(reply, 3000000 + n);
    }
    // Every one of them a new state, and no tick has passed any: the bound alone holds them.
    QCOMPARE(p.HeldStates(), Playout::kMaxHeld);
    KivoDataPacket shown;
    QVERIFY(p.Take(shown, 4000000));
    QVERIFY(p.HeldStates() <= Playout::kMaxHeld);
  }

  // The round trip shown is the median's nearest millisecond.
  void roundTripToTheNearestMillisecond_data() {
    QTest::addColumn<int>("rttUs");
    QTest::addColumn<int>("rttMs");
    QTest::newRow("40.4 ms") << 40400 << 40;
    QTest::newRow("40.5 ms") << 40500 << 41;
    QTest::newRow("40.9 ms") << 40900 << 41;
  }
  void roundTripToTheNearestMillisecond() {
    QFETCH(int, rttUs);
    QFETCH(int, rttMs);
    Playout p;
    KivoDataPacket reply;
    reply.Cmd = Command::Data;
    p.Sent(0);
    p.Received(reply, rttUs);
    QCOMPARE(p.Figures(rttUs).RttMs, rttMs);
  }

  // What the players read: the client's round trip and jitter, the host's arrival jitter
  // (it cannot time a round trip: it sends nothing unasked), and "slow link" after a wait.
  void figuresInWords() {
    QCOMPARE(LinkCaption({}), std::string());
    QCOMPARE(LinkBeforeBreak({}), std::string());
    QCOMPARE(LinkCaption({true, true, 124, 9, false}), std::string("RTT 124 ms, jitter 9 ms"));
    QCOMPARE(LinkCaption({true, true, 300, 40, true}),
             std::string("RTT 300 ms, jitter 40 ms, slow link"));
    QCOMPARE(LinkBeforeBreak({true, true, 124, 9, false}),
             std::string("Just before, the round trip took 124 ms with 9 ms of jitter."));

    Playout host;
    for (int n = 0; n < 50; ++n) host.DataArrived(n * kTickUs + (n % 2) * 4000);
    LinkFigures f = host.Figures(50 * kTickUs);
    QVERIFY(f.Measured && !f.HasRtt && !f.Slow);
    QVERIFY2(f.JitterMs >= 3 && f.JitterMs <= 4, qPrintable(QString::number(f.JitterMs)));
    host.DataArrived(80 * kTickUs);  // 300 ms without a "data"
    f = host.Figures(81 * kTickUs);
    QVERIFY(f.Slow);
    QVERIFY(LinkCaption(f).starts_with("jitter "));
    QVERIFY(LinkCaption(f).ends_with(", slow link"));
    QVERIFY(LinkBeforeBreak(f).starts_with("Just before, the other player's packets came with "));
    QVERIFY(!host.Figures(200 * kTickUs).Slow);  // a second later it is calm again
  }
};

QTEST_GUILESS_MAIN(TestPlayout)
#include "test_playout.moc"
