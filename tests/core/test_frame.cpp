// What the court paints, pixel for pixel, on the real QImage canvas.
#include <QtTest>

#include "court_window.h"

using namespace kivo;
using kivo::test::CourtFixture;
using kivo::test::RecordingLink;

namespace {

void Frame(Match& m) {
  m.DrawScores();
  m.Ball->Draw(m);
  m.PlayerSide->Draw(m);
  m.AISide->Draw(m);
}

// Columns in [x0, x1) of rows [y0, y1) holding `colour`, as (leftmost, rightmost); (-1, -1)
// when there is none.
QPair<int, int> ColumnsWith(const QtCanvas& c, TColor colour, int x0, int x1, int y0, int y1) {
  int lo = -1, hi = -1;
  for (int x = x0; x < x1; ++x) {
    for (int y = y0; y < y1; ++y) {
      if (c.Pixel(x, y) == colour) {
        if (lo < 0) lo = x;
        hi = x;
        break;
      }
    }
  }
  return {lo, hi};
}

}  // namespace

class TestFrame : public QObject {
  Q_OBJECT
 private slots:
  void designedCourtAfterTheFirstFrame() {
    CourtFixture f;
    Match& m = f.match;
    m.Ball->Move(m);  // places the ball at the centre
    Frame(m);
    const QtCanvas& c = f.window.Image();
    // Paddles 17 x 140 at rows 202..341, flush with both edges.
    for (int x : {0, 16, 623, 639}) {
      QCOMPARE(c.Pixel(x, 202), kRed);
      QCOMPARE(c.Pixel(x, 341), kRed);
      QCOMPARE(c.Pixel(x, 201), kBlack);
      QCOMPARE(c.Pixel(x, 342), kBlack);
    }
    QCOMPARE(c.Pixel(17, 250), kBlack);
    QCOMPARE(c.Pixel(622, 250), kBlack);
    // The ball's 10 x 10 square at (315, 267) over the 5-pixel centre line (318..322).
    QCOMPARE(c.Pixel(315, 267), kWhite);
    QCOMPARE(c.Pixel(324, 276), kWhite);
    QCOMPARE(c.Pixel(314, 267), kBlack);
    QCOMPARE(c.Pixel(325, 276), kBlack);
    QCOMPARE(ColumnsWith(c, kRed, 300, 340, 400, 401), qMakePair(318, 322));
    // Scores: "0" from x = 50, and the right "0" ending 50 pixels from the right edge.
    const auto left = ColumnsWith(c, kWhite, 30, 120, 10, 60);
    QVERIFY2(left.first >= 50 && left.second < 72, qPrintable(QString::number(left.first)));
    const auto right = ColumnsWith(c, kWhite, 500, 640, 10, 60);
    QVERIFY(right.second < 590 && right.first >= 590 - 22);
    QCOMPARE(c.Pixel(320, 5), kRed);  // the line runs through the score band
  }

  void rightScoreGrowsToTheLeft() {
    CourtFixture f;
    Match& m = f.match;
    m.PlayerSide->Score = 10;
    QCOMPARE(f.window.Canvas().TextWidth("10"), 44);  // Arial 30 pt at 96 dpi
    m.DrawScores();
    const auto right = ColumnsWith(f.window.Image(), kWhite, 400, 640, 10, 60);
    QVERIFY(right.first >= 546 && right.first < 556);
    QVERIFY(right.second < 590 && right.second > 580);
  }

  void trailFadesNewestFirst() {
    CourtFixture f;
    Match& m = f.match;
    m.Ball->Recentre = false;
    m.Ball->X = 400;
    m.Ball->Y = 400;
    for (int i = 0; i < 10; ++i) m.Trail[static_cast<std::size_t>(i)] = {100 + 20 * i, 100};
    Frame(m);
    const QtCanvas& c = f.window.Image();
    const int greys[] = {230, 205, 180, 155, 130, 105, 80, 55, 30};
    for (int i = 0; i < 9; ++i) {
      const auto g = static_cast<std::uint8_t>(greys[i]);
      QCOMPARE(c.Pixel(105 + 20 * i, 105), RGB(g, g, g));
    }
    QCOMPARE(c.Pixel(285, 105), kBlack);  // the oldest entry erases
    QCOMPARE(c.Pixel(405, 405), kWhite);
    // Overlapping squares: the older, darker entry covers the newer one.
    m.Trail[0] = {100, 100};
    m.Trail[1] = {105, 100};
    Frame(m);
    QCOMPARE(c.Pixel(107, 105), RGB(205, 205, 205));
    QCOMPARE(c.Pixel(102, 105), RGB(230, 230, 230));
  }

