// The ball's step: motion, wall bounces, paddle hits and misses, serves and the end of a match.
#include <QtTest>

#include "court_window.h"

using namespace kivo;
using kivo::test::CourtFixture;

namespace {

// A running ball at (x, y) with the given speed and slope, past its first (recentring) step.
void Place(Match& m, int x, int y, double speed, double slope) {
  // Recentre has to go first: while it is set, Move ignores X and Y and jumps to the centre, as
  // firstStepOnlyRecentres shows. PrevX, PrevY, the trail, the scores and the paddles keep what
  // they had, so a test that depends on them sets them itself. A positive speed runs to the right,
  // a negative one to the left.
  TBall& b = *m.Ball;
  b.Recentre = false;
  b.Running = true;
  b.X = x;
  b.Y = y;
  b.Speed = speed;
  b.Slope = slope;
}

}  // namespace

// The slots share no state: each one that needs a court builds its own CourtFixture, and Qt Test
// runs a slot with a matching _data slot once per table row, so every row starts afresh too. The
// usual course is to place the ball one step short of an event, call Move once, and then check the
// ball, the scores and what the fixture's tones and window recorded. Where no size is given, the
// expected numbers are worked out for a court of 640 x 545.
class TestBall : public QObject {
  Q_OBJECT
 private slots:
  // The centre comes from the court and ball sizes: (640 - 10) / 2 = 315 across and (545 - 10) / 2
  // = 267.5, cut to 267, down.
  void firstStepOnlyRecentres() {
    CourtFixture f;
    TBall& b = *f.match.Ball;
    QVERIFY(b.Recentre);
    // A place far from the centre, so the expected position can only come from Move and not from
    // where the ball already was.
    b.X = 3;
    b.Y = 4;
    b.Move(f.match);
    QCOMPARE(b.GetPos(), (TPoint{315, 267}));
    // The previous place and the newest trail entry are the centre as well, not (3, 4), so nothing
    // later refers to the place the ball had before its first step.
    QCOMPARE(b.PrevX, 315);
    QCOMPARE(f.match.Trail[0], (TPoint{315, 267}));
    QVERIFY(!b.Recentre);
  }

  // At 640 wide a step is a tenth of the speed, and the sum of place and step is rounded, not the
  // step alone. That is why 75 moves 8 from 100 (107.5 to 108) but 7 from 101 (108.5 to 108).
  // Rounding halves away from zero would give 109 in the second row and 107 in the third.
  void horizontalStepRoundsHalvesToEven_data() {
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("expectedX");
    QTest::newRow("75 from even moves 8") << 640 << 75.0 << 100 << 108;
    QTest::newRow("75 from odd moves 7") << 640 << 75.0 << 101 << 108;
    QTest::newRow("65 from even moves 6") << 640 << 65.0 << 100 << 106;
    QTest::newRow("-75 from even moves -8") << 640 << -75.0 << 100 << 92;
    QTest::newRow("-75 from odd moves -7") << 640 << -75.0 << 101 << 94;
    QTest::newRow("140 at Legendary") << 640 << 140.0 << 100 << 114;
    // The step grows with the width: at 1280 the same speed covers 15 pixels instead of 7.5, so
    // the ball needs as many steps to cross a wide court as a narrow one.
    QTest::newRow("wider court scales") << 1280 << 75.0 << 100 << 115;
    QTest::newRow("641 wide") << 641 << 75.0 << 100 << 108;
  }
  void horizontalStepRoundsHalvesToEven() {
    QFETCH(int, clientWidth);
    QFETCH(double, speed);
    QFETCH(int, x);
    QFETCH(int, expectedX);
    CourtFixture f(clientWidth, 545);
    // Slope 0 at row 200 keeps the ball off both walls, so only the horizontal sum is tested.
    Place(f.match, x, 200, speed, 0.0);
    f.match.Ball->Move(f.match);
    QCOMPARE(f.match.Ball->X, expectedX);
    QCOMPARE(f.match.Ball->PrevX, x);
  }

