// The settings window driven as a person would, headless: a real game window beside it with its
// court and keyboard state, Qt Test keys and clicks, and the winning score in a settings file
// in a private folder.
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include "kivo_app.h"
#include "kivo_main.h"
#include "kivo_settings.h"
#include "private_settings.h"
#include "raw_key.h"
#include "recorded_errors.h"
#include "registry_key.h"
#include "settings_windows.h"

using kivo::Match;

namespace {

using Windows = kivo::test::SettingsWindows;

std::int32_t StoredWinScore() {
  kivo::RegistryKey key;
  if (!key.OpenKey(false) || !key.ValueExists(QStringLiteral("winscore"))) return -1;
  return key.ReadInteger(QStringLiteral("winscore"));
}

// Room a control's caption needs to read whole.
int CaptionRoom(QWidget* w) {
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    return b->fontMetrics().horizontalAdvance(b->text()) + 2 * frame;
  }
  return w->sizeHint().width();
}

}  // namespace

class TestSettingsWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() { kivo::test::UsePrivateSettings(dir_); }

  void layoutCaptionsAndTabOrder() {
    Windows w;
    TForm17& f = w.form;
    QCOMPARE(f.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(QFontInfo(f.font()).pixelSize(), 11);
    QVERIFY(f.width() >= 233 && f.height() >= 257);
    QCOMPARE(f.SpinEdit1->geometry(), QRect(8, 8, 41, 22));
    // Over the Ball group at its place, or lower where the style's title reaches below it.
    QCOMPARE(
        f.SpinEdit2->geometry(),
        QRect(168, std::max(49, f.GroupBox1->y() + f.GroupBox1->contentsRect().top()), 41, 22));
    QCOMPARE(f.Panel1->geometry(), QRect(52, 36, 59, 24));
    // "Ok" in its column, below Kivo's own group (test_settings_window_layout).
    QCOMPARE(f.Button1->x(), 79);
    QCOMPARE(f.GroupBox2->pos(), QPoint(8, 109));
    QCOMPARE(f.Edit3->parentWidget(), f.GroupBox2);
    // The key fields stand at x 80, or a pixel right of the widest key label where the
    // system's font makes one wider than its column (Wine's Tahoma: "Player 2 Down:").
    int keyColumn = 80;
    for (QLabel* l : {f.Label4, f.Label5, f.Label6, f.Label7}) {
      keyColumn = std::max(keyColumn, l->geometry().right() + 2);
    }
    QCOMPARE(f.Edit3->geometry().topLeft(), QPoint(keyColumn, 65));
    QCOMPARE(f.Edit3->size(), QSize(32, 21));
    QCOMPARE(f.SpinEdit1->Text(), QStringLiteral("5"));
    QCOMPARE(f.SpinEdit2->Text(), QStringLiteral("10"));
    QVERIFY(f.CheckBox1->isChecked());
    QVERIFY(f.RadioButton1->isChecked());
    const QStringList fields{f.Edit1->text(), f.Edit2->text(), f.Edit3->text(), f.Edit4->text()};
    QCOMPARE(fields, (QStringList{"Up", "Down", "W", "S"}));

    // Every caption reads whole, inside its group box and the window.
    const QList<QWidget*> captioned{
        f.Label1, f.Button1, f.CheckBox1, f.Label3,       f.Label2,       f.Button2,     f.Label4,
        f.Label5, f.Label6,  f.Label7,    f.RadioButton1, f.RadioButton2, f.RadioButton3};
    for (QWidget* c : captioned) {
      QVERIFY2(c->width() >= CaptionRoom(c),
               qPrintable(c->objectName() + c->property("text").toString()));
      const QRect inParent = c->geometry();
      QVERIFY(c->parentWidget()->rect().contains(inParent));
      QVERIFY(f.rect().contains(QRect(c->mapTo(&f, QPoint(0, 0)), c->size())));
    }
    // Key labels do not run under the key fields.
    QVERIFY(f.Label5->geometry().right() < f.Edit2->x());

    w.ShowActive();
    f.SpinEdit1->setFocus();
    QTRY_VERIFY(f.SpinEdit1->hasFocus());
    QList<QWidget*> order{f.focusWidget()};
    for (int i = 0; i < 11; ++i) {
      QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
      order << f.focusWidget();
    }
    const QList<QWidget*> expected{f.SpinEdit1,    f.Button1, f.CheckBox1, f.Button2,
                                   f.SpinEdit2,    f.Edit1,   f.Edit2,     f.RadioButton1,
                                   f.RadioButton2, f.Edit4,   f.Edit3,     f.RadioButton3};
    QCOMPARE(order, expected);
  }

  // "Points to win." reads the text as it is typed, stores each value at once, and is brought
  // into range only when the focus leaves it.
  void pointsToWinStoresEveryValue() {
    Windows w;
    w.ShowActive();
    QList<int> stored;
    connect(w.form.SpinEdit1, &kivo::SpinEdit::Changed, [&] { stored << StoredWinScore(); });
    w.form.SpinEdit1->setFocus();
    QTRY_VERIFY(w.form.SpinEdit1->hasFocus());
    QTest::keyClick(w.form.SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.form.SpinEdit1, QStringLiteral("150"));
    QCOMPARE(stored, (QList<int>{1, 15, 150}));
    QCOMPARE(w.m().WinScore, 150);
    QTest::keyClick(w.form.SpinEdit1, Qt::Key_Tab);
    QCOMPARE(w.form.SpinEdit1->Text(), QStringLiteral("100"));
    QCOMPARE(stored.last(), 100);
    QCOMPARE(w.m().WinScore, 100);

    // Letters are not taken; the arrows step by one and stay in range.
    w.form.SpinEdit1->setFocus();
    QTest::keyClicks(w.form.SpinEdit1, QStringLiteral("x"));
    QCOMPARE(w.form.SpinEdit1->Text(), QStringLiteral("100"));
    QTest::keyClick(w.form.SpinEdit1, Qt::Key_Up);
    QCOMPARE(w.form.SpinEdit1->Text(), QStringLiteral("100"));
    QTest::keyClick(w.form.SpinEdit1, Qt::Key_Down);
    QCOMPARE(StoredWinScore(), 99);

    // Cleared, it reads 1, which is stored; 1 is in range, so leaving keeps it empty.
    stored.clear();
    QTest::keyClick(w.form.SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.form.SpinEdit1, Qt::Key_Backspace);
    QCOMPARE(stored, QList<int>{1});
    QTest::keyClick(w.form.SpinEdit1, Qt::Key_Tab);
    QCOMPARE(w.form.SpinEdit1->Text(), QString());
    QCOMPARE(w.m().WinScore, 1);
    // The arrow counts from what the field reads.
    w.form.SpinEdit1->setFocus();
    QTest::keyClick(w.form.SpinEdit1, Qt::Key_Up);
    QCOMPARE(w.form.SpinEdit1->Text(), QStringLiteral("2"));
    QCOMPARE(StoredWinScore(), 2);
  }

  // Turning to another window is not leaving the field: what was typed stays, in force and
  // stored, until the focus moves on to another control of the window.
  void pointsToWinOutOfRangeSurvivesAWindowSwitch() {
    Windows w;
    TForm17& f = w.form;
    w.ShowActive();
    f.SpinEdit1->setFocus();
    QTRY_VERIFY(f.SpinEdit1->hasFocus());
    QTest::keyClick(f.SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.SpinEdit1, QStringLiteral("150"));
    w.frm.show();
    w.frm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.frm));
    QCOMPARE(f.SpinEdit1->Text(), QStringLiteral("150"));
    QCOMPARE(w.m().WinScore, 150);
    QCOMPARE(StoredWinScore(), 150);
    w.frm.hide();
    w.ShowActive();
    QTRY_VERIFY(f.SpinEdit1->hasFocus());
    QTest::keyClick(f.SpinEdit1, Qt::Key_Tab);
    QCOMPARE(f.SpinEdit1->Text(), QStringLiteral("100"));
    QCOMPARE(StoredWinScore(), 100);
  }

  // A key that cannot be opened at all is passed over without a word, however often the
  // value changes: showing the window (which brings an out-of-range score into range) and each
  // keystroke raise no box, and the value is in force for this run. Once the key can be
  // reached again, the next change is stored.
  void unreachableStoreIsPassedOverSilently() {
    Windows w;
    const kivo::test::RecordedErrors errors;
    {
      const kivo::test::UnreachableStore unreachable;
      QVERIFY(!kivo::RegistryKey().OpenKey(true));
      w.m().WinScore = 150;
      w.ShowActive();
      QCOMPARE(w.m().WinScore, 100);
      w.form.SpinEdit1->setFocus();
      QTRY_VERIFY(w.form.SpinEdit1->hasFocus());
      QTest::keyClick(w.form.SpinEdit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(w.form.SpinEdit1, QStringLiteral("42"));
      QTest::keyClick(w.form.SpinEdit1, Qt::Key_Up);
      QCOMPARE(w.m().WinScore, 43);
      QCOMPARE(errors.texts, QStringList());
    }
    QTest::keyClick(w.form.SpinEdit1, Qt::Key_Down);
    QCOMPARE(StoredWinScore(), 42);
    QCOMPARE(errors.texts, QStringList());
  }

  void trailLength_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("length");
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("above the range") << "900" << 250;
    QTest::newRow("shorter") << "3" << 3;
    QTest::newRow("longer") << "40" << 40;
    QTest::newRow("the shortest") << "1" << 1;
    QTest::newRow("the longest") << "250" << 250;
  }
  void trailLength() {
    QFETCH(QString, typed);
    QFETCH(int, length);
    Windows w;
    w.m().Trail.assign(10, kivo::TPoint{7, 9});
    w.ShowActive();
    w.form.SpinEdit2->setFocus();
    QTest::keyClick(w.form.SpinEdit2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.form.SpinEdit2, typed);
    QCOMPARE(w.m().TrailLength, length);
    QCOMPARE(int(w.m().Trail.size()), length);
    // Kept entries keep their points, added ones are (0, 0).
    QCOMPARE(w.m().Trail.front(), (kivo::TPoint{7, 9}));
    if (length > 10) QCOMPARE(w.m().Trail.back(), (kivo::TPoint{0, 0}));
  }

  void trailSwitchClearsTheCourt() {
    Windows w;
    w.ShowActive();
    kivo::QtCanvas& court = w.frm.CourtCanvas();
    // Marks in both half-courts, low down, away from the ball, the line and the scores.
    const int cw = w.frm.ClientWidth();
    const int ch = w.frm.ClientHeight();
    const QPoint left(cw / 4, ch * 3 / 4);
    const QPoint right(cw * 3 / 4, ch * 3 / 4);
    const auto mark = [&] {
      court.SetBrushColor(kivo::kWhite);
      for (const QPoint p : {left, right}) court.FillRect(p.x(), p.y(), p.x() + 2, p.y() + 2);
    };
    const auto pixel = [&](QPoint p) { return court.Pixel(p.x(), p.y()); };
    mark();
    QCOMPARE(pixel(left), kivo::kWhite);
    QTest::mouseClick(w.form.CheckBox1, Qt::LeftButton);
    QVERIFY(!w.m().TrailOn);
    QCOMPARE(pixel(left), kivo::kBlack);
    QCOMPARE(pixel(right), kivo::kBlack);
    mark();
    QTest::mouseClick(w.form.CheckBox1, Qt::LeftButton);
    QVERIFY(w.m().TrailOn);
    QCOMPARE(pixel(right), kivo::kBlack);
    // The paddle columns are left alone.
    QCOMPARE(court.Pixel(cw - 1, ch / 2), kivo::kRed);
  }

  void keyFields_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("binding");
    QTest::newRow("letter") << "a"
                            << "A" << 65;
    QTest::newRow("last letter wins") << "ab"
                                      << "B" << 66;
    QTest::newRow("last letter of the alphabet") << "z"
                                                 << "Z" << 90;
    QTest::newRow("digit") << "7"
                           << "7" << 55;
    QTest::newRow("space") << " "
                           << " " << 32;
    QTest::newRow("comma") << ","
                           << "," << 188;
    QTest::newRow("minus") << "-"
                           << "-" << 189;
    QTest::newRow("slash") << "/"
                           << "/" << 191;
    QTest::newRow("taken by Player 2 Up") << "w"
                                          << "Up" << 38;
    QTest::newRow("backspace keeps the binding") << "\b"
                                                 << "" << 38;
  }
  void keyFields() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, binding);
    Windows w;
    w.ShowActive();
    w.form.Edit1->setFocus();
    for (const QChar c : typed) {
      if (c == QLatin1Char('\b')) {
        QTest::keyClick(w.form.Edit1, Qt::Key_Backspace);
      } else {
        QTest::keyClick(w.form.Edit1, c.toLatin1());
      }
    }
    QCOMPARE(w.form.Edit1->text(), shown);
    QTest::mouseClick(w.form.Button1, Qt::LeftButton);
    QCOMPARE(int(w.m().KeyP1Up), binding);
    QVERIFY(!w.form.isVisible());
  }

  // Control characters leave a key field empty, also those that are editing commands: an undo
  // cannot bring back a text the field gave up, which could then show a key another field shows.
  void controlCharactersEmptyAKeyField_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("undo") << int(Qt::Key_Z) << QStringLiteral("\x1a");
    QTest::newRow("redo") << int(Qt::Key_Y) << QStringLiteral("\x19");
    QTest::newRow("escape") << int(Qt::Key_Escape) << QStringLiteral("\x1b");
  }
  void controlCharactersEmptyAKeyField() {
    QFETCH(int, key);
    QFETCH(QString, text);
    Windows w;
    w.ShowActive();
    TForm17& f = w.form;
    f.Edit1->setFocus();
    QTest::keyClick(f.Edit1, Qt::Key_Q);
    QCOMPARE(f.Edit1->text(), QStringLiteral("Q"));
    const Qt::KeyboardModifiers mods =
        key == Qt::Key_Escape ? Qt::NoModifier : Qt::KeyboardModifiers(Qt::ControlModifier);
    // As the window system sends them: the control character as the key's text.
    QTest::sendKeyEvent(QTest::Click, f.Edit1, Qt::Key(key), text, mods);
    QCOMPARE(f.Edit1->text(), QString());
    QTest::sendKeyEvent(QTest::Click, f.Edit1, Qt::Key(key), text, mods);
    QCOMPARE(f.Edit1->text(), QString());
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QCOMPARE(int(w.m().KeyP1Up), 38);  // an empty field keeps its binding
  }

  void arrowsTakeUpAndDownOnce() {
    Windows w;
    w.ShowActive();
    TForm17& f = w.form;
    f.Edit3->setFocus();
    QTest::keyClick(f.Edit3, Qt::Key_Up);  // Edit1 shows "Up"
    QCOMPARE(f.Edit3->text(), QStringLiteral("W"));
    QTest::keyClick(f.Edit1, Qt::Key_Up);  // a field keeps its own "Up"
    QCOMPARE(f.Edit1->text(), QStringLiteral("Up"));
    // With "Down" given up by Edit2, both arrows held in Edit1: "Down" wins.
    QTest::keyClick(f.Edit2, Qt::Key_Q);
    QTest::keyPress(f.Edit1, Qt::Key_Up);
    QTest::keyPress(f.Edit1, Qt::Key_Down);
    QTest::keyRelease(f.Edit1, Qt::Key_Down);
    QTest::keyRelease(f.Edit1, Qt::Key_Up);
    QCOMPARE(f.Edit1->text(), QStringLiteral("Down"));
    QTest::keyClick(f.Edit4, Qt::Key_Down);  // now Edit1's
    QCOMPARE(f.Edit4->text(), QStringLiteral("S"));
    QTest::keyClick(f.Edit3, Qt::Key_Up);  // no field shows "Up" any more
    QCOMPARE(f.Edit3->text(), QStringLiteral("Up"));
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QCOMPARE(int(w.m().KeyP1Up), 40);
    QCOMPARE(int(w.m().KeyP1Down), 81);
    QCOMPARE(int(w.m().KeyP2Up), 38);
    QCOMPARE(int(w.m().KeyP2Down), 83);
  }

  // Edit2 already shows "Down" and Edit1 has given up "Up": with both arrows held "Up" is set
  // first and "Down" last, so the field still shows "Down"; Up alone then takes "Up".
  void bothArrowsHeldInTheFieldShowingDown() {
    Windows w;
    w.ShowActive();
    TForm17& f = w.form;
    f.Edit1->setFocus();
    QTest::keyClick(f.Edit1, Qt::Key_Q);
    QCOMPARE(f.Edit1->text(), QStringLiteral("Q"));
    QTest::keyPress(f.Edit2, Qt::Key_Down);
    QTest::keyPress(f.Edit2, Qt::Key_Up);
    QCOMPARE(f.Edit2->text(), QStringLiteral("Down"));
    QTest::keyRelease(f.Edit2, Qt::Key_Up);
    QTest::keyRelease(f.Edit2, Qt::Key_Down);
    QCOMPARE(f.Edit2->text(), QStringLiteral("Down"));
    QTest::keyClick(f.Edit2, Qt::Key_Up);
    QCOMPARE(f.Edit2->text(), QStringLiteral("Up"));
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QCOMPARE(int(w.m().KeyP1Up), 81);
    QCOMPARE(int(w.m().KeyP1Down), 38);
  }

  // A key field emptied and left empty holds on to a key (its binding, or the key it showed
  // when another field has taken that one meanwhile): no other field can take it, "Ok" shows it
  // again, and no two movements end up on one key. Steps: field number, then a key ("b"
  // Backspace, "U" the Up arrow, a lower-case letter or a digit that key); "ok" presses "Ok".
  void emptiedKeyFieldHoldsItsKey_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<int>>("bindings");
    QTest::newRow("Player 2 Up emptied: Player 2 Down cannot take W")
        << "3b 4w" << QStringList{"Up", "Down", "W", "S"} << QList<int>{38, 40, 87, 83};
    QTest::newRow("Player 1 Up emptied: the Up arrow stays its own")
        << "1b 3U" << QStringList{"Up", "Down", "W", "S"} << QList<int>{38, 40, 87, 83};
    QTest::newRow("emptied after its key was taken: holds the key it showed")
        << "3q 4w 3b" << QStringList{"Up", "Down", "Q", "W"} << QList<int>{38, 40, 81, 87};
    QTest::newRow("its own key typed again shows it")
        << "3b 3w" << QStringList{"Up", "Down", "W", "S"} << QList<int>{38, 40, 87, 83};
    QTest::newRow("bound to a digit, then emptied: holds the digit, not its shifted sign")
        << "37 ok 3b" << QStringList{"Up", "Down", "7", "S"} << QList<int>{38, 40, 55, 83};
  }
  void emptiedKeyFieldHoldsItsKey() {
    QFETCH(QString, steps);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, bindings);
    Windows w;
    w.ShowActive();
    TForm17& f = w.form;
    const QList<QLineEdit*> fields{f.Edit1, f.Edit2, f.Edit3, f.Edit4};
    for (const QString& step : steps.split(QLatin1Char(' '))) {
      if (step == QLatin1String("ok")) {
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        continue;
      }
      QLineEdit* field = fields.at(step.at(0).digitValue() - 1);
      field->setFocus();
      const QChar key = step.at(1);
      if (key == QLatin1Char('b')) {
        QTest::keyClick(field, Qt::Key_Backspace);
      } else if (key == QLatin1Char('U')) {
        QTest::keyClick(field, Qt::Key_Up);
      } else {
        QTest::keyClick(field, key.toLatin1());
      }
    }
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QCOMPARE((QStringList{f.Edit1->text(), f.Edit2->text(), f.Edit3->text(), f.Edit4->text()}),
             shown);
    const Match& m = w.m();
    QCOMPARE((QList<int>{m.KeyP1Up, m.KeyP1Down, m.KeyP2Up, m.KeyP2Down}), bindings);
  }

  void mouseChoice() {
    Windows w;
    TForm17& f = w.form;
    Match& m = w.m();
    m.MouseUsed = true;
    m.MousePlayer = 1;
    w.ShowActive();
    QTest::mouseClick(f.RadioButton2, Qt::LeftButton);
    QVERIFY(f.RadioButton2->isChecked() && !f.RadioButton1->isChecked());
    QCOMPARE(int(m.MousePlayer), 2);
    QTest::mouseClick(f.RadioButton2, Qt::LeftButton);  // clicking the checked one keeps it
    QVERIFY(f.RadioButton2->isChecked());
    // "Mouse not used" takes effect only with "Ok": not when the window is closed.
    QTest::mouseClick(f.RadioButton3, Qt::LeftButton);
    QVERIFY(!f.RadioButton2->isChecked());
    f.close();
    QVERIFY(m.MouseUsed);
    f.show();  // showing reads the mouse choice back: P2 again
    QVERIFY(f.RadioButton2->isChecked() && !f.RadioButton3->isChecked());
    QTest::mouseClick(f.RadioButton3, Qt::LeftButton);
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QVERIFY(!m.MouseUsed);
    QCOMPARE(int(m.MousePlayer), 2);

    // The mouse in use by neither paddle: nothing checked.
    m.MouseUsed = true;
    m.MousePlayer = 0;
    f.show();
    QVERIFY(!f.RadioButton1->isChecked() && !f.RadioButton2->isChecked() &&
            !f.RadioButton3->isChecked());
    // The launcher checks one as a click would.
    f.SetRadioChecked(f.RadioButton1, true);
    QCOMPARE(int(m.MousePlayer), 1);
    f.close();
  }

  // The launcher sets the mouse choice and the winning score's field for each kind of match.
  void launcherStartsSetTheSettingsWindow() {
    KivoProgram p;
    QTRY_VERIFY(p.frm->match.Ball);
    TForm17& f = *p.Form17;
    Match& m = p.frm->match;
    f.SpinEdit1->setEnabled(false);  // as a network match leaves it
    QTest::mouseClick(p.Form1->Button2, Qt::LeftButton);
    QVERIFY(f.SpinEdit1->isEnabled());
    QVERIFY(f.RadioButton3->isChecked() && !f.RadioButton1->isChecked());
    QVERIFY(f.RadioButton1->isEnabled() && f.RadioButton2->isEnabled());
    p.frm->ABout1->trigger();
    QVERIFY(f.isVisible() && f.RadioButton3->isChecked());
    QTest::mouseClick(f.RadioButton2, Qt::LeftButton);
    QVERIFY(m.MouseUsed);
    QCOMPARE(int(m.MousePlayer), 2);
    // A network client next, its mouse button already checked: no click handler runs, the
    // mode itself makes the mouse player 2's.
    f.ShowNetworkMode(false);
    QCOMPARE(int(m.MousePlayer), 2);
    QVERIFY(f.RadioButton2->isChecked() && !f.RadioButton1->isEnabled());
    QVERIFY(!f.SpinEdit1->isEnabled());
    f.close();
    m.GameOver = true;
    p.frm->close();

    QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
    QVERIFY(f.RadioButton1->isChecked() && !f.RadioButton2->isChecked());
    QVERIFY(!f.RadioButton3->isChecked() && !f.RadioButton2->isEnabled());
    QCOMPARE(int(m.MousePlayer), 1);
    m.GameOver = true;
    p.frm->close();
  }

  void showingBringsTheSharedStateIn() {
    Windows w;
    Match& m = w.m();
    m.WinScore = 150;  // a stored value beyond the field's range
    m.TrailLength = 30;
    m.TrailOn = false;
    m.BallColor = kivo::RGB(10, 20, 30);
    w.form.show();
    QCOMPARE(w.form.SpinEdit1->Text(), QStringLiteral("100"));
    QCOMPARE(m.WinScore, 100);
    QCOMPARE(StoredWinScore(), 100);
    QCOMPARE(w.form.SpinEdit2->Text(), QStringLiteral("30"));
    QVERIFY(!w.form.CheckBox1->isChecked());
    QCOMPARE(w.form.Panel1->palette().color(QPalette::Window), QColor(10, 20, 30));
    w.form.close();
    // Nothing differs on the next showing: nothing is stored again.
    kivo::test::ForgetStore();
    w.form.show();
    QCOMPARE(StoredWinScore(), -1);
  }

  void colourDialogRemembersItsOwnColour() {
    Windows w;
    TForm17& f = w.form;
    w.ShowActive();
    QColor opened;
    // Answers the dialog once it is open, as a person would.
    QTimer watcher;
    const auto answer = [&](const QColor& pick, bool confirm) {
      watcher.disconnect();
      connect(&watcher, &QTimer::timeout, &f, [&, pick, confirm] {
        if (!f.ColorDialog1->isVisible()) return;
        watcher.stop();
        opened = f.ColorDialog1->currentColor();
        f.ColorDialog1->setCurrentColor(pick);
        confirm ? f.ColorDialog1->accept() : f.ColorDialog1->reject();
      });
      watcher.start(5);
    };
    answer(QColor(200, 100, 50), true);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    QCOMPARE(opened, QColor(Qt::black));
    QCOMPARE(w.m().BallColor, kivo::RGB(200, 100, 50));
    QCOMPARE(f.Panel1->palette().color(QPalette::Window), QColor(200, 100, 50));

    // The swatch opens the dialog too, with the colour last confirmed in it, not the ball's.
    w.m().BallColor = kivo::kWhite;
    answer(QColor(1, 2, 3), false);
    QTest::mouseClick(f.Panel1, Qt::LeftButton);
    QCOMPARE(opened, QColor(200, 100, 50));
    QCOMPARE(w.m().BallColor, kivo::kWhite);
    QCOMPARE(f.Panel1->palette().color(QPalette::Window), QColor(200, 100, 50));
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(TestSettingsWindow)
#include "test_settings_window.moc"
