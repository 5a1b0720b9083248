// Where a program's windows open beside another Kivo's: the places that programs of one user
// on one display hold, and the screen that keeps every window whole.
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "window_layout.h"

using kivo::CascadePlace;

class TestWindowLayout : public QObject {
  Q_OBJECT
 private slots:
  // Each program takes the lowest place nobody holds; a place given up is taken again; another
  // display counts its own places; when all are held, or the folder cannot take a lock, the
  // program opens centred (place 0), as alone.
  void placesOfProgramsOnOneDisplay() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto first = std::make_unique<CascadePlace>(dir.path(), ":5");
    CascadePlace second(dir.path(), ":5");
    QCOMPARE(first->Place(), 0);
    QCOMPARE(second.Place(), 1);
    QCOMPARE(second.Offset(), QPoint(CascadePlace::kStep, CascadePlace::kStep));
    QCOMPARE(CascadePlace(dir.path(), ":6").Place(), 0);
    first.reset();
    CascadePlace third(dir.path(), ":5");
    QCOMPARE(third.Place(), 0);

    std::vector<std::unique_ptr<CascadePlace>> more;
    for (int i = 2; i < CascadePlace::kPlaces; ++i) {
      more.push_back(std::make_unique<CascadePlace>(dir.path(), ":5"));
      QCOMPARE(more.back()->Place(), i);
    }
    QCOMPARE(CascadePlace(dir.path(), ":5").Place(), 0);
    QCOMPARE(CascadePlace(dir.filePath("no such folder"), ":5").Place(), 0);
  }

  // A window keeps wholly to the screen's available area, whatever this program's place; one
  // larger than the area keeps its top-left corner in it. (The offscreen platform gives every
  // program place 0: the window is centred.)
  void windowsStayOnTheScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QSize size : {QSize(300, 200), area.size() + QSize(100, 100)}) {
      QWidget window;
      window.resize(size);
      kivo::CentreOnScreen(&window);
      const QRect at = window.frameGeometry();
      QVERIFY2(at.left() >= area.left() && at.top() >= area.top(),
               qPrintable(QString("%1,%2").arg(at.left()).arg(at.top())));
      if (size.width() <= area.width()) {
        QVERIFY(area.contains(at));
        QVERIFY((at.center() - area.center()).manhattanLength() <= 2);  // halves round down
      }
    }
  }
};

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
