// The router's outside address sorted into what players outside can reach, and the launcher's
// words for every answer a router can give.
#include <QtTest>

#include "port_mapping.h"

using namespace kivo;

// Checks two pure functions against tables, with no router or network involved. Qt Test runs each
// _data slot first, then calls the slot of the same name once per row, which fetches its columns
// by name. One pair sorts address text into a kind; the other turns an outcome plus an optional
// IPv6 address into a message and looks for phrases in it. Most outcomes there are copies of an
// earlier one with a field or two changed, so the order of the rows matters. The two declarations
// let Qt carry these types in test columns and must stay at global scope.
Q_DECLARE_METATYPE(kivo::AddressKind)
Q_DECLARE_METATYPE(kivo::PortMappingOutcome)

class TestPortMapping : public QObject {
  Q_OBJECT
 private slots:
  void classify_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<AddressKind>("kind");
    const auto row = [](const char* text, AddressKind kind) {
      QTest::newRow(text) << QString::fromLatin1(text) << kind;
    };
    row("8.8.4.4", AddressKind::Public);
    row("100.63.255.255", AddressKind::Public);  // just below the shared range
    row("100.64.0.0", AddressKind::Shared);
    row("100.127.255.255", AddressKind::Shared);
    row("100.128.0.0", AddressKind::Public);  // just above it
    row("10.0.0.1", AddressKind::Private);
    row("172.15.255.255", AddressKind::Public);
    row("172.16.0.1", AddressKind::Private);
    row("172.31.255.255", AddressKind::Private);
    row("172.32.0.0", AddressKind::Public);
    row("192.168.1.1", AddressKind::Private);
    row("192.169.0.1", AddressKind::Public);
    row("169.254.10.20", AddressKind::LinkLocal);
    row("127.0.0.1", AddressKind::Loopback);
    row("192.0.2.7", AddressKind::Documentation);
    row("198.51.100.5", AddressKind::Documentation);
    row("203.0.113.7", AddressKind::Documentation);
    row("203.0.114.1", AddressKind::Public);
    row("0.0.0.0", AddressKind::Reserved);
    row("192.0.0.9", AddressKind::Reserved);
    row("198.19.255.255", AddressKind::Reserved);
    row("224.0.0.1", AddressKind::Reserved);
    row("240.0.0.1", AddressKind::Reserved);
    row("255.255.255.255", AddressKind::Reserved);
    row("223.255.255.255", AddressKind::Public);
    // The octets are decimal despite the zeros: read as octal, 010 would be 8 and the address
    // would come out public.
    row("010.001.002.003", AddressKind::Private);  // leading zeros, as some routers print
    row("", AddressKind::Invalid);
    row("1.2.3", AddressKind::Invalid);
    row("1.2.3.4.5", AddressKind::Invalid);
    row("1.2.3.256", AddressKind::Invalid);
    // Four digits are refused even though the value is only 4; the padded row above stops at
    // three.
    row("1.2.3.0004", AddressKind::Invalid);
    row("1..2.3", AddressKind::Invalid);
    row("1.2.3.4.", AddressKind::Invalid);
    // Nothing is trimmed and no sign is taken, though the usual C number parsers would accept both
    // this row and the next.
    row(" 1.2.3.4", AddressKind::Invalid);
    row("+1.2.3.4", AddressKind::Invalid);
    row("1.2.3.4x", AddressKind::Invalid);
    row("2001:db8::5", AddressKind::Invalid);
  }
  void classify() {
    QFETCH(QString, text);
    QFETCH(AddressKind, kind);
    QCOMPARE(ClassifyIPv4(text.toStdString()), kind);
  }

  // Each answer names what matters to the player: where to be reached, or why not and what to
  // do instead.
  void describe_data() {
    QTest::addColumn<PortMappingOutcome>("outcome");
    QTest::addColumn<QString>("ipv6");
    // Every phrase in this column must appear in the message, and none of those in neverSays may.
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("neverSays");

    // The plain success that the next rows copy. Changing a field here changes them too.
    PortMappingOutcome mapped;
    mapped.state = MappingState::Mapped;
    mapped.protocol = MappingProtocol::Upnp;
    mapped.port = 23;
    mapped.outsideAddress = "8.8.4.4";
    mapped.outsidePort = 23;
    QTest::newRow("mapped") << mapped << QString() << QStringList{"8.8.4.4:23"}
                            << QStringList{"IPv6", "cannot"};
    QTest::newRow("mapped, with IPv6")
        << mapped << QStringLiteral("2001:db8::5") << QStringList{"8.8.4.4:23", "[2001:db8::5]:23"}
        << QStringList{"cannot"};

    // The router granted 1024 instead of 23, so the address shown must carry outsidePort, not the
    // port asked for.
    PortMappingOutcome moved = mapped;
    moved.outsidePort = 1024;
    QTest::newRow("another port") << moved << QString()
                                  << QStringList{"8.8.4.4:1024", "port 23 goes to another machine"}
                                  << QStringList{"8.8.4.4:23"};

    PortMappingOutcome shared = mapped;
    shared.outsideAddress = "100.64.3.4";
    QTest::newRow("shared") << shared << QString()
                            << QStringList{"provider shares", "100.64.3.4", "should host", "IPv6"}
                            << QStringList{"100.64.3.4:23", "Reachable"};
    PortMappingOutcome privateOutside = mapped;
    privateOutside.outsideAddress = "192.168.0.2";
    QTest::newRow("private, with IPv6")
        << privateOutside << QStringLiteral("2001:db8::5")
        << QStringList{"private", "192.168.0.2", "cannot reach", "[2001:db8::5]:23"}
        << QStringList{"192.168.0.2:23"};
    // A mapping without an address must not read as success, and the gap is shown as (none).
    PortMappingOutcome none = mapped;
    none.outsideAddress = "";
    QTest::newRow("no outside address")
        << none << QString() << QStringList{"cannot reach", "(none)"} << QStringList{"Reachable"};

    // Uses port 2323 so that a message with 23 written into it would fail.
    PortMappingOutcome silent;
    silent.state = MappingState::NoRouter;
    silent.port = 2323;
    QTest::newRow("no router") << silent << QString()
                               << QStringList{"No router answered", "port 2323", "by hand", "hosts"}
                               << QStringList{"IPv6"};

    PortMappingOutcome refused;
    refused.state = MappingState::Refused;
    refused.protocol = MappingProtocol::Upnp;
    refused.port = 23;
    refused.code = 606;
    refused.reason = "Action not authorized";
    QTest::newRow("UPnP refusal") << refused << QString()
                                  << QStringList{"refused", "UPnP error 606: Action not authorized",
                                                 "should host"}
                                  << QStringList{"NAT-PMP"};
    // Same refusal through the other protocol: the label, number and reason must all switch, with
    // no trace of UPnP left.
    PortMappingOutcome natRefused = refused;
    natRefused.protocol = MappingProtocol::NatPmp;
    natRefused.code = 2;
    natRefused.reason = NatPmpResultText(2);
    QTest::newRow("NAT-PMP refusal")
        << natRefused << QStringLiteral("2001:db8::5")
        << QStringList{"refused", "NAT-PMP result 2: not authorized or refused", "[2001:db8::5]:23"}
        << QStringList{"UPnP"};

    PortMappingOutcome held;
    held.state = MappingState::HeldByOther;
    held.protocol = MappingProtocol::Upnp;
    held.port = 23;
    held.holder = "198.51.100.9";
    QTest::newRow("held") << held << QString()
                          << QStringList{"already forwards port 23", "198.51.100.9",
                                         "left it alone", "--port"}
                          << QStringList{"Reachable"};

    // No protocol is set here, so the message has to rest on the port and the reason alone.
    PortMappingOutcome fault;
    fault.state = MappingState::RouterFault;
    fault.port = 23;
    fault.reason = "the router sent an answer that makes no sense";
    QTest::newRow("fault") << fault << QString()
                           << QStringList{"did not forward port 23", "makes no sense"}
                           << QStringList{"Reachable"};

    // The state is left unset: a default outcome must read as a question still open. The IPv6
    // address is passed in but must not be shown yet.
    PortMappingOutcome asking;
    asking.port = 23;
    QTest::newRow("asking") << asking << QStringLiteral("2001:db8::5")
                            << QStringList{"Asking the router", "port 23"}
                            << QStringList{"2001:db8"};
  }
  void describe() {
    QFETCH(PortMappingOutcome, outcome);
    QFETCH(QString, ipv6);
    QFETCH(QStringList, says);
    QFETCH(QStringList, neverSays);
    const QString text = QString::fromStdString(DescribePortMapping(outcome, ipv6.toStdString()));
    // The match is case-sensitive, so "Reachable" can be forbidden where "cannot reach" is
    // expected. A failure prints the whole message and ends the row.
    for (const QString& s : says) QVERIFY2(text.contains(s), qPrintable(text));
    for (const QString& s : neverSays) QVERIFY2(!text.contains(s), qPrintable(text));
  }

  void natPmpResults() {
    QCOMPARE(NatPmpResultText(2), std::string("not authorized or refused"));
    QCOMPARE(NatPmpResultText(4), std::string("out of resources"));
    // A code without a text of its own gets a fallback rather than an empty string.
    QCOMPARE(NatPmpResultText(99), std::string("unknown result"));
  }
};

// Supplies main without creating an application object, so nothing here may rely on an event loop.
// The moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestPortMapping)
#include "test_port_mapping.moc"
