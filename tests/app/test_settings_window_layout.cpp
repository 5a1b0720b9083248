// The settings window as a dialog, at the scale the test runs at (CTest runs it at 1 and 2):
// Kivo's additions in a group of their own above "Ok", no control touching another, the focus
// on the first field when it opens, Escape closing it as the title bar's button does.
#include <QtTest>

#include "kivo_main.h"
#include "kivo_settings.h"
#include "private_settings.h"
#include "settings_windows.h"

using kivo::Match;

namespace {

using Windows = kivo::test::SettingsWindows;

QString Name(const QWidget* w) {
  const QString text = w->property("text").toString();
  const QString title = w->property("title").toString();
  const QRect g = w->geometry();
  return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
      .arg(w->metaObject()->className(), text + title)
      .arg(g.x())
      .arg(g.y())
      .arg(g.width())
      .arg(g.height());
}

// In `container` and in every group inside it: each control lies inside its container, and
// every two have at least a pixel between them. The "Trail Length:" field stands over the
// "Ball" group by design; it must lie inside the group's frame, below its title.
void VerifyApart(QWidget* container, const QWidget* over, const QWidget* under) {
  QList<QWidget*> controls;
  for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isWindow() && !w->isHidden()) controls << w;
  }
  for (int i = 0; i < controls.size(); ++i) {
    const QRect a = controls[i]->geometry();
    QVERIFY2(container->rect().contains(a), qPrintable(Name(controls[i])));
    for (int j = i + 1; j < controls.size(); ++j) {
      const QRect b = controls[j]->geometry();
      const bool byDesign = (controls[i] == over && controls[j] == under) ||
                            (controls[i] == under && controls[j] == over);
      if (byDesign) {
        // Inside the part the group keeps for its controls, below its title and within its
        // frame as the style draws them.
        const QWidget* group = controls[i] == under ? controls[i] : controls[j];
        const QWidget* field = controls[i] == over ? controls[i] : controls[j];
        QVERIFY2(group->contentsRect().translated(group->pos()).contains(field->geometry()),
                 qPrintable(Name(field) + " pokes out of the frame of " + Name(group)));
        continue;
      }
      QVERIFY2(!a.adjusted(-1, -1, 1, 1).intersects(b),
               qPrintable(Name(controls[i]) + " touches " + Name(controls[j])));
    }
    if (qobject_cast<QGroupBox*>(controls[i])) VerifyApart(controls[i], nullptr, nullptr);
  }
}

}  // namespace

class TestSettingsWindowLayout : public QObject {
  Q_OBJECT
 private slots:
  void init() { kivo::test::UsePrivateSettings(dir_); }

  void groupsAndControlsApart() {
    Windows w;
    TForm17& f = w.form;
    VerifyApart(&f, f.SpinEdit2, f.GroupBox1);
    if (QTest::currentTestFailed()) return;
    // The trail's length field does not cover its group's other controls either.
    const QRect field(f.GroupBox1->mapFrom(&f, f.SpinEdit2->pos()), f.SpinEdit2->size());
    for (QWidget* c : f.GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      QVERIFY2(!field.adjusted(-1, -1, 1, 1).intersects(c->geometry()), qPrintable(Name(c)));
    }
    // Kivo's group holds the router box, the network box and the gamepads' count, below the
    // first groups and above "Ok"; the three groups keep one left and one right edge.
    for (QWidget* c :
         std::initializer_list<QWidget*>{f.PortMappingBox, f.DiscoveryBox, f.PadsLabel}) {
      QCOMPARE(c->parentWidget(), f.GroupBox3);
    }
    QVERIFY(f.GroupBox3->y() > f.GroupBox2->geometry().bottom());
    QVERIFY(f.Button1->y() > f.GroupBox3->geometry().bottom());
    QCOMPARE(f.GroupBox3->x(), f.GroupBox2->x());
    QCOMPARE(f.GroupBox3->geometry().right(), f.GroupBox2->geometry().right());
    QCOMPARE(f.GroupBox1->geometry().right(), f.GroupBox2->geometry().right());
    for (QAbstractButton* b : f.findChildren<QAbstractButton*>()) {
      if (b->window() != &f) continue;  // the colour dialog's own
      QVERIFY2(b->sizeHint().width() <= b->width() ||
                   b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(),
               qPrintable(Name(b)));
    }
    for (QLabel* l : f.findChildren<QLabel*>()) {
      if (l->window() != &f) continue;
      QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(Name(l)));
    }
  }

  // Opening puts the focus on "Points to win." with its text selected: typing a number sets
  // it. While the field is disabled (a network match), the next control in tab order has it.
  void focusOnTheFirstField() {
    Windows w;
    w.ShowActive();
    QCOMPARE(QApplication::focusWidget(), w.form.SpinEdit1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QCOMPARE(w.frm.match.WinScore, 7);
    w.form.close();

    w.form.SpinEdit1->setEnabled(false);
    w.ShowActive();
    QCOMPARE(QApplication::focusWidget(), w.form.Button1);
  }

  // Escape closes the window from whichever control has the focus, as the title bar's button
  // does: the key fields and "Mouse not used" are not applied, and the fields keep what they
  // show (in a key field Escape is a control character first, which empties it).
  void escapeClosesAsTheTitleBarDoes_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("field");
    QTest::newRow("points to win") << QStringLiteral("SpinEdit1") << QStringLiteral("A");
    QTest::newRow("key field") << QStringLiteral("Edit2") << QString();
    QTest::newRow("check box") << QStringLiteral("CheckBox1") << QStringLiteral("A");
    QTest::newRow("Ok") << QStringLiteral("Button1") << QStringLiteral("A");
  }
  void escapeClosesAsTheTitleBarDoes() {
    QFETCH(QString, focus);
    QFETCH(QString, field);
    Windows w;
    TForm17& f = w.form;
    w.ShowActive();
    QTest::mouseClick(f.RadioButton3, Qt::LeftButton);
    f.Edit2->setFocus();
    QTest::keyClicks(f.Edit2, QStringLiteral("a"));
    QCOMPARE(f.Edit2->text(), QStringLiteral("A"));
    const QHash<QString, QWidget*> named{{"SpinEdit1", f.SpinEdit1},
                                         {"Edit2", f.Edit2},
                                         {"CheckBox1", f.CheckBox1},
                                         {"Button1", f.Button1}};
    QWidget* target = named.value(focus);
    QVERIFY(target != nullptr);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QVERIFY(w.frm.match.MouseUsed);
    QCOMPARE(w.frm.match.KeyP1Down, 40);
    QCOMPARE(f.Edit2->text(), field);
    QVERIFY(f.RadioButton3->isChecked());
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(TestSettingsWindowLayout)
#include "test_settings_window_layout.moc"
