// Text from the home network as it is shown: device text escaped and cut by characters, and a
// host's address in the launcher's form, IPv6 in brackets, the usual port left out.
#include <QtTest>

#include "device_text.h"

using namespace kivo;

// Qt Test runs each _data slot first, then its namesake once per row, so the QFETCH names and
// types must match the columns.
class TestDeviceText : public QObject {
  Q_OBJECT

 private slots:
  void plainDeviceText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "203.0.113.7" << 80 << "203.0.113.7";
    QTest::newRow("markup stays literal") << "<h1>x</h1>" << 80 << "<h1>x</h1>";
    // The backslash is doubled too, so a literal one can't pass for the start of an escape.
    QTest::newRow("controls escaped") << "a\nb\x1b[31m\\" << 80 << "a\\nb\\x1b[31m\\\\";
    // The dots come on top of the limit: 3 kept characters give 6 shown.
    QTest::newRow("cut") << "abcdef" << 3 << "abc...";
    // The limit counts characters, not bytes: these take two UTF-8 bytes each, so 2 keeps four
    // bytes.
    QTest::newRow("a character is cut whole")
        << QString::fromUtf8("äöü") << 2 << QString::fromUtf8("äö...");
  }
  void plainDeviceText() {
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, shown);
    // The cast needs a max of zero or more; a negative one would wrap to a huge limit.
    QCOMPARE(
        QString::fromStdString(PlainDeviceText(text.toStdString(), static_cast<std::size_t>(max))),
        shown);
  }

  void addressTexts_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("text");
    QTest::newRow("IPv4, usual port") << "192.0.2.5" << 23 << "192.0.2.5";
    QTest::newRow("IPv4, another port") << "192.0.2.5" << 2323 << "192.0.2.5:2323";
    QTest::newRow("IPv6") << "2001:db8::5" << 23 << "[2001:db8::5]";
    // The zone stays inside the brackets, so the last colon outside them starts the port.
    QTest::newRow("IPv6 link-local, another port")
        << "fe80::1%eth0" << 40000 << "[fe80::1%eth0]:40000";
  }
  void addressTexts() {
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, text);
    // The final 23 is the usual port, so only rows with that port expect none.
    QCOMPARE(QString::fromStdString(
                 HostAddressText(address.toStdString(), static_cast<std::uint16_t>(port), 23)),
             text);
  }
};

QTEST_APPLESS_MAIN(TestDeviceText)
#include "test_device_text.moc"
