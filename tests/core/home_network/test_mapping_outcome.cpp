// The router's outside address sorted into what players outside can reach, and the launcher's
// words for every answer a router can give.
#include <QtTest>

#include "mapping_outcome.h"

using namespace kivo;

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
    row("010.001.002.003", AddressKind::Private);  // leading zeros, as some routers print
    row("", AddressKind::Invalid);
    row("1.2.3", AddressKind::Invalid);
    row("1.2.3.4.5", AddressKind::Invalid);
    row("1.2.3.256", AddressKind::Invalid);
    row("1.2.3.0004", AddressKind::Invalid);
    row("1..2.3", AddressKind::Invalid);
    row("1.2.3.4.", AddressKind::Invalid);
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
    // A pinhole lets players in to this machine's IPv6 address (whose sentence is its own).
    QTest::addColumn<bool>("ipv6Reachable");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("neverSays");

    PortMappingOutcome mapped;
    mapped.state = MappingState::Mapped;
    mapped.protocol = MappingProtocol::Upnp;
    mapped.port = 23;
    mapped.outsideAddress = "8.8.4.4";
    mapped.outsidePort = 23;
    QTest::newRow("mapped") << mapped << false << QStringList{"8.8.4.4:23"}
                            << QStringList{"IPv6", "cannot"};

    PortMappingOutcome moved = mapped;
    moved.outsidePort = 1024;
    moved.firstRefusal = 718;
    QTest::newRow("another port, 23 held")
        << moved << false << QStringList{"8.8.4.4:1024", "port 23 goes to another machine"}
        << QStringList{"8.8.4.4:23"};
    // The fallback listening port, the router asked for outside 23, which it refused.
    PortMappingOutcome fallback = mapped;
    fallback.port = 2323;
    fallback.askedPort = 23;
    fallback.outsidePort = 2323;
    fallback.firstRefusal = 606;
    QTest::newRow("another port, 23 refused")
        << fallback << false << QStringList{"8.8.4.4:2323", "would not forward its port 23"}
        << QStringList{"another machine", "8.8.4.4:23 "};
    fallback.outsidePort = 23;
    fallback.firstRefusal = 0;
    QTest::newRow("outside 23 to the fallback port")
        << fallback << false << QStringList{"8.8.4.4:23: give"} << QStringList{"2323", "would not"};

    PortMappingOutcome shared = mapped;
    shared.outsideAddress = "100.64.3.4";
    QTest::newRow("shared") << shared << false
                            << QStringList{"provider shares", "100.64.3.4", "should host", "IPv6"}
                            << QStringList{"100.64.3.4:23", "Reachable"};
    PortMappingOutcome privateOutside = mapped;
    privateOutside.outsideAddress = "192.168.0.2";
    QTest::newRow("private") << privateOutside << false
                             << QStringList{"private", "192.168.0.2", "cannot reach",
                                            "should host, or both use IPv6"}
                             << QStringList{"192.168.0.2:23"};
    QTest::newRow("private, reachable over IPv6")
        << privateOutside << true << QStringList{"private", "cannot reach this machine over IPv4."}
        << QStringList{"should host"};
    PortMappingOutcome none = mapped;
    none.outsideAddress = "";
    QTest::newRow("no outside address")
        << none << false << QStringList{"cannot reach", "(none)"} << QStringList{"Reachable"};

    PortMappingOutcome silent;
    silent.state = MappingState::NoRouter;
    silent.port = 2323;
    QTest::newRow("no router") << silent << false
                               << QStringList{"No router answered", "port 2323", "by hand", "hosts"}
                               << QStringList{"IPv6"};

    PortMappingOutcome refused;
    refused.state = MappingState::Refused;
    refused.protocol = MappingProtocol::Upnp;
    refused.port = 23;
    refused.code = 606;
    refused.reason = "Action not authorized";
    QTest::newRow("UPnP refusal") << refused << false
                                  << QStringList{"refused", "UPnP error 606: Action not authorized",
                                                 "should host"}
                                  << QStringList{"NAT-PMP"};
    PortMappingOutcome natRefused = refused;
    natRefused.protocol = MappingProtocol::NatPmp;
    natRefused.code = 2;
    natRefused.reason = NatPmpResultText(2);
    QTest::newRow("NAT-PMP refusal")
        << natRefused << true
        << QStringList{"refused", "NAT-PMP result 2: not authorized or refused"}
        << QStringList{"UPnP", "should host"};

    PortMappingOutcome held;
    held.state = MappingState::HeldByOther;
    held.protocol = MappingProtocol::Upnp;
    held.port = 23;
    held.holder = "198.51.100.9";
    QTest::newRow("held") << held << false
                          << QStringList{"already forwards port 23", "198.51.100.9",
                                         "left it alone", "--port"}
                          << QStringList{"Reachable"};

    PortMappingOutcome fault;
    fault.state = MappingState::RouterFault;
    fault.port = 23;
    fault.reason = "the router sent an answer that makes no sense";
    QTest::newRow("fault") << fault << false
                           << QStringList{"did not forward port 23", "makes no sense"}
                           << QStringList{"Reachable"};

    PortMappingOutcome askingFallback;
    askingFallback.port = 2323;
    askingFallback.askedPort = 23;
    QTest::newRow("asking for outside 23")
        << askingFallback << false << QStringList{"forward port 23 to"} << QStringList{"2323"};
    PortMappingOutcome asking;
    asking.port = 23;
    QTest::newRow("asking") << asking << true << QStringList{"Asking the router", "port 23"}
                            << QStringList{"2001:db8"};
  }
  void describe() {
    QFETCH(PortMappingOutcome, outcome);
    QFETCH(bool, ipv6Reachable);
    QFETCH(QStringList, says);
    QFETCH(QStringList, neverSays);
    const QString text = QString::fromStdString(DescribePortMapping(outcome, ipv6Reachable));
    for (const QString& s : says) QVERIFY2(text.contains(s), qPrintable(text));
    for (const QString& s : neverSays) QVERIFY2(!text.contains(s), qPrintable(text));
  }

  // The outside ports asked for in turn: each once, the one players use first.
  void outsidePorts_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("listening");
    QTest::addColumn<QList<int>>("ports");
    QTest::newRow("23 to the fallback")
        << 23 << 2323 << QList<int>{23, 2323, 2324, 2325, 2326, 2327};
    QTest::newRow("23 to 23") << 23 << 23 << QList<int>{23, 2323, 2324, 2325, 2326, 2327};
    QTest::newRow("another listening port")
        << 23 << 5000 << QList<int>{23, 5000, 2323, 2324, 2325, 2326, 2327};
    QTest::newRow("a fallback port given before")
        << 2325 << 2323 << QList<int>{2325, 2323, 2324, 2326, 2327};
  }
  void outsidePorts() {
    QFETCH(int, asked);
    QFETCH(int, listening);
    QFETCH(QList<int>, ports);
    QList<int> got;
    for (const std::uint16_t p : OutsidePortsToTry(static_cast<std::uint16_t>(asked),
                                                   static_cast<std::uint16_t>(listening))) {
      got << p;
    }
    QCOMPARE(got, ports);
    QVERIFY(std::size_t(got.size()) <= kMaxOutsidePorts);
  }

  // A NAT-PMP router restarted when its epoch did not keep up with the time since its last
  // answer: a clock a little slow and rounding are allowed for.
  void natPmpRestart() {
    QVERIFY(!NatPmpRouterRestarted(1000, 1060, 60));
    QVERIFY(!NatPmpRouterRestarted(1000, 1050, 60));  // a clock 1/8 slow
    QVERIFY(!NatPmpRouterRestarted(1000, 1000, 1));   // rounding
    QVERIFY(NatPmpRouterRestarted(1000, 5, 60));      // back to near zero
    QVERIFY(NatPmpRouterRestarted(1000, 1010, 600));  // lost ten minutes: it was down
    QVERIFY(NatPmpRouterRestarted(4000000000u, 0, 0));
  }

  void natPmpResults() {
    QCOMPARE(NatPmpResultText(2), std::string("not authorized or refused"));
    QCOMPARE(NatPmpResultText(4), std::string("out of resources"));
    QCOMPARE(NatPmpResultText(99), std::string("unknown result"));
  }
};

QTEST_APPLESS_MAIN(TestPortMapping)
#include "test_mapping_outcome.moc"