  void trailShiftsNewestFirst() {
    CourtFixture f;
    Match& m = f.match;
    // The ball goes from 100 to 107.5, rounded to 108, then to 115.5, rounded to 116, then on to a
    // third place. The newest entry after three steps is (116, 204), the place the last step
    // started from: the trail holds former places and not the current one.
    Place(m, 100, 200, 75.0, 2.0);
    for (int i = 0; i < 3; ++i) m.Ball->Move(m);
    QCOMPARE(m.Trail.size(), std::size_t(10));
    QCOMPARE(m.Trail[0], (TPoint{116, 204}));
    QCOMPARE(m.Trail[1], (TPoint{108, 202}));
    QCOMPARE(m.Trail[2], (TPoint{100, 200}));
  }

  // The bottom wall's zone starts at CH - BH = 535, the top wall's at 0; each test looks only at
  // Y, so a ball deep in a zone is negated again on every step it stays there.
  void wallsNegateSlopeWheneverInTheirZone_data() {
    QTest::addColumn<int>("y");
    QTest::addColumn<double>("slope");
    QTest::addColumn<int>("landsOn");
    QTest::addColumn<double>("slopeAfter");
    QTest::newRow("bottom, one short") << 532 << 2.0 << 534 << 2.0;
    QTest::newRow("bottom, on CH - BH") << 533 << 2.0 << 535 << -2.0;
    QTest::newRow("bottom, past it") << 534 << 2.0 << 536 << -2.0;
    QTest::newRow("bottom, deep in the zone") << 536 << 1.0 << 537 << -1.0;
    // A ball at 540 moving up by 2 lands on 538, still at or past 535, so its slope turns to +2
    // and the next step takes it down again.
    QTest::newRow("bottom, leaving too slowly") << 540 << -2.0 << 538 << 2.0;
    QTest::newRow("top, one short") << 2 << -1.0 << 1 << -1.0;
    QTest::newRow("top, on 0") << 1 << -1.0 << 0 << 1.0;
    QTest::newRow("top, above the court") << -1 << -2.0 << -3 << 2.0;
  }
  void wallsNegateSlopeWheneverInTheirZone() {
    QFETCH(int, y);
    QFETCH(double, slope);
    QFETCH(int, landsOn);
    QFETCH(double, slopeAfter);
    CourtFixture f;
    Match& m = f.match;
    // Column 300 is far from both paddles, so a single step of 7.5 cannot bring in a hit or a
    // point that would change the slope as well.
    Place(m, 300, y, 75.0, slope);
    m.Ball->Move(m);
    QCOMPARE(m.Ball->Y, landsOn);
    QCOMPARE(m.Ball->Slope, slopeAfter);
  }

