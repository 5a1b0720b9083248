// The keyboard state: Qt's keys as the game's virtual-key codes, the layout's own code where the
// system gives one, and which keys are held.
#include <QKeyEvent>
#include <QtTest>

#include "keyboard_state.h"
#include "kivo_application.h"

using namespace kivo;

class TestKeyboardState : public QObject {
  Q_OBJECT
 private slots:
  void virtualKeyCodes_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("vk");
    QTest::newRow("a") << int(Qt::Key_A) << 65;
    QTest::newRow("W") << int(Qt::Key_W) << 87;
    QTest::newRow("7") << int(Qt::Key_7) << 55;
    QTest::newRow("Up") << int(Qt::Key_Up) << 38;
    QTest::newRow("Down") << int(Qt::Key_Down) << 40;
    QTest::newRow("Left") << int(Qt::Key_Left) << 37;
    QTest::newRow("Return") << int(Qt::Key_Return) << 13;
    QTest::newRow("Space") << int(Qt::Key_Space) << 32;
    QTest::newRow("comma") << int(Qt::Key_Comma) << 188;
    QTest::newRow("minus") << int(Qt::Key_Minus) << 189;
    QTest::newRow("slash") << int(Qt::Key_Slash) << 191;
    QTest::newRow("exclam is the 1 key") << int(Qt::Key_Exclam) << 49;
    QTest::newRow("F1") << int(Qt::Key_F1) << 112;
  }
  void virtualKeyCodes() {
    QFETCH(int, qtKey);
    QFETCH(int, vk);
    QCOMPARE(int(VirtualKeyOfQtKey(qtKey)), vk);
  }

  // On Windows a key event carries the layout's own virtual-key code, and the table takes it:
  // the German "ö" key is VK_OEM_3 (192), which no Qt key code would say. Elsewhere the code
  // comes from Qt's key, and "ö" has none. An event a program made carries no system code:
  // Qt's key decides on every system.
  void systemCodeOfAKeyEventWins() {
    const bool windows = QSysInfo::productType() == QLatin1String("windows");
    const QKeyEvent typed(QEvent::KeyPress, Qt::Key_Odiaeresis, Qt::NoModifier, 0x27, 192, 0,
                          QStringLiteral("ö"));
    QCOMPARE(int(VirtualKeyOf(typed)), windows ? 192 : 0);
    const QKeyEvent made(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier);
    QCOMPARE(int(VirtualKeyOf(made)), 188);
  }

  void keyStateFollowsEventsAndIgnoresAutoRepeatReleases() {
    QWidget w;
    KeyboardStateTracker keys;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QVERIFY(keys.IsHeld(38));
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&w, &repeatRelease);
    QVERIFY(keys.IsHeld(38));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
    QVERIFY(!keys.IsHeld(38));
    // Losing the focus releases every key.
    QApplication::sendEvent(&w, &press);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&w, &deactivate);
    QVERIFY(!keys.IsHeld(38));
  }
};

int main(int argc, char** argv) {
  KivoApplication app(argc, argv);
  TestKeyboardState t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_keyboard_state.moc"
