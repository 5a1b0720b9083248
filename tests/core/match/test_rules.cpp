// The game's arithmetic, random generator, levels, sprite sizes and trail colours.
#include <QtTest>

#include "arithmetic.h"
#include "court_window.h"
#include "match.h"
#include "random.h"

using namespace kivo;

// Checks the rules' pure functions directly and the stateful ones through short-lived matches.
// Most checks come in pairs: the slot ending in _data fills a table, and QtTest runs the slot of
// the same name once a row, where QFETCH reads the columns by name and type. No slot shares state
// with another, as each builds the generator, match or court it needs.
class TestRules : public QObject {
  Q_OBJECT
 private slots:
  // Ties go to the even neighbour on both sides of zero, so 6.5 falls to 6 but 7.5 rises to 8;
  // other values go to the nearest integer.
  void roundsHalvesToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("6.5") << 6.5 << 6;
    QTest::newRow("7.5") << 7.5 << 8;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("-3.5") << -3.5 << -4;
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("-7.6") << -7.6 << -8;
  }
  void roundsHalvesToEven() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(Round(value), expected);
  }

  void divisionTruncatesTowardZero() {
    // A flooring division or a right shift would give -2 here and -1 on the next line.
    QCOMPARE(Div(-3, 2), -1);
    QCOMPARE(Div(-1, 2), 0);
    QCOMPARE(Div(545, 100), 5);
    QCOMPARE(Div(4 - 5, 2), 0);  // (h - 5) div 2 for h = 4
    QCOMPARE(Div(2 - 5, 2), -1);
    QCOMPARE(WrapAdd(2147483647, 1), -2147483647 - 1);
  }

  // The generator's documented recurrence, checked against values worked out by hand.
  void randomSequenceIsFixed() {
    RandomGenerator r;
    const int ns[] = {2, 11, 100, 6, 1000, 7};
    const int expected[] = {0, 0, 86, 1, 272, 4};
    // The state after each draw, starting from 0 and following seed * 134775813 + 1 modulo 2^32.
    // The results fit the high word of seed * n: 3698175007 * 100 / 2^32 is 86.1, hence 86.
    const std::uint32_t seeds[] = {1u,         134775814u,  3698175007u,
                                   870078620u, 1172187917u, 2884733762u};
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(r.Random(ns[i]), expected[i]);
      QCOMPARE(r.Seed, seeds[i]);
    }
    // Two matches draw the same sequence: nothing is seeded from the clock.
    Match a;
    Match b;
    for (int i = 0; i < 1000; ++i) {
      // The draws are interleaved, so two matches sharing one generator would fall out of step
      // here.
      const int va = a.Random(11);
      QCOMPARE(va, b.Random(11));
      QVERIFY(va >= 0 && va < 11);
    }
  }

  void creationDefaultsAndTheSeventhOfJuly_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("seventh");
    QTest::newRow("7 July") << 7 << 7 << true;
    QTest::newRow("6 July") << 6 << 7 << false;
    QTest::newRow("7 June") << 7 << 6 << false;
    QTest::newRow("17 July") << 17 << 7 << false;
  }
  void creationDefaultsAndTheSeventhOfJuly() {
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(bool, seventh);
    Match m;
    m.FormCreate(day, month);
    QCOMPARE(m.SeventhOfJuly, seventh);
    QVERIFY(m.SoundOn);
    QCOMPARE(QList<int>({m.KeyP1Up, m.KeyP1Down, m.KeyP2Up, m.KeyP2Down}),
             QList<int>({38, 40, 87, 83}));
  }

  void paddleSpritesFollowTheClientArea_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("spriteWidth");
    QTest::addColumn<int>("spriteHeight");
    QTest::newRow("designed 640x545") << 640 << 545 << 17 << 140;
    // The heights fit 0.2574 of the client height: 545 gives 140.28, hence 140, and 450 gives
    // 115.83, hence 116.
    QTest::newRow("2500 high is 643.5 -> 644") << 640 << 2500 << 17 << 644;
    QTest::newRow("300 wide -> 8") << 300 << 545 << 8 << 140;
    QTest::newRow("450 high") << 640 << 450 << 17 << 116;
    QTest::newRow("1 x 1") << 1 << 1 << 0 << 0;
    QTest::newRow("4000 x 3000") << 4000 << 3000 << 106 << 772;
  }
  void paddleSpritesFollowTheClientArea() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, spriteWidth);
    QFETCH(int, spriteHeight);
    QCOMPARE(PaddleWidth(width), spriteWidth);
    QCOMPARE(PaddleHeight(height), spriteHeight);
  }

  void levelsSetSpeedAndSkill_data() {
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<int>("ballSpeed");
    QTest::addColumn<int>("skill");
    QTest::newRow("Timid") << 0 << 65 << -1;
    QTest::newRow("Normal") << 1 << 75 << 0;
    QTest::newRow("Heroic") << 2 << 100 << 3;
    QTest::newRow("Legendary") << 3 << 140 << 8;
    // Expects Normal's values, because the test sets Normal before it applies the row's level.
    QTest::newRow("4 changes neither") << 4 << 75 << 0;
    QTest::newRow("7 changes neither") << 7 << 75 << 0;
  }
  void levelsSetSpeedAndSkill() {
    QFETCH(int, difficulty);
    QFETCH(int, ballSpeed);
    QFETCH(int, skill);
    test::CourtFixture f;
    f.match.Difficulty = 1;
    f.match.SetDifficulty();  // start from Normal
    // A leftward speed no level uses, so the last check passes only if SetDifficulty writes the
    // ball's speed, even for an unknown level.
    f.match.Ball->Speed = -42;
    f.match.Difficulty = static_cast<std::uint8_t>(difficulty);
    f.match.SetDifficulty();
    QCOMPARE(f.match.BallSpeed, ballSpeed);
    QCOMPARE(f.match.AISide->Skill, skill);
    QCOMPARE(f.match.Ball->Speed, double(ballSpeed));  // always to the right
  }

  void trailColours_data() {
    QTest::addColumn<quint32>("ball");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<quint32>>("expected");
    QList<quint32> greys;
    // Each channel drops by its own value div n a step: 255 div 10 is 25, so the first colour is
    // already 230 and the ninth is 30.
    for (int g : {230, 205, 180, 155, 130, 105, 80, 55, 30}) {
      greys << RGB(static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g),
                   static_cast<std::uint8_t>(g));
    }
    QTest::newRow("10, white") << quint32(kWhite) << 10 << greys;
    QList<quint32> purple;
    for (int i = 0; i < 9; ++i) {
      // Green stays at 5 because 5 div 10 is 0.
      purple << RGB(static_cast<std::uint8_t>(100 - 10 * (i + 1)), 5,
                    static_cast<std::uint8_t>(200 - 20 * (i + 1)));
    }
    QTest::newRow("10, RGB(100,5,200)") << quint32(RGB(100, 5, 200)) << 10 << purple;
    QList<quint32> fine;
    for (int i = 0; i < 249; ++i) {
      const auto g = static_cast<std::uint8_t>(254 - i);
      fine << RGB(g, g, g);
    }
    QTest::newRow("250, white") << quint32(kWhite) << 250 << fine;
    QTest::newRow("top byte ignored") << quint32(0xFF000000u | kWhite) << 10 << greys;
  }
  void trailColours() {
    QFETCH(quint32, ball);
    QFETCH(int, n);
    QFETCH(QList<quint32>, expected);
    // Must come before the loop: a failed QCOMPARE returns from the slot, which keeps expected[i]
    // within the list.
    QCOMPARE(expected.size(), n - 1);
    for (int i = 0; i < n - 1; ++i) QCOMPARE(quint32(TrailColour(ball, i, n)), expected[i]);
  }
};

// The class with Q_OBJECT lives in a .cpp file, so the .moc include below has to stay for its
// meta-object code to be built.
QTEST_MAIN(TestRules)
#include "test_rules.moc"