  // The paddle spans rows 202..342 at the designed size; only the ball's top edge is compared.
  // A ball reaches the right paddle's column when X >= CW - PW - BW = 640 - 17 - 10 = 613 and the
  // left one's when X <= AW = 17; a step of 10 (Heroic's speed 100) lands on either exactly.
  void hitSpanOfThePaddles_data() {
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("outcome");
    const QString hit = QStringLiteral("hit"), point = QStringLiteral("point"),
                  on = QStringLiteral("travels on");
    // Starting from 606 the ball comes to 613.5, rounded to 614, just past the right column. On
    // the left 24 - 7.5 = 16.5 rounds to 16, just past 17. Both ends of the span count as a hit,
    // so rows 202 and 342 return the ball while 201 and 343 give a point.
    QTest::newRow("right, at the bottom edge") << true << 606 << 75.0 << 342 << 0 << hit;
    QTest::newRow("right, one below") << true << 606 << 75.0 << 343 << 0 << point;
    QTest::newRow("right, at the top edge") << true << 606 << 75.0 << 202 << 0 << hit;
    QTest::newRow("right, one above") << true << 606 << 75.0 << 201 << 0 << point;
    // Pos shifts the whole span: with -50 it is 152..292, so 152 is its top edge and 293 is the
    // first row below it. With 50 on the left it is 252..392.
    QTest::newRow("right, moved paddle") << true << 606 << 75.0 << 152 << -50 << hit;
    QTest::newRow("right, moved paddle, one below") << true << 606 << 75.0 << 293 << -50 << point;
    QTest::newRow("right, lands on 613") << true << 603 << 100.0 << 272 << 0 << hit;
    QTest::newRow("right, lands on 613 beside the paddle")
        << true << 603 << 100.0 << 100 << 0 << point;
    QTest::newRow("right, lands on 612") << true << 602 << 100.0 << 272 << 0 << on;
    QTest::newRow("right, lands on 612 beside the paddle")
        << true << 602 << 100.0 << 100 << 0 << on;
    QTest::newRow("left, at the bottom edge") << false << 24 << -75.0 << 342 << 0 << hit;
    QTest::newRow("left, one below") << false << 24 << -75.0 << 343 << 0 << point;
    QTest::newRow("left, at the top edge") << false << 24 << -75.0 << 202 << 0 << hit;
    QTest::newRow("left, one above") << false << 24 << -75.0 << 201 << 0 << point;
    QTest::newRow("left, moved paddle") << false << 24 << -75.0 << 392 << 50 << hit;
    QTest::newRow("left, moved paddle, one above") << false << 24 << -75.0 << 251 << 50 << point;
    QTest::newRow("left, lands on 17") << false << 27 << -100.0 << 272 << 0 << hit;
    QTest::newRow("left, lands on 17 beside the paddle")
        << false << 27 << -100.0 << 100 << 0 << point;
    QTest::newRow("left, lands on 18") << false << 28 << -100.0 << 272 << 0 << on;
    QTest::newRow("left, lands on 18 beside the paddle") << false << 28 << -100.0 << 100 << 0 << on;
  }
  void hitSpanOfThePaddles() {
    QFETCH(bool, right);
    QFETCH(int, x);
    QFETCH(double, speed);
    QFETCH(int, y);
    QFETCH(int, pos);
    QFETCH(QString, outcome);
    CourtFixture f;
    Match& m = f.match;
    (right ? m.PlayerSide->Pos : m.AISide->Pos) = pos;
    // The slope is 0, so the row the ball has when it reaches the paddle is exactly the y of the
    // table.
    Place(m, x, y, speed, 0.0);
    m.Ball->Move(m);
    if (outcome == QLatin1String("hit")) {
      // A hit turns the speed round without changing its size. The slope is not compared here
      // because a hit gives it a random value, which deflectionRanges covers.
      QCOMPARE(m.Ball->Speed, -speed);
      // FromPlayer tells which paddle hit last: true for the right one, false for the left.
      QCOMPARE(m.FromPlayer, right);
      QCOMPARE(m.PlayerSide->Score + m.AISide->Score, 0);
      QCOMPARE(m.Ball->Running, true);
      QCOMPARE(f.tones.tones.size(), std::size_t(1));
    } else if (outcome == QLatin1String("point")) {
      // A miss scores at once and the ball waits, stopped, at the centre.
      QCOMPARE(right ? m.AISide->Score : m.PlayerSide->Score, 1);
      // PlayerSide is the right paddle and AISide the left one, so a ball lost on the right scores
      // for AISide.
      QCOMPARE(right ? m.PlayerSide->Score : m.AISide->Score, 0);
      QCOMPARE(m.Ball->GetPos(), (TPoint{315, 267}));
      QCOMPARE(m.Ball->Running, false);
      QCOMPARE(m.PlayerSide->Pos, 0);
      QCOMPARE(m.AISide->Pos, 0);
    } else {
      // Short of the column the ball simply moves on, whatever the paddle's place.
      QCOMPARE(m.Ball->GetPos(), (TPoint{x + static_cast<int>(speed) / 10, y}));
      QCOMPARE(m.Ball->Speed, speed);
      QCOMPARE(m.PlayerSide->Score + m.AISide->Score, 0);
      QCOMPARE(m.Ball->Running, true);
      QCOMPARE(m.Ball->Slope, 0.0);
      QVERIFY(f.tones.tones.empty());
    }
  }