  void oneEntryTrailIsAnEraserAndServedTrailTouchesNothing() {
    CourtFixture f;
    Match& m = f.match;
    m.TrailLength = 1;
    m.ResizeTrail();
    m.Ball->Recentre = false;
    m.Ball->X = 200;
    m.Ball->Y = 200;
    m.Ball->Speed = 75;
    m.Ball->Slope = 0;
    Frame(m);
    m.Ball->Move(m);
    Frame(m);
    const QtCanvas& c = f.window.Image();
    QCOMPARE(c.Pixel(200, 205), kBlack);  // the old square, not covered by the new one
    QCOMPARE(c.Pixel(208, 205), kWhite);
    // After a serve the trail lies at (-20, -20): painting it changes no visible pixel.
    m.TrailLength = 10;
    m.ResizeTrail();
    std::fill(m.Trail.begin(), m.Trail.end(), TPoint{-20, -20});
    f.window.Canvas().SetBrushColor(kWhite);
    f.window.Canvas().FillRect(0, 0, 5, 5);
    m.Ball->Draw(m);
    QCOMPARE(c.Pixel(0, 0), kWhite);
  }

  void withoutTrailOrInANetworkMatchOnlyThePreviousSquareIsErased_data() {
    QTest::addColumn<bool>("networked");
    QTest::addColumn<bool>("trailOn");
    QTest::newRow("trail off") << false << false;
    QTest::newRow("network match with the trail on") << true << true;
  }
  void withoutTrailOrInANetworkMatchOnlyThePreviousSquareIsErased() {
    QFETCH(bool, networked);
    QFETCH(bool, trailOn);
    CourtFixture f;
    Match& m = f.match;
    m.Networked = networked;
    m.TrailOn = trailOn;
    for (int i = 0; i < 10; ++i) m.Trail[static_cast<std::size_t>(i)] = {100 + 20 * i, 100};
    m.Ball->Recentre = false;
    m.Ball->PrevX = 400;
    m.Ball->PrevY = 400;
    m.Ball->X = 450;
    m.Ball->Y = 400;
    f.window.Canvas().SetBrushColor(kWhite);
    f.window.Canvas().FillRect(90, 90, 500, 420);
    m.Ball->Draw(m);
    const QtCanvas& c = f.window.Image();
    QCOMPARE(c.Pixel(400, 400), kBlack);
    QCOMPARE(c.Pixel(409, 409), kBlack);
    QCOMPARE(c.Pixel(410, 410), kWhite);
    QCOMPARE(c.Pixel(105, 105), kWhite);  // no trail painted
  }

  void newBallColourShowsInTheTrailAtOnceAndOnTheBallOneFrameLater() {
    CourtFixture f;
    Match& m = f.match;
    m.Ball->Recentre = false;
    m.Ball->X = 400;
    m.Ball->Y = 400;
    m.Trail[0] = {100, 100};
    Frame(m);
    m.BallColor = RGB(100, 5, 200);
    Frame(m);
    const QtCanvas& c = f.window.Image();
    QCOMPARE(c.Pixel(105, 105), RGB(90, 5, 180));
    QCOMPARE(c.Pixel(405, 405), kWhite);
    Frame(m);
    QCOMPARE(c.Pixel(405, 405), RGB(100, 5, 200));
  }

