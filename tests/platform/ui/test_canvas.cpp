// The court canvas's window-canvas semantics, and the error report.
#include <QtTest>

#include "court_canvas_qt.h"
#include "error_report.h"
#include "kivo_application.h"

using namespace kivo;

// Each drawing case paints on a fresh canvas, which reads black where nothing was drawn, then
// samples single pixels on both sides of an expected edge, so a shift of one pixel fails. The last
// case leaves the canvas and follows exceptions to a report sink, relying on the application
// object that main creates before the cases run.
class TestCanvas : public QObject {
  Q_OBJECT
 private slots:
  void fillRectExcludesRightColumnAndBottomRow() {
    QtCanvas c(QSize(20, 20));
    c.SetBrushColor(kWhite);
    // Right and bottom are exclusive: this paints columns 2..4 and rows 3..6.
    c.FillRect(2, 3, 5, 7);
    QCOMPARE(c.Pixel(2, 3), kWhite);
    QCOMPARE(c.Pixel(4, 6), kWhite);
    QCOMPARE(c.Pixel(5, 6), kBlack);
    QCOMPARE(c.Pixel(4, 7), kBlack);
    c.FillRect(10, 10, 10, 15);  // empty
    c.FillRect(10, 10, 8, 15);   // inverted
    // Had the inverted call swapped its sides, it would have filled columns 8..9 and this pixel
    // would be white.
    QCOMPARE(c.Pixel(9, 12), kBlack);
    c.FillRect(-100000, -100000, 100000, 2);  // far outside is clipped, never a fault
    QCOMPARE(c.Pixel(19, 1), kWhite);
  }

  void rectangleOutlinesWithThePen_data() {
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QPoint>("pen");   // a pixel in the outline
    QTest::addColumn<QPoint>("fill");  // a pixel of the interior
    QTest::addColumn<QPoint>("outside");
    QTest::newRow("width 0 is one pixel")
        << 0 << QPoint(10, 29) << QPoint(11, 28) << QPoint(10, 30);
    QTest::newRow("width 1") << 1 << QPoint(29, 20) << QPoint(28, 20) << QPoint(30, 20);
    // Five pixels centred on column 10 cover 8..12, so 7 is outside and 13 is interior.
    QTest::newRow("width 5 centred on the left edge")
        << 5 << QPoint(8, 20) << QPoint(13, 20) << QPoint(7, 20);
    // The right edge is drawn at column 29, not 30, so the pen covers 27..31.
    QTest::newRow("width 5 centred on the right edge")
        << 5 << QPoint(31, 20) << QPoint(26, 20) << QPoint(32, 20);
  }
  void rectangleOutlinesWithThePen() {
    QFETCH(int, penWidth);
    QFETCH(QPoint, pen);
    QFETCH(QPoint, fill);
    QFETCH(QPoint, outside);
    QtCanvas c(QSize(40, 40));
    c.SetBrushColor(kWhite);
    c.SetPenColor(kRed);
    c.SetPenWidth(penWidth);
    c.Rectangle(10, 10, 30, 30);  // columns 10..29, rows 10..29
    QCOMPARE(c.Pixel(pen.x(), pen.y()), kRed);
    QCOMPARE(c.Pixel(fill.x(), fill.y()), kWhite);
    QCOMPARE(c.Pixel(outside.x(), outside.y()), kBlack);
  }

  void widePenLineIsCentred() {
    QtCanvas c(QSize(640, 100));
    c.SetPenColor(kRed);
    c.SetPenWidth(5);
    c.MoveTo(320, 0);
    c.LineTo(320, 50);
    for (int x = 318; x <= 322; ++x) QCOMPARE(c.Pixel(x, 25), kRed);
    QCOMPARE(c.Pixel(317, 25), kBlack);
    QCOMPARE(c.Pixel(323, 25), kBlack);
    QCOMPARE(c.Pixel(320, 52), kRed);  // runs past its end by half the width
    QCOMPARE(c.Pixel(320, 53), kBlack);
  }

  void textIsOpaqueOnTheBrush() {
    QtCanvas c(QSize(200, 80));
    c.SetBrushColor(kBlack);
    c.SetPenColor(kBlack);
    c.FillRect(0, 0, 200, 80);
    // Changed after the black fill, so blue can only come from the text's own background.
    c.SetBrushColor(RGB(0, 0, 255));
    c.SetFontSize(30);
    c.SetFontName("Arial");
    c.SetFontColor(kWhite);
    // 30 points at 96 dots per inch: 30 * 96 / 72 = 40 pixels.
    QCOMPARE(c.Font().pixelSize(), 40);
    QCOMPARE(c.TextWidth("0"), 22);
    c.TextOut(10, 10, "0");
    QCOMPARE(c.Pixel(10, 10), RGB(0, 0, 255));  // cell corner: background
    // Last column of the cell: 10 + 22 - 1 = 31.
    QCOMPARE(c.Pixel(31, 10), RGB(0, 0, 255));
    QCOMPARE(c.Pixel(32, 10), kBlack);  // the cell is exactly TextWidth wide
    c.ResetFont();
    QVERIFY(c.Font().pixelSize() != 40);
  }

  void errorsInHandlersAreReportedAndTheProgramGoesOn() {
    QStringList reports;
    SetErrorReportSink([&](const QString& t) { reports << t; });
    struct Thrower : QObject {
      bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw KivoError("Failed to get data for 'y'");
        return QObject::event(e);
      }
    } thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // Delivers at once, without an event loop, through the application's virtual notify(); an
    // exception escaping from here would end the case.
    QCoreApplication::sendPostedEvents(&thrower);
    QCOMPARE(reports, QStringList{"Failed to get data for 'y'"});
    // The direct route, with no event involved and an exception of a standard type.
    RunReportingErrors([] { throw std::runtime_error("socket error"); });
    QCOMPARE(reports.last(), QString("socket error"));
    // The sink refers to the local list, so it must not outlive this function.
    SetErrorReportSink({});
  }
};

int main(int argc, char** argv) {
  // Written out because QTEST_MAIN would create a plain QApplication instead.
  KivoApplication app(argc, argv);
  TestCanvas t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_canvas.moc"