  // Every possible deflection of a hit appears, and nothing outside the range does.
  void deflectionRanges_data() {
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("545, right") << 545 << true << 1 << -3 << 2;
    QTest::newRow("545, left, Normal") << 545 << false << 1 << -3 << 2;
    QTest::newRow("545, left, Heroic") << 545 << false << 2 << -3 << 2;
    // Only the left paddle plays differently at Legendary: its range widens from -3..2 to -6..5,
    // while the right paddle keeps -3..2 at the same difficulty.
    QTest::newRow("545, left, Legendary") << 545 << false << 3 << -6 << 5;
    QTest::newRow("545, right, Legendary") << 545 << true << 3 << -3 << 2;
    QTest::newRow("450: (h-5) div 2 is 0") << 450 << true << 1 << -3 << 1;
    QTest::newRow("250: (h-5) div 2 is -1") << 250 << true << 1 << -2 << 0;
    QTest::newRow("250, left, Legendary") << 250 << false << 3 << -5 << 3;
  }
  void deflectionRanges() {
    QFETCH(int, clientHeight);
    QFETCH(bool, right);
    QFETCH(int, difficulty);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    // The fixture stays outside the loop so that the generator runs on from hit to hit. A new one
    // per pass would start from the same seed and repeat one deflection 400 times.
    CourtFixture f(640, clientHeight);
    Match& m = f.match;
    m.Difficulty = static_cast<std::uint8_t>(difficulty);
    QSet<int> seen;
    for (int i = 0; i < 400; ++i) {
      if (right) {
        // Half the height is level with the paddle at rest, so each pass is a hit. Placing the
        // ball again also sets the slope back to 0, so one deflection cannot add to the next.
        Place(m, 606, clientHeight / 2, 75.0, 0.0);
      } else {
        Place(m, 24, clientHeight / 2, -75.0, 0.0);
      }
      m.Ball->Move(m);
      seen.insert(static_cast<int>(m.Ball->Slope));
    }
    QSet<int> expected;
    for (int v = lowest; v <= highest; ++v) expected.insert(v);
    // Comparing whole sets checks both directions at once: a value that never came up fails, and
    // so does one outside the range.
    QCOMPARE(seen, expected);
  }

  void hitsSoundTheirTones_data() {
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("seventhOfJuly");
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<int>("frequency");
    QTest::newRow("right") << true << false << true << 500;
    QTest::newRow("left") << false << false << true << 1000;
    QTest::newRow("right on 7 July") << true << true << true << 1000;
    QTest::newRow("left on 7 July") << false << true << true << 500;
    // Frequency 0 in the table means that no tone at all is expected.
    QTest::newRow("sound off") << true << false << false << 0;
  }
  void hitsSoundTheirTones() {
    QFETCH(bool, right);
    QFETCH(bool, seventhOfJuly);
    QFETCH(bool, soundOn);
    QFETCH(int, frequency);
    CourtFixture f;
    Match& m = f.match;
    m.SeventhOfJuly = seventhOfJuly;
    m.SoundOn = soundOn;
    m.Networked = true;  // the host notes which paddle was hit for its client
    Place(m, right ? 606 : 24, 272, right ? 75.0 : -75.0, 0.0);
    m.Ball->Move(m);
    if (frequency == 0) {
      QVERIFY(f.tones.tones.empty());
    } else {
      QCOMPARE(f.tones.tones.size(), std::size_t(1));
      QCOMPARE(f.tones.tones[0].first, frequency);
      QCOMPARE(f.tones.tones[0].second, 75);
    }
    // The number noted for the client depends on the paddle alone: 1 for the right and 2 for the
    // left. Neither the swapped tones of 7 July nor a switched-off sound changes it.
    QCOMPARE(int(m.Link->HitSound), right ? 1 : 2);
    if (!right) QCOMPARE(m.AIBurst, 1);
  }

