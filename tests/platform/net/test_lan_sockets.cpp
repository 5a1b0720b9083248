// The LAN responder and browser over loopback, on a discovery port of the test's own: a host
// answers each launcher in the layout it asks for (a launcher of before reads its answers), a
// program's instance id is its own, and a launcher lists hosts of either layout.
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

#include "discovery.h"
#include "lan_discovery.h"

using namespace kivo;

namespace {

// A UDP port that nothing here holds now.
quint16 FreePort() {
  QUdpSocket probe;
  return probe.bind(QHostAddress::AnyIPv4, 0) ? probe.localPort() : 0;
}

// What a launcher of before takes: "KVA1" and its exact layout alone.
bool OlderLauncherReads(const QByteArray& datagram) {
  return datagram.startsWith("KVA1") && ReadDiscoveryAnswer(datagram.toStdString()).has_value();
}

}  // namespace

class TestLanSockets : public QObject {
  Q_OBJECT
 private slots:
  void answersInTheLayoutAsked() {
    const quint16 port = FreePort();
    QVERIFY(port != 0);
    LanResponder host(port);
    host.Describe = [] { return DiscoveryAnswer{0, 2323, true, "den"}; };
    QVERIFY(host.Start());
    QVERIFY(host.Instance() != 0);
    QUdpSocket asker;
    QVERIFY(asker.bind(QHostAddress::LocalHost, 0));
    const auto ask = [&](std::uint32_t nonce) {
      asker.writeDatagram(QByteArray::fromStdString(DiscoveryQuery(nonce)), QHostAddress::LocalHost,
                          port);
      // The responder reads and answers on this thread's event loop.
      for (int i = 0; i < 100 && !asker.hasPendingDatagrams(); ++i) QTest::qWait(10);
      return asker.hasPendingDatagrams() ? asker.receiveDatagram().data() : QByteArray();
    };
    // A launcher of before: a random nonce, almost always one that does not ask.
    const QByteArray older = ask(0x0BADF00Du);
    QVERIFY2(OlderLauncherReads(older), older.toHex().constData());
    QCOMPARE(ReadDiscoveryAnswer(older.toStdString())->instance, 0u);
    // A launcher of now.
    const std::uint32_t nonce = InstanceNonce(0x5EED);
    const QByteArray newer = ask(nonce);
    const auto read = ReadDiscoveryAnswer(newer.toStdString());
    QVERIFY2(read.has_value(), newer.toHex().constData());
    QCOMPARE(read->nonce, nonce);
    QCOMPARE(read->instance, host.Instance());
    QCOMPARE(QByteArray::fromStdString(read->name), QByteArray("den"));
    QVERIFY(read->busy && read->port == 2323);
    QVERIFY(static_cast<std::size_t>(newer.size()) < kQueryBytes);
    // Another program's id is another, and stays what it is when it binds afresh.
    LanResponder other(port);
    QVERIFY(other.Instance() != host.Instance());
    const std::uint32_t id = host.Instance();
    QVERIFY(host.Start());
    QCOMPARE(host.Instance(), id);
  }

  // The launcher lists a host of now with its id, and a host of before (its answers in the
  // older layout whatever the query asks) as it did.
  void listsHostsOfEitherLayout() {
    const quint16 newPort = FreePort(), oldPort = FreePort();
    QVERIFY(newPort != 0 && oldPort != 0 && newPort != oldPort);
    LanResponder host(newPort);
    host.Describe = [] { return DiscoveryAnswer{0, 2323, false, "now"}; };
    QVERIFY(host.Start());
    QUdpSocket older;
    QVERIFY(older.bind(QHostAddress::AnyIPv4, oldPort));
    connect(&older, &QUdpSocket::readyRead, &older, [&] {
      while (older.hasPendingDatagrams()) {
        const QNetworkDatagram d = older.receiveDatagram();
        const auto nonce = ReadDiscoveryQuery(d.data().toStdString());
        if (!nonce) continue;
        const std::string a = DiscoveryAnswerBytes({*nonce, 2424, false, "before"});
        older.writeDatagram(a.data(), static_cast<qint64>(a.size()), d.senderAddress(),
                            static_cast<quint16>(d.senderPort()));
      }
    });
    for (const auto& [port, name, id] :
         {std::tuple{newPort, "now", host.Instance()}, std::tuple{oldPort, "before", 0u}}) {
      LanBrowser browser(port);
      browser.LoopbackOnly = true;
      browser.Query();
      QTRY_COMPARE(browser.Shown().size(), std::size_t{1});
      const LanHosts::Host h = browser.Shown()[0];
      QCOMPARE(QByteArray::fromStdString(h.name), QByteArray(name));
      QCOMPARE(QByteArray::fromStdString(h.address), QByteArray("127.0.0.1"));
      QCOMPARE(h.instance, id);
    }
  }
};

QTEST_GUILESS_MAIN(TestLanSockets)
#include "test_lan_sockets.moc"
