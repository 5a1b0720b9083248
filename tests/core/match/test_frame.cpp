// What the court paints, pixel for pixel, on the real QImage canvas.
#include <QPainter>
#include <QtTest>
#include <functional>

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

// The first and last column and row of the pixels in `region` for which `holds` is true, as a
// QRect; an empty QRect when there are none.
QRect BoxWhere(const QRect& region, const std::function<bool(int x, int y)>& holds) {
  QRect box;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      if (holds(x, y)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

QRect Span(int firstColumn, int firstRow, int lastColumn, int lastRow) {
  return QRect(QPoint(firstColumn, firstRow), QPoint(lastColumn, lastRow));
}

// The courts whose elements are pinned: the first frame after the scene is built, and two
// frames of a rally: the ball and its trail on the left half with a two-digit right score,
// then on the right half with a two-digit left score and both paddles at their limits.
enum Scene { kFirstFrame, kBallOnTheLeft, kBallOnTheRight };

void Paint(Match& m, Scene scene) {
  if (scene == kFirstFrame) {
    m.Ball->Move(m);  // places the ball at the centre
    Frame(m);
    return;
  }
  const bool left = scene == kBallOnTheLeft;
  m.Ball->Recentre = false;
  m.Ball->X = left ? 100 : 530;
  m.Ball->Y = left ? 300 : 120;
  // Ten squares apart from each other, leading away from the ball toward the centre line.
  for (int i = 0; i < 10; ++i) {
    const int step = 20 * (i + 1);
    m.Trail[static_cast<std::size_t>(i)] = {left ? 100 + step : 530 - step, m.Ball->Y + step};
  }
  m.AISide->Pos = left ? -120 : 202;
  m.PlayerSide->Pos = left ? 150 : -202;
  m.AISide->Score = left ? 7 : 10;
  m.PlayerSide->Score = left ? 12 : 3;
  Frame(m);
}

// The pixels `text` in 40-pixel "Arial" (30 points at 96 dpi) covers when its cell's top-left
// corner is `cell`, as the window system's TextOut places text (the baseline one ascent below
// the cell's top), drawn by Qt directly rather than through the court's canvas.
QRect InkOfText(const QString& text, QPoint cell) {
  QImage image(640, 545, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(40);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(cell + QPoint(0, p.fontMetrics().ascent()), text);
  p.end();
  return BoxWhere(image.rect(), [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) != 0; });
}

// The court below the score band and between the paddles' columns: where the ball and its
// trail are looked for.
const QRect kField = Span(17, 70, 622, 544);
}  // namespace

class TestFrame : public QObject {
  Q_OBJECT
 private slots:
  // Every element of a frame by its first and last column and row, on both halves of the
  // court: one pixel off in any direction fails. Paddles are 17 x 140 (CH div 2 + Pos - 70 is
  // the top row), the ball and trail squares 10 x 10, the centre line 5 pixels wide.
  void everyElementInItsPlace_data() {
    QTest::addColumn<int>("scene");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<QRect>("expected");
    const QRect leftColumns = Span(0, 0, 16, 544);
    const QRect rightColumns = Span(623, 0, 639, 544);
    const QRect between = Span(17, 0, 622, 544);
    const TColor newest = TrailColour(kWhite, 0, 10);
    const TColor oldest = TrailColour(kWhite, 8, 10);  // the tenth square erases
    const auto row = [](const char* name, Scene scene, QRect region, TColor colour,
                        QRect expected) {
      QTest::newRow(name) << int(scene) << region << colour << expected;
    };
    row("first frame: left paddle", kFirstFrame, leftColumns, kRed, Span(0, 202, 16, 341));
    row("first frame: right paddle", kFirstFrame, rightColumns, kRed, Span(623, 202, 639, 341));
    row("first frame: centre line", kFirstFrame, between, kRed, Span(318, 0, 322, 544));
    row("first frame: ball on the line", kFirstFrame, kField, kWhite, Span(315, 267, 324, 276));
    row("left: left paddle raised", kBallOnTheLeft, leftColumns, kRed, Span(0, 82, 16, 221));
    row("left: right paddle lowered", kBallOnTheLeft, rightColumns, kRed, Span(623, 352, 639, 491));
    row("left: centre line", kBallOnTheLeft, between, kRed, Span(318, 0, 322, 544));
    row("left: ball", kBallOnTheLeft, kField, kWhite, Span(100, 300, 109, 309));
    row("left: newest trail square", kBallOnTheLeft, kField, newest, Span(120, 320, 129, 329));
    row("left: oldest trail square", kBallOnTheLeft, kField, oldest, Span(280, 480, 289, 489));
    row("right: left paddle at the bottom", kBallOnTheRight, leftColumns, kRed,
        Span(0, 404, 16, 543));
    row("right: right paddle at the top", kBallOnTheRight, rightColumns, kRed,
        Span(623, 0, 639, 139));
    row("right: centre line", kBallOnTheRight, between, kRed, Span(318, 0, 322, 544));
    row("right: ball", kBallOnTheRight, kField, kWhite, Span(530, 120, 539, 129));
    row("right: newest trail square", kBallOnTheRight, kField, newest, Span(510, 140, 519, 149));
    row("right: oldest trail square", kBallOnTheRight, kField, oldest, Span(350, 300, 359, 309));
  }
  void everyElementInItsPlace() {
    QFETCH(int, scene);
    QFETCH(QRect, region);
    QFETCH(TColor, colour);
    QFETCH(QRect, expected);
    CourtFixture f;
    Paint(f.match, Scene(scene));
    const QtCanvas& c = f.window.Image();
    QCOMPARE(BoxWhere(region, [&](int x, int y) { return c.Pixel(x, y) == colour; }), expected);
  }

  // Both scores: the left one's cell starts at column 50, the right one's ends 50 pixels
  // before the right edge (a digit is 22 pixels wide), both cells at row 10. Their glyphs must
  // cover exactly what the same text covers there when Qt draws it directly.
  void scoresInTheirPlace_data() {
    QTest::addColumn<int>("scene");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cellColumn");
    QTest::newRow("first frame: left") << int(kFirstFrame) << false << "0" << 50;
    QTest::newRow("first frame: right") << int(kFirstFrame) << true << "0" << 568;
    QTest::newRow("one digit left") << int(kBallOnTheLeft) << false << "7" << 50;
    QTest::newRow("two digits right") << int(kBallOnTheLeft) << true << "12" << 546;
    QTest::newRow("two digits left") << int(kBallOnTheRight) << false << "10" << 50;
    QTest::newRow("one digit right") << int(kBallOnTheRight) << true << "3" << 568;
  }
  void scoresInTheirPlace() {
    QFETCH(int, scene);
    QFETCH(bool, right);
    QFETCH(QString, text);
    QFETCH(int, cellColumn);
    CourtFixture f;
    // Arial 30 pt at 96 dpi: every digit 22 pixels wide, which places the right score's cell.
    QCOMPARE(f.window.Canvas().TextWidth(text.toStdString()), 22 * int(text.size()));
    Paint(f.match, Scene(scene));
    const QRect half = right ? Span(323, 0, 622, 69) : Span(17, 0, 317, 69);
    const QtCanvas& c = f.window.Image();
    const QRect ink = BoxWhere(half, [&](int x, int y) {
      const TColor pixel = c.Pixel(x, y);
      return pixel != kBlack && pixel != kRed;
    });
    QCOMPARE(ink, InkOfText(text, QPoint(cellColumn, 10)));
    QVERIFY(!ink.isEmpty());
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