  void serveDirection() {
    CourtFixture f;
    Match& m = f.match;
    // Single player: always towards the player on the right.
    for (int i = 0; i < 5; ++i) {
      // Set against the expected direction before every serve, so each pass proves that Serve
      // itself turns the ball.
      m.Ball->Speed = -75;
      m.Ball->Serve(m, true);
      QCOMPARE(m.Ball->Speed, double(m.BallSpeed));
    }
    QCOMPARE(m.Rng.Seed, 0u);  // no draw in single player
    // Otherwise one Random(2): from the fresh generator the draws are 0, 1, 1, 0, ...
    m.TwoPlayer = true;
    QList<double> speeds;
    // A second generator with the same starting seed runs in step with the match's. Draws of 0, 1,
    // 1, 0 give -65, 65, 65, -65, and a serve that drew twice or not at all would soon put the two
    // out of step.
    RandomGenerator copy;
    for (int i = 0; i < 8; ++i) {
      m.Ball->Serve(m, true);
      speeds << m.Ball->Speed;
      QCOMPARE(m.Ball->Speed, copy.Random(2) == 1 ? 65.0 : -65.0);
    }
    // Makes sure the eight draws covered both directions, so neither sign of the comparison above
    // went untested.
    QVERIFY(speeds.contains(65.0) && speeds.contains(-65.0));
  }

  void serveResetsTheCourt() {
    CourtFixture f;
    Match& m = f.match;
    Place(m, 400, 100, 75.0, 4.0);
    m.Ball->PrevX = 390;
    m.PlayerSide->Pos = 30;
    m.AISide->Pos = -20;
    m.FromPlayer = true;
    // A white court makes visible which pixels the serve paints black and which it leaves alone.
    m.Window->Canvas().SetBrushColor(kWhite);
    m.Window->Canvas().FillRect(0, 0, 640, 545);
    m.Ball->Serve(m, false);
    QCOMPARE(m.Ball->GetPos(), (TPoint{315, 267}));
    QCOMPARE(m.Ball->PrevX, 390);  // left as it was
    QCOMPARE(m.Ball->Slope, 1.0);
    QVERIFY(m.Ball->Running);  // the flag was not set
    QCOMPARE(m.PlayerSide->Pos, 0);
    QCOMPARE(m.AISide->Pos, 0);
    QVERIFY(m.FromPlayer);  // survives a point
    // With squares of 10 x 10, entries at (-20, -20) lie wholly outside the court, so the trail of
    // the last rally cannot be painted into the new one.
    for (const TPoint& p : m.Trail) QCOMPARE(p, (TPoint{-20, -20}));
    // Both half-courts are black between the paddle columns; the columns are untouched.
    auto& img = f.window.Image();
    QCOMPARE(img.Pixel(17, 300), kBlack);
    QCOMPARE(img.Pixel(622, 300), kBlack);
    QCOMPARE(img.Pixel(16, 300), kWhite);
    QCOMPARE(img.Pixel(623, 300), kWhite);
    QCOMPARE(img.Pixel(320, 300), kRed);  // the centre line is redrawn
  }

