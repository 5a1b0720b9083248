// The canvas's record of what a tick painted: every pixel that differs from the previous frame
// lies inside it, at the moments of a match that paint the most varied things, and it stays
// small where little changed (the screen copy follows only this area).
#include <QPainter>
#include <QtTest>
#include <functional>

#include "court_window.h"

using namespace kivo;
using kivo::test::CourtFixture;

namespace {

enum class Extent { Small, Any, Whole };

// A served ball waits: start it again at (x, y) with the given speed and slope.
void Place(Match& m, int x, int y, double speed, double slope) {
  m.Ball->Recentre = false;
  m.Ball->X = x;
  m.Ball->Y = y;
  m.Ball->Speed = speed;
  m.Ball->Slope = slope;
  m.Ball->Running = true;
}

using Moment = std::function<void(CourtFixture&)>;
// What the moment must have done, so that a table row cannot pass without its event.
using Check = std::function<bool(CourtFixture&)>;

}  // namespace

Q_DECLARE_METATYPE(Moment)
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(Extent)
Q_DECLARE_METATYPE(std::function<void(kivo::QtCanvas&)>)

class TestFrameChanges : public QObject {
  Q_OBJECT
 private slots:
  void everyChangedPixelIsInsideTheRecordedArea_data() {
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<Check>("happened");
    QTest::addColumn<Extent>("extent");
    const Check any = [](CourtFixture&) { return true; };

    QTest::newRow("running ball, paddles moving") << Moment([](CourtFixture& f) {
      Place(f.match, 200, 200, 75, 2);
      f.window.Hold(f.match.KeyP1Up);
    }) << Check([](CourtFixture& f) { return f.match.Ball->X == 208; })
                                                  << Extent::Small;
    QTest::newRow("ball crossing the centre line")
        << Moment([](CourtFixture& f) { Place(f.match, 325, 30, -75, 1); })
        << Check([](CourtFixture& f) { return f.match.Ball->X == 318; }) << Extent::Small;
    QTest::newRow("paddle hit") << Moment([](CourtFixture& f) { Place(f.match, 610, 260, 75, 1); })
                                << Check([](CourtFixture& f) { return f.match.Ball->Speed < 0; })
                                << Extent::Small;
    QTest::newRow("wall bounce") << Moment([](CourtFixture& f) { Place(f.match, 300, 1, 75, -2); })
                                 << Check([](CourtFixture& f) { return f.match.Ball->Slope > 0; })
                                 << Extent::Small;
    QTest::newRow("serve after a miss") << Moment([](CourtFixture& f) {
      Place(f.match, 20, 500, -75, 1);
      f.match.AISide->Pos = -200;
    }) << Check([](CourtFixture& f) { return f.match.PlayerSide->Score == 4; })
                                        << Extent::Small;
    QTest::newRow("pause") << Moment([](CourtFixture& f) { f.match.Pausep1Click(); })
                           << Check([](CourtFixture& f) { return !f.match.Ball->Running; })
                           << Extent::Small;
    QTest::newRow("trail switched off") << Moment([](CourtFixture& f) {
      f.match.ClearCourt();  // what the settings window's trail box does
      f.match.TrailOn = false;
    }) << any << Extent::Small;
    QTest::newRow("ball colour changed")
        << Moment([](CourtFixture& f) { f.match.BallColor = RGB(0, 200, 0); }) << any
        << Extent::Small;
    QTest::newRow("resize") << Moment([](CourtFixture& f) {
      f.window.ResizeClient(700, 600, &f.match);
    }) << Check([](CourtFixture& f) { return f.window.Image().Image().width() == 700; })
                            << Extent::Whole;
    QTest::newRow("scene rebuilt")
        << Moment([](CourtFixture& f) { f.match.BuildScene(); }) << any << Extent::Any;
  }

  void everyChangedPixelIsInsideTheRecordedArea() {
    QFETCH(Moment, moment);
    QFETCH(Check, happened);
    QFETCH(Extent, extent);
    CourtFixture f;
    Match& m = f.match;
    QtCanvas& canvas = f.window.Image();
    // A few running ticks first, so that a trail, moved paddles and scores are on the court.
    m.Difficulty = 2;
    m.SetDifficulty();
    m.MouseUsed = false;
    m.PlayerSide->Score = 3;
    m.AISide->Score = 12;
    Place(m, 100, 150, 75, 3);
    for (int i = 0; i < 12; ++i) m.Timer1Timer();
    canvas.TakeChanges();
    const QImage before = canvas.Image().copy();

    moment(f);
    m.Timer1Timer();
    QVERIFY(happened(f));

    const QRegion changes = canvas.TakeChanges();
    const QImage& after = canvas.Image();
    for (int y = 0; y < after.height(); ++y) {
      for (int x = 0; x < after.width(); ++x) {
        const bool same = before.rect().contains(x, y) && before.pixel(x, y) == after.pixel(x, y);
        if (same) continue;
        if (!changes.contains(QPoint(x, y))) {
          QFAIL(qPrintable(
              QStringLiteral("pixel (%1, %2) changed outside the recorded area").arg(x).arg(y)));
        }
      }
    }
    long long area = 0;
    for (const QRect& r : changes) area += static_cast<long long>(r.width()) * r.height();
    const long long court = static_cast<long long>(after.width()) * after.height();
    if (extent == Extent::Whole) QCOMPARE(changes, QRegion(after.rect()));
    if (extent == Extent::Small) QVERIFY2(area * 10 < court, qPrintable(QString::number(area)));
    // Everything was handed over: nothing is left for the next tick.
    QVERIFY(canvas.TakeChanges().isEmpty());
  }