  // Each paddle paints a black band above its top row and one from top + H to the bottom, so
  // one step either way leaves no red row behind: down from rows 202..341 to 208..347, then
  // back up, where the band below starts exactly at top + H = 342.
  void paddleBandsEraseItsOldPlaceButNotAtTheLimits_data() {
    QTest::addColumn<bool>("right");
    QTest::newRow("right") << true;
    QTest::newRow("left") << false;
  }
  void paddleBandsEraseItsOldPlaceButNotAtTheLimits() {
    QFETCH(bool, right);
    CourtFixture f;
    Match& m = f.match;
    std::int32_t& pos = right ? m.PlayerSide->Pos : m.AISide->Pos;
    const int x = right ? 630 : 8;
    const QtCanvas& c = f.window.Image();
    // Whether the paddle's column is red on rows first..last and black on the rows next to them.
    const auto paddleOn = [&](int first, int last) {
      return (first == 0 || c.Pixel(x, first - 1) == kBlack) && c.Pixel(x, first) == kRed &&
             c.Pixel(x, last) == kRed && (last == 544 || c.Pixel(x, last + 1) == kBlack);
    };
    Frame(m);
    pos = 6;
    Frame(m);
    QVERIFY2(paddleOn(208, 347), "one step down");
    pos = 0;
    Frame(m);
    QVERIFY2(paddleOn(202, 341), "one step up");
    QCOMPARE(c.Pixel(x, 347), kBlack);
    // At the top limit the upper band is empty; the paddle starts at row 0.
    pos = -202;
    Frame(m);
    QVERIFY2(paddleOn(0, 139), "at the top limit");
    // At the bottom limit the paddle covers rows 404..543 and the band below is the last row.
    pos = 202;
    Frame(m);
    QVERIFY2(paddleOn(404, 543), "at the bottom limit");
  }

  // A rebuild after frames have been drawn outlines the court with the red 5-pixel pen the
  // scores left behind; the black top line and the next frame's bands cover that border.
  void rebuildBorderIsCoveredByTheNextFrame() {
    CourtFixture f;
    Match& m = f.match;
    Frame(m);
    m.BuildScene();
    const QtCanvas& c = f.window.Image();
    QCOMPARE(c.Pixel(1, 100), kRed);
    QCOMPARE(c.Pixel(100, 1), kBlack);
    QCOMPARE(c.Pixel(100, 100), kBlack);
    Frame(m);
    QCOMPARE(c.Pixel(1, 100), kBlack);
    QCOMPARE(c.Pixel(8, 1), kBlack);
  }

  void resizeKeepsTheScenesProportions() {
    CourtFixture f;
    Match& m = f.match;
    RecordingLink link;
    m.Link = &link;
    m.Ball->Recentre = false;
    m.Ball->Speed = -75;
    m.Ball->Slope = 3;
    m.Ball->PrevX = 77;
    m.PlayerSide->Pos = 40;
    f.window.ResizeClient(641, 2500, &m);
    QCOMPARE(m.PlayerSide->Bitmap.Height, 644);
    QCOMPARE(m.AISide->Bitmap.Width, 17);
    QCOMPARE(m.Ball->GetPos(), (TPoint{315, 1245}));
    QCOMPARE(m.Ball->Speed, -75.0);
    QCOMPARE(m.Ball->Slope, 3.0);
    QCOMPARE(m.Ball->PrevX, 77);
    QCOMPARE(m.PlayerSide->Pos, 40);
    QCOMPARE(f.window.Image().Pixel(320, 100), kBlack);  // painted black, nothing redrawn
    QVERIFY(!link.ResizePending);
    // Only a network host notes that its client must be told.
    m.Networked = true;
    f.window.ResizeClient(640, 545, &m);
    QVERIFY(!link.ResizePending);
    link.IsHost = true;
    f.window.ResizeClient(600, 500, &m);
    QVERIFY(link.ResizePending);
  }

  void resizeBeforeTheSceneExistsOnlyPaints() {
    test::CourtWindow window;
    Match m;
    m.Window = &window;
    window.Canvas().SetBrushColor(kWhite);
    window.Canvas().FillRect(0, 0, 640, 545);
    window.ResizeClient(300, 200, &m);
    QCOMPARE(window.Image().Pixel(150, 100), kBlack);
    QVERIFY(!m.Ball);
  }

  void buildSceneSizesTheTrail() {
    CourtFixture f;
    Match& m = f.match;
    m.Trail.assign(20, TPoint{7, 7});
    m.TrailLength = 10;
    m.BuildScene();
    QCOMPARE(m.Trail.size(), std::size_t(10));
    QCOMPARE(m.Trail[9], (TPoint{7, 7}));
    m.TrailLength = 12;
    m.BuildScene();
    QCOMPARE(m.Trail[9], (TPoint{7, 7}));
    QCOMPARE(m.Trail[11], (TPoint{0, 0}));
  }
};

QTEST_MAIN(TestFrame)
#include "test_frame.moc"
