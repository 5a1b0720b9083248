// The computer opponent's step, its bursts and the paddle limits.
#include <QtTest>

#include "court_window.h"

using namespace kivo;
using kivo::test::CourtFixture;

namespace {

// A seed whose next Random(11) draw is 7.
std::uint32_t SeedBeforeASeven() {
  RandomGenerator probe;
  for (;;) {
    const std::uint32_t seed = probe.Seed;
    if (probe.Random(11) == 7) return seed;
  }
}

void Approach(Match& m, int difficulty, int ballY) {
  m.Difficulty = static_cast<std::uint8_t>(difficulty);
  m.SetDifficulty();
  m.FromPlayer = true;
  m.AIBurst = 0;
  m.Ball->Y = ballY;
}

}  // namespace

class TestOpponent : public QObject {
  Q_OBJECT
 private slots:
  void pursuitSpeedPerLevel_data() {
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<int>("move");
    QTest::newRow("Timid") << 545 << 0 << 5;
    QTest::newRow("Normal") << 545 << 1 << 6;
    QTest::newRow("Heroic") << 545 << 2 << 9;
    QTest::newRow("Legendary") << 545 << 3 << 14;
    QTest::newRow("Timid below 100 rows does not move") << 99 << 0 << 0;
    QTest::newRow("Normal below 100 rows") << 99 << 1 << 1;
    QTest::newRow("Timid at 100 rows moves again") << 100 << 0 << 1;
  }
  void pursuitSpeedPerLevel() {
    QFETCH(int, clientHeight);
    QFETCH(int, difficulty);
    QFETCH(int, move);
    CourtFixture f(640, clientHeight);
    Match& m = f.match;
    Approach(m, difficulty, clientHeight - 12);  // well below the paddle's centre
    m.AISide->Track(m);
    QCOMPARE(m.AISide->Pos, move);
    // Above the paddle (and lower than k from the top) it rises by the same step.
    m.AISide->Pos = 0;
    m.Ball->Y = clientHeight / 2 - 20;
    m.AISide->Track(m);
    QCOMPARE(m.AISide->Pos, -move);
  }

  // Near its target the paddle alternates down and up, following the ball within one step.
  void followsWithinOneStep() {
    CourtFixture f;
    Match& m = f.match;
    Approach(m, 1, 400);
    QList<int> positions;
    for (int i = 0; i < 40; ++i) {
      m.AISide->Track(m);
      positions << m.AISide->Pos;
    }
    // The centre row reaches Y - 6 and then oscillates around it.
    const int target = 400 - 6 - 272;
    for (int i = 30; i < 40; ++i) QVERIFY(qAbs(positions[i] - target) <= 6);
    QVERIFY(positions[38] != positions[39]);
  }

  // The paddle (Pos 100, centre row 372) falls while the ball's top edge lies more than 6 rows
  // below its centre row, that is from row 379; otherwise it rises, except while the ball's top
  // edge is within k = step + Skill of row 0, where it stops and the ball can pass above it.
  void pursuitDirection_data() {
    QTest::addColumn<int>("ballY");
    QTest::addColumn<int>("expectedPos");
    QTest::newRow("7 below the centre falls") << 379 << 106;
    QTest::newRow("6 below the centre rises") << 378 << 94;
    QTest::newRow("y = k stays") << 6 << 100;
    QTest::newRow("y = -k stays") << -6 << 100;
    QTest::newRow("y = k + 1 rises") << 7 << 94;
    QTest::newRow("y = -k - 1 rises") << -7 << 94;
    QTest::newRow("y = 0 stays") << 0 << 100;
  }
  void pursuitDirection() {
    QFETCH(int, ballY);
    QFETCH(int, expectedPos);
    CourtFixture f;
    Match& m = f.match;
    Approach(m, 1, ballY);  // Normal: k = 5 + 1 + 0 = 6
    m.AISide->Pos = 100;
    m.AISide->Track(m);
    QCOMPARE(m.AISide->Pos, expectedPos);
  }

  void driftsBackToTheCentre() {
    CourtFixture f;
    Match& m = f.match;
    m.FromPlayer = false;
    m.AISide->Pos = 37;
    for (int i = 0; i < 36; ++i) m.AISide->Track(m);
    QCOMPARE(m.AISide->Pos, 1);
    m.AISide->Track(m);
    QCOMPARE(m.AISide->Pos, 0);
    m.AISide->Track(m);
    QCOMPARE(m.AISide->Pos, 0);
    m.AISide->Pos = -3;
    m.AISide->Track(m);
    QCOMPARE(m.AISide->Pos, -2);
  }

  void burstAddsTheNewCounterOnce_data() {
    QTest::addColumn<int>("burstBefore");
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("burstAfter");
    QTest::newRow("1 -> 2") << 1 << 2 << 2;
    QTest::newRow("3 -> 4") << 3 << 4 << 4;
    QTest::newRow("4 -> 5, then reset") << 4 << 5 << 0;
  }
  void burstAddsTheNewCounterOnce() {
    QFETCH(int, burstBefore);
    QFETCH(int, extra);
    QFETCH(int, burstAfter);
    CourtFixture f;
    Match& m = f.match;
    Approach(m, 1, 500);
    m.AIBurst = burstBefore;
    m.Rng.Seed = SeedBeforeASeven();
    m.AISide->Track(m);
    QCOMPARE(m.AISide->Pos, 6 + extra);
    QCOMPARE(m.AIBurst, burstAfter);
  }

  void drawsOnlyWhilePursuingWithABurstPending() {
    CourtFixture f;
    Match& m = f.match;
    Approach(m, 1, 500);
    m.AIBurst = 0;
    m.AISide->Track(m);
    QCOMPARE(m.Rng.Seed, 0u);
    m.FromPlayer = false;
    m.AIBurst = 2;
    m.AISide->Track(m);
    QCOMPARE(m.Rng.Seed, 0u);
    m.FromPlayer = true;
    m.AISide->Track(m);
    QVERIFY(m.Rng.Seed != 0u);
  }

  void neverLeavesTheCourt_data() {
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("startPos");
    QTest::addColumn<int>("ballY");
    QTest::addColumn<int>("expected");
    QTest::newRow("bottom, 545") << 545 << 195 << 540 << 202;  // 272 - 70
    QTest::newRow("top, 545") << 545 << -195 << 50 << -202;
    QTest::newRow("1 x 1") << 1 << 0 << 50 << 0;
    QTest::newRow("bottom, 3000") << 3000 << 1100 << 2990 << 1114;  // 1500 - 386
  }
  void neverLeavesTheCourt() {
    QFETCH(int, clientHeight);
    QFETCH(int, startPos);
    QFETCH(int, ballY);
    QFETCH(int, expected);
    CourtFixture f(640, clientHeight);
    Match& m = f.match;
    Approach(m, 3, ballY);
    m.AISide->Pos = startPos;
    m.AISide->Track(m);
    QCOMPARE(m.AISide->Pos, expected);
  }
};

QTEST_MAIN(TestOpponent)
#include "test_opponent.moc"