  // Text is painted from cells rendered once per font, colours and the colour around the cell:
  // the pixels must be those of drawing the text in place, wherever the cell lands, after the
  // font changes, and where glyphs reach out of the cell over a court that is not uniform there.
  void textCellsPaintWhatDrawingTheTextPaints_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<QRect>("stain");  // painted white before the text; empty for none
    QTest::addColumn<bool>("copied");
    QTest::addColumn<bool>("stainInGlyphs");  // the stain is where Liberation Sans' "2" reaches
    for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-"}) {
      QTest::addRow("score %s", digit) << 30 << digit << 50 << QRect() << true << false;
    }
    QTest::newRow("score 12, its 2 reaching out") << 30 << "12" << 20 << QRect() << true << false;
    QTest::newRow("score 12 over the edge") << 30 << "12" << -9 << QRect() << true << false;
    QTest::newRow("score 12, a stain where it reaches out")
        << 30 << "12" << 20 << QRect(20 + 44, 30, 2, 2) << false << true;
    QTest::newRow("score 4, a stain left of it")
        << 30 << "4" << 50 << QRect(49, 30, 1, 1) << false << false;
    QTest::newRow("score 0, a stain that its glyphs miss")
        << 30 << "0" << 50 << QRect(40, 0, 5, 5) << true << false;
    QTest::newRow("smaller font, negative") << 12 << "-7" << 30 << QRect() << true << false;
  }
  void textCellsPaintWhatDrawingTheTextPaints() {
    QFETCH(int, points);
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(QRect, stain);
    QFETCH(bool, copied);
    QFETCH(bool, stainInGlyphs);
    const auto paintCourt = [&](QPainter& p) {
      p.fillRect(QRect(0, 0, 120, 70), QColor(10, 20, 30));
      p.fillRect(stain, Qt::white);
    };
    QtCanvas canvas(QSize(120, 70));
    canvas.SetBrushColor(RGB(0, 0, 90));
    canvas.FillRect(0, 0, 120, 70);
    canvas.ResetFont();
    canvas.SetFontSize(30);
    canvas.SetFontName("Arial");
    canvas.SetFontColor(kWhite);
    canvas.SetBrushColor(kBlack);
    canvas.TextOut(0, 0, "5");  // a cell for another font first, when points differ
    canvas.SetFontSize(points);
    {
      QPainter p(&canvas.WritableImage());
      paintCourt(p);
    }
    canvas.SetBrushColor(kBlack);
    if (stainInGlyphs) {
      // Windows' font engine draws Liberation Sans' "2" narrower: its ink (with a pixel around
      // it for antialiasing) ends before the stain, so the row has nothing to show there.
      const QFontMetrics fm(canvas.Font(), &canvas.Image());
      if (x + fm.tightBoundingRect(text).right() + 1 < stain.left()) {
        QSKIP("this font engine's glyphs end before the stain");
      }
    }
    const int copies = canvas.TextCellCopies();
    canvas.TextOut(x, 12, text.toStdString());
    canvas.TextOut(x, 12, text.toStdString());  // the second time from the kept cell
    // Whether the cell was copied is what the table expects for Liberation Sans as "Arial";
    // the pixels must be right either way.
    QCOMPARE(canvas.TextCellCopies() - copies, copied ? 2 : 0);

    QImage expected(canvas.Image().size(), QImage::Format_RGB32);
    expected.setDotsPerMeterX(canvas.Image().dotsPerMeterX());
    expected.setDotsPerMeterY(canvas.Image().dotsPerMeterY());
    const QFontMetrics fm(canvas.Font(), &expected);
    {
      QPainter p(&expected);
      paintCourt(p);
      for (int i = 0; i < 2; ++i) {
        p.fillRect(QRect(x, 12, fm.horizontalAdvance(text), fm.height()), Qt::black);
        p.setFont(canvas.Font());
        p.setPen(Qt::white);
        p.drawText(x, 12 + fm.ascent(), text);
      }
    }
    QCOMPARE(canvas.Image(), expected);
  }

  // An area painted again with what it holds changes nothing; whatever painted over it in
  // between must be painted over again and reported.
  void repaintingAnAreaCoversWhatWasPaintedOverIt_data() {
    QTest::addColumn<std::function<void(QtCanvas&)>>("overpaint");
    QTest::newRow("another fill") << std::function<void(QtCanvas&)>([](QtCanvas& c) {
      c.SetBrushColor(kWhite);
      c.FillRect(15, 15, 25, 25);
    });
    QTest::newRow("a rectangle's frame") << std::function<void(QtCanvas&)>([](QtCanvas& c) {
      c.SetBrushColor(kRed);
      c.SetPenColor(kWhite);
      c.SetPenWidth(3);
      c.Rectangle(5, 5, 30, 30);
    });
    QTest::newRow("a diagonal line") << std::function<void(QtCanvas&)>([](QtCanvas& c) {
      c.SetPenColor(kWhite);
      c.SetPenWidth(2);
      c.MoveTo(0, 0);
      c.LineTo(40, 30);
    });
    QTest::newRow("text") << std::function<void(QtCanvas&)>([](QtCanvas& c) {
      c.SetFontSize(30);
      c.SetFontName("Arial");
      c.SetFontColor(kWhite);
      c.SetBrushColor(kBlack);
      c.TextOut(12, 8, "0");
    });
    QTest::newRow("the image itself") << std::function<void(QtCanvas&)>(
        [](QtCanvas& c) { c.WritableImage().setPixel(20, 20, qRgb(1, 2, 3)); });
    // The score's own place, straight after it was painted there: nothing but the text or a
    // colour tells the new request from the one remembered.
    const auto scorePlace = [](const char* text, TColor brush, TColor font) {
      return std::function<void(QtCanvas&)>([=](QtCanvas& c) {
        c.SetFontSize(30);
        c.SetFontName("Arial");
        c.SetFontColor(font);
        c.SetBrushColor(brush);
        c.TextOut(4, 6, text);
      });
    };
    QTest::newRow("another text in the score's place") << scorePlace("5", RGB(0, 0, 90), kWhite);
    QTest::newRow("the score in another brush") << scorePlace("4", kRed, kWhite);
    QTest::newRow("the score in another font colour") << scorePlace("4", RGB(0, 0, 90), kRed);
  }
  void repaintingAnAreaCoversWhatWasPaintedOverIt() {
    QFETCH(std::function<void(QtCanvas&)>, overpaint);
    // A tall fill and a score's text: both are remembered, so their repaint must notice what
    // was painted over them since.
    const std::vector<std::function<void(QtCanvas&)>> repaints = {
        [](QtCanvas& c) {
          c.SetBrushColor(kRed);
          c.FillRect(10, 10, 40, 40);
        },
        [](QtCanvas& c) {
          c.SetFontSize(30);
          c.SetFontName("Arial");
          c.SetFontColor(kWhite);
          c.SetBrushColor(RGB(0, 0, 90));
          c.TextOut(4, 6, "4");
        },
    };
    for (const auto& repaint : repaints) {
      // The same steps on a canvas made to forget what it painted before each of them: its
      // pixels are what painting gives without any memory.
      QtCanvas canvas(QSize(60, 60));
      QtCanvas fresh(QSize(60, 60));
      const auto both = [&](const std::function<void(QtCanvas&)>& step) {
        step(canvas);
        fresh.WritableImage();
        step(fresh);
      };
      both(repaint);
      QVERIFY(!canvas.TakeChanges().isEmpty());
      both(repaint);  // the same again: nothing to do
      QVERIFY(canvas.TakeChanges().isEmpty());
      both(overpaint);
      canvas.TakeChanges();
      both(repaint);
      QVERIFY(!canvas.TakeChanges().isEmpty());
      both(repaint);
      QCOMPARE(canvas.Image(), fresh.Image());
    }
  }

  void changesLeftUntakenForLongStillCoverEverything() {
    QtCanvas canvas(QSize(400, 400));
    canvas.TakeChanges();
    canvas.SetBrushColor(kWhite);
    for (int i = 0; i < 1000; ++i)
      canvas.FillRect(i % 397, (i * 7) % 397, i % 397 + 2, (i * 7) % 397 + 2);
    const QRegion changes = canvas.TakeChanges();
    for (int i = 0; i < 1000; ++i) QVERIFY(changes.contains(QPoint(i % 397, (i * 7) % 397)));
  }

  void nothingPaintedNothingRecorded() {
    QtCanvas canvas(QSize(100, 80));
    canvas.TakeChanges();
    canvas.SetBrushColor(kWhite);
    canvas.FillRect(10, 10, 10, 50);      // empty
    canvas.FillRect(-40, -40, -10, -10);  // off the image
    canvas.Draw(200, 10, TBitmap{10, 10, kWhite});
    QVERIFY(canvas.TakeChanges().isEmpty());
    canvas.Rectangle(10, 10, 20, 20);
    QCOMPARE(canvas.TakeChanges(), QRegion(10, 10, 10, 10));
  }
};

QTEST_MAIN(TestFrameChanges)
#include "test_frame_changes.moc"