  void endOfMatchMessages_data() {
    QTest::addColumn<bool>("rightWins");
    QTest::addColumn<bool>("twoPlayer");
    QTest::addColumn<bool>("seventh");
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<QString>("text");
    // The single-player texts speak to the right side. The two-player text names both sides, the
    // left one's result first. The 7 July text needs difficulty 3 as well as the date, which the
    // Heroic row pins down.
    QTest::newRow("single, right wins") << true << false << false << 1 << "You Won! Game Over.";
    QTest::newRow("single, Legendary on 7 July")
        << true << false << true << 3 << "You Won! 7hanks for playing!";
    QTest::newRow("single, Heroic on 7 July")
        << true << false << true << 2 << "You Won! Game Over.";
    QTest::newRow("single, left wins") << false << false << false << 1 << "You Lost. Game Over.";
    QTest::newRow("two players, right wins")
        << true << true << false << 1 << "You Lost. | You Won.\r       Game Over";
    QTest::newRow("two players, left wins")
        << false << true << false << 1 << "You Won. | You Lost.\r       Game Over";
  }
  void endOfMatchMessages() {
    QFETCH(bool, rightWins);
    QFETCH(bool, twoPlayer);
    QFETCH(bool, seventh);
    QFETCH(int, difficulty);
    QFETCH(QString, text);
    CourtFixture f;
    Match& m = f.match;
    m.TwoPlayer = twoPlayer;
    m.SeventhOfJuly = seventh;
    m.Difficulty = static_cast<std::uint8_t>(difficulty);
    (rightWins ? m.PlayerSide->Score : m.AISide->Score) = 4;
    // The losing side misses: right wins when the ball passes the left paddle.
    if (rightWins) {
      // Row 10 is far above the resting paddle's span of 202..342, so this step is a sure miss. It
      // lifts the winner's score from 4 to the winning 5.
      Place(m, 24, 10, -75.0, 0.0);
    } else {
      Place(m, 606, 10, 75.0, 0.0);
    }
    m.Ball->Move(m);
    QCOMPARE(f.window.messages.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(f.window.messages[0]), text);
    QVERIFY(m.GameOver);
    QCOMPARE(f.window.closes, 1);
    QVERIFY(f.window.questions.empty());  // closing after a win asks nothing
    QCOMPARE(m.PlayerSide->Score, 0);     // the close clears both scores
    QCOMPARE(m.AISide->Score, 0);
  }

  // The match ends when the score equals the winning score, not when it exceeds it: going from 6
  // to 7 never meets 5, so play goes on.
  void scoreAlreadyPastTheWinningScoreNeverEnds() {
    CourtFixture f;
    Match& m = f.match;
    m.PlayerSide->Score = 6;  // the winning score was lowered to 5 during the match
    Place(m, 24, 10, -75.0, 0.0);
    m.Ball->Move(m);
    QCOMPARE(m.PlayerSide->Score, 7);
    QVERIFY(f.window.messages.empty());
    QVERIFY(!m.GameOver);
  }

  void resetBallServesAndStartsOnlyTheFirstMatch() {
    CourtFixture f;
    Match& m = f.match;
    m.PlayerSide->Pos = 10;
    m.ResetBall(false);
    QVERIFY(m.Ball->Running);
    QCOMPARE(m.PlayerSide->Pos, 0);
    // Called second on purpose: the first call left the ball running, so a stopped ball can only
    // be the work of this one.
    m.ResetBall(true);
    QVERIFY(!m.Ball->Running);
  }

  // The getters round halves to even just as Move does: 7.5 becomes 8 and -2.5 becomes -2. SetPos
  // copies the old place into PrevX and PrevY before it takes the new one.
  void accessorsRoundAndSetPosKeepsThePrevious() {
    TBall b;
    b.Speed = 7.5;
    b.Slope = -2.5;
    QCOMPARE(b.GetSpeed(), 8);
    QCOMPARE(b.GetSlope(), -2);
    b.X = 1;
    b.Y = 2;
    b.SetPos({30, 40});
    QCOMPARE(b.PrevX, 1);
    QCOMPARE(b.PrevY, 2);
    QCOMPARE(b.GetPos(), (TPoint{30, 40}));
  }
};

// The .moc include below is needed because a class with Q_OBJECT is declared in this .cpp, and its
// generated code has to be compiled together with it.
QTEST_MAIN(TestBall)
#include "test_ball.moc"
