// The default gateways read from Linux's route tables: the lowest metric of the up routes to the
// default with a gateway wins, and a line that is no well-formed route is passed over.
#include <QtTest>

#include "route_table.h"
#include "router_wire.h"

using namespace kivo;

class TestRouteTable : public QObject {
  Q_OBJECT

 private slots:
  // The kernel prints IPv4 addresses as little-endian hex, so the pairs read backwards: 0164A8C0
  // is C0.A8.64.01, or 192.168.100.1. In the flags, 1 is up and 2 is gateway; a usable default has
  // both, 0003.
  void defaultGateway_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("gateway");  // empty: none
    const QString head =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    QTest::newRow("home") << head +
                                 "eth0\t00000000\t0164A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                 "eth0\t0064A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                          << "192.168.100.1";
    // The worse route, metric 600, stands first, so taking the first match would fail.
    QTest::newRow("lowest metric wins")
        << head +
               "wlan0\t00000000\t0100000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
               "eth0\t00000000\t016433C6\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        << "198.51.100.1";
    QTest::newRow("down") << head + "eth0\t00000000\t0164A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"
                          << "";
    // The gateway column is filled here, yet without flag 2 it does not count.
    QTest::newRow("no gateway flag")
        << head + "eth0\t00000000\t0164A8C0\t0001\t0\t0\t100\t00000000\t0\t0\t0\n"
        << "";
    QTest::newRow("only a subnet")
        << head + "eth0\t0064A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
        << "";
    QTest::newRow("garbage") << head + "eth0 zz 0164A8C0 3 0 0 x 0\n"
                             << "";
    QTest::newRow("empty") << QString() << "";
  }
  void defaultGateway() {
    QFETCH(QString, table);
    QFETCH(QString, gateway);
    const auto g = DefaultGatewayFromRouteTable(table.toStdString());
    // No gateway turns into a null QString, which compares equal to the empty text in the column.
    QCOMPARE(g ? QString::fromStdString(DottedQuad(*g)) : QString(), gateway);
  }

  void ipv6DefaultGateway() {
    // The fields are destination, prefix length, source, its prefix length, next hop, metric,
    // reference count, use, flags and interface, with the numbers in hex. This line is a default
    // by its destination, but its flags have neither the up nor the gateway bit.
    const std::string lo =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 "
        "      lo\n";
    const std::string net =
        "20010db8000100000000000000000000 40 00000000000000000000000000000000 "
        "00 00000000000000000000000000000000 00000100 00000001 00000000 "
        "00000001     hr0\n";
    const std::string viaWifi =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fe800000000000000000000000000002 00000600 00000001 00000000 00000003    wlan0\n";
    // Metric 0x400 beats the 0x600 of wlan0. The flags 00450003 carry more bits than up and
    // gateway, so the two must be tested as bits and not by comparing the whole value with 3.
    const std::string viaCable =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fe800000000000000000000000000001 00000400 00000001 00000000 00450003     hr0\n";
    const auto g = DefaultGatewayFromIPv6RouteTable(lo + net + viaWifi + viaCable);
    QVERIFY(g);
    QCOMPARE(g->interfaceName, std::string("hr0"));  // the lower metric
    QCOMPARE(int(g->address[0]), 0xfe);
    QCOMPARE(int(g->address[1]), 0x80);
    QCOMPARE(int(g->address[15]), 1);
    // The rejecting default on lo, a route without a gateway, a down one, cut lines: none.
    std::string down = viaCable;
    // 3 becomes 2: the gateway bit stays and the up bit goes.
    down.replace(down.find("00450003"), 8, "00450002");
    // The next hop spans characters 72 to 103, so a cut at 100 leaves it four digits short.
    QVERIFY(!DefaultGatewayFromIPv6RouteTable(lo + net + down + viaCable.substr(0, 100)));
    QVERIFY(!DefaultGatewayFromIPv6RouteTable(""));
    QVERIFY(!DefaultGatewayFromIPv6RouteTable(std::string(300, 'f')));
  }
};

QTEST_APPLESS_MAIN(TestRouteTable)
#include "test_route_table.moc"
