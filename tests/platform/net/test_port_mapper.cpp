// The port mapper against routers of the test's own on loopback: a NAT-PMP gateway that can go
// silent, and UPnP devices whose answers the test chooses. (The real router daemon, in network
// namespaces, is tests/net/router.sh's.)
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>
#include <map>
#include <memory>

#include "port_mapper.h"

using namespace kivo;
using namespace std::chrono_literals;

namespace {

// A NAT-PMP gateway: gives the outside port it is told to for each internal port, and keeps a
// table of what it forwards.
class FakeNatPmp : public QObject {
 public:
  struct Request {
    quint16 internal, suggested;
    quint32 lifetime;
  };
  FakeNatPmp() {
    socket.bind(QHostAddress::LocalHost, 0);
    connect(&socket, &QUdpSocket::readyRead, this, [this] {
      while (socket.hasPendingDatagrams()) {
        QHostAddress from;
        quint16 port = 0;
        QByteArray d(64, 0);
        d.resize(socket.readDatagram(d.data(), d.size(), &from, &port));
        if (silent || d.size() < 2) continue;
        const auto u = [&d](int i) { return quint32(quint8(d[i])); };
        QByteArray a;
        if (d.size() == 2 && d[1] == 0) {
          a = QByteArray::fromHex("0080000000000100") + QByteArray::fromHex("643f0007");
        } else if (d.size() == 12 && d[1] == 2) {
          const auto internal = quint16(u(4) << 8 | u(5));
          const Request r{internal, quint16(u(6) << 8 | u(7)),
                          u(8) << 24 | u(9) << 16 | u(10) << 8 | u(11)};
          requests.push_back(r);
          quint16 outside = given.count(internal) ? given[internal] : r.suggested;
          if (r.lifetime == 0) {
            table.erase(internal);
            outside = 0;
          } else {
            table[internal] = outside;
          }
          a = QByteArray::fromHex("0082000000000100");
          a += char(internal >> 8);
          a += char(internal & 0xff);
          a += char(outside >> 8);
          a += char(outside & 0xff);
          for (int s : {24, 16, 8, 0}) a += char((r.lifetime >> s) & 0xff);
        }
        socket.writeDatagram(a, from, port);
      }
    });
  }
  int Mappings() const {
    int n = 0;
    for (const Request& r : requests) n += r.lifetime > 0;
    return n;
  }
  int Removals() const { return int(requests.size()) - Mappings(); }

  QUdpSocket socket;
  bool silent = false;
  std::map<quint16, quint16> given;  // internal port -> the outside port this gateway gives
  std::map<quint16, quint16> table;  // what it forwards now
  std::vector<Request> requests;
};

// A UPnP device at `address`: answers every search that reaches the test's SSDP socket with
// its own LOCATION (from its own address), and serves a description and a port-mapping
// service. `description` replaces the description's text; `location` the URL it gives.
class FakeIgd : public QObject {
 public:
  explicit FakeIgd(const QHostAddress& address) : address_(address) {
    QVERIFY(http.listen(address, 0));
    QVERIFY(ssdpOut.bind(address, 0));
    location =
        QStringLiteral("http://%1:%2/desc.xml").arg(address.toString()).arg(http.serverPort());
    connect(&http, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = http.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] { Serve(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QObject::destroyed, this, [this, s] { buffers_.erase(s); });
      }
    });
  }
  void AnswerSearch(const QHostAddress& to, quint16 port) {
    const QByteArray a =
        "HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:device:InternetGatewayDevice:1"
        "\r\nLOCATION: " +
        location.toLatin1() + "\r\n\r\n";
    ssdpOut.writeDatagram(a, to, port);
  }
  static QByteArray Description() {
    return "<?xml version=\"1.0\"?><root><device><deviceList><device><serviceList><service>"
           "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
           "<controlURL>/ctl</controlURL></service></serviceList></device></deviceList></device>"
           "</root>";
  }

  QTcpServer http;
  QUdpSocket ssdpOut;
  QString location;
  QByteArray description = Description();
  qint64 endless = 0;  // > 0: the description is that many bytes, sent as fast as read
  QStringList actions;
  std::map<QString, QString> forwards;  // outside port -> internal client

 private:
  void Serve(QTcpSocket* s) {
    QByteArray& in = buffers_[s];
    in += s->readAll();
    const qsizetype head = in.indexOf("\r\n\r\n");
    if (head < 0) return;
    const QByteArray request = in;
    if (request.startsWith("GET ")) {
      if (endless > 0) {
        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(endless) + "\r\n\r\n");
        // As much as the program takes: a chunk whenever the last one has left.
        connect(s, &QTcpSocket::bytesWritten, s, [s] {
          if (s->bytesToWrite() < 65536) s->write(QByteArray(65536, 'x'));
        });
        s->write(QByteArray(65536, 'x'));
        return;
      }
      Reply(s, 200, description);
      return;
    }
    const qsizetype lengthAt = request.indexOf("Content-Length: ");
    const int length =
        request.mid(lengthAt + 16, request.indexOf('\r', lengthAt) - lengthAt - 16).toInt();
    if (in.size() < head + 4 + length) return;
    const QByteArray body = in.mid(head + 4, length);
    const qsizetype hash = request.indexOf('#');
    const QString action =
        QString::fromLatin1(request.mid(hash + 1, request.indexOf('"', hash) - hash - 1));
    actions << action;
    const auto arg = [&body](const char* name) {
      const QByteArray open = QByteArray("<") + name + ">";
      const qsizetype at = body.indexOf(open);
      return QString::fromLatin1(
          body.mid(at + open.size(), body.indexOf("</", at) - at - open.size()));
    };
    QByteArray out;
    int status = 200;
    if (action == QLatin1String("GetExternalIPAddress")) {
      out = "<NewExternalIPAddress>100.63.0.8</NewExternalIPAddress>";
    } else if (action == QLatin1String("GetSpecificPortMappingEntry")) {
      const auto it = forwards.find(arg("NewExternalPort"));
      if (it == forwards.end()) {
        status = 500;
      } else {
        out = "<NewInternalClient>" + it->second.toLatin1() + "</NewInternalClient>";
      }
    } else if (action == QLatin1String("AddPortMapping")) {
      forwards[arg("NewExternalPort")] = arg("NewInternalClient");
    } else if (action == QLatin1String("DeletePortMapping")) {
      if (forwards.erase(arg("NewExternalPort")) == 0) status = 500;
    } else {
      status = 500;
    }
    if (status == 500) {
      out =
          "<s:Fault><detail><UPnPError><errorCode>714</errorCode><errorDescription>"
          "NoSuchEntryInArray</errorDescription></UPnPError></detail></s:Fault>";
    } else {
      out = "<u:" + action.toLatin1() +
            "Response xmlns:u=\"urn:schemas-upnp-org:service:"
            "WANIPConnection:1\">" +
            out + "</u:" + action.toLatin1() + "Response>";
    }
    Reply(s, status,
          "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + out +
              "</s:Body></s:Envelope>");
  }
  static void Reply(QTcpSocket* s, int status, const QByteArray& body) {
    s->write("HTTP/1.1 " + QByteArray::number(status) +
             " X\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    s->disconnectFromHost();
  }

  QHostAddress address_;
  std::map<QTcpSocket*, QByteArray> buffers_;
};

}  // namespace

class TestPortMapper : public QObject {
  Q_OBJECT

  // The test's SSDP "group": every search lands here and is passed on to the fake devices.
  QUdpSocket ssdp_;
  QUdpSocket silent_;  // a gateway's NAT-PMP port that never answers
  std::vector<FakeIgd*> devices_;

  // Whether a datagram sent from `address` arrives with that address as its sender.
  static bool SenderKept(const QHostAddress& address) {
    QUdpSocket from;
    QUdpSocket to;
    if (!from.bind(address, 0) || !to.bind(QHostAddress::LocalHost, 0)) return false;
    from.writeDatagram("?", 1, QHostAddress::LocalHost, to.localPort());
    if (!to.waitForReadyRead(2000)) return false;
    QHostAddress sender;
    char b[4];
    to.readDatagram(b, sizeof b, &sender);
    return sender.isEqual(address);
  }

  RouterPlaces Places(const FakeNatPmp* gateway) {
    RouterPlaces p;
    p.gateway = QHostAddress(QHostAddress::LocalHost);
    // A gateway without NAT-PMP: a port nobody answers on.
    p.natPmpPort = gateway != nullptr ? gateway->socket.localPort() : silent_.localPort();
    p.ssdpGroup = QHostAddress(QHostAddress::LocalHost);
    p.ssdpPort = ssdp_.localPort();
    p.deadline = 1500ms;
    p.searchWindow = 400ms;
    return p;
  }

 private slots:
  void initTestCase() {
    QVERIFY(ssdp_.bind(QHostAddress::LocalHost, 0));
    QVERIFY(silent_.bind(QHostAddress::LocalHost, 0));
    connect(&ssdp_, &QUdpSocket::readyRead, this, [this] {
      while (ssdp_.hasPendingDatagrams()) {
        QHostAddress from;
        quint16 port = 0;
        char b[2048];
        if (ssdp_.readDatagram(b, sizeof b, &from, &port) <= 0) continue;
        for (FakeIgd* d : devices_) d->AnswerSearch(from, port);
      }
    });
  }
  void cleanup() { devices_.clear(); }

  // A renewal asks for the outside port the router gave, not the listening port: a router that
  // moved this host to another port keeps it there.
  void renewalKeepsTheOutsidePortGiven() {
    FakeNatPmp gateway;
    gateway.given[23] = 24;
    PortMapper m(nullptr, Places(&gateway));
    m.Start(23, 2);
    QTRY_COMPARE(m.Outcome().state, MappingState::Mapped);
    QCOMPARE(m.Outcome().outsidePort, quint16(24));
    QCOMPARE(QString::fromStdString(m.Outcome().outsideAddress), QStringLiteral("100.63.0.7"));
    gateway.given.clear();  // from now on the gateway gives whatever is suggested
    QTRY_VERIFY_WITH_TIMEOUT(gateway.Mappings() >= 2, 3000);
    QCOMPARE(gateway.requests[1].suggested, quint16(24));
    QCOMPARE(m.Outcome().outsidePort, quint16(24));
    m.Finish(700ms);
    QVERIFY(gateway.table.empty());
    QVERIFY(!m.Holding());
  }

  // A renewal that goes unanswered keeps the mapping known: the quit still removes it.
  void unansweredRenewalStillRemovedAtTheEnd() {
    FakeNatPmp gateway;
    PortMapper m(nullptr, Places(&gateway));
    m.Start(2323, 2);
    QTRY_COMPARE(m.Outcome().state, MappingState::Mapped);
    gateway.silent = true;
    // The renewal at 1 s, and its deadline 1.5 s later, pass without an answer; by then the
    // lease is over as far as Kivo can tell, and the launcher says so, but the router never
    // said the mapping is gone.
    QTest::qWait(2700);
    QVERIFY(m.Holding());
    gateway.silent = false;
    m.Finish(700ms);
    QCOMPARE(gateway.Removals(), 1);
    QVERIFY(gateway.table.empty());
    QVERIFY(!m.Holding());
  }

  // Against a router that no longer answers, the end waits no longer than it is given, and the
  // mapping stays known (a later removal would ask again).
  void finishIsBoundedBySilence() {
    FakeNatPmp gateway;
    PortMapper m(nullptr, Places(&gateway));
    m.Start(2323);
    QTRY_COMPARE(m.Outcome().state, MappingState::Mapped);
    gateway.silent = true;
    QElapsedTimer t;
    t.start();
    m.Finish(300ms);
    QVERIFY2(t.elapsed() < 1300, qPrintable(QString::number(t.elapsed())));
    QVERIFY(m.Holding());
    QVERIFY(!gateway.table.empty());
  }

  // Wishes in a burst replace each other: the last one is what the router ends up with, and
  // nothing is asked for after it is met.
  void latestWishWins() {
    FakeNatPmp gateway;
    PortMapper m(nullptr, Places(&gateway));
    for (int i = 0; i < 5; ++i) {
      m.Start(2323);
      QTest::qWait(5);
      m.Stop();
    }
    m.Finish(700ms);
    QVERIFY(gateway.table.empty());
    const std::size_t asked = gateway.requests.size();
    QTest::qWait(1700);  // past any deadline of the earlier wishes
    QCOMPARE(gateway.requests.size(), asked);
    QVERIFY(gateway.table.empty());

    for (int i = 0; i < 5; ++i) {
      m.Stop();
      m.Start(2323);
    }
    QTRY_COMPARE(m.Outcome().state, MappingState::Mapped);
    QCOMPARE(gateway.table.size(), std::size_t{1});
    m.Finish(700ms);
    QVERIFY(gateway.table.empty());
  }

  // Nothing answers at all: said once the deadline passes, not later.
  void noRouterInTime() {
    PortMapper m(nullptr, Places(nullptr));
    m.Start(2323);
    QCOMPARE(m.Outcome().state, MappingState::Asking);
    QTRY_COMPARE_WITH_TIMEOUT(m.Outcome().state, MappingState::NoRouter, 3000);
    QVERIFY(m.Status().startsWith(QStringLiteral("No router answered in time")));
    QVERIFY(!m.Holding());
  }

  // The gateway's own IGD is used even when another device answered first; the other device
  // only when the gateway offers none, and then the player is told which.
  void gatewayDeviceFirst() {
    FakeIgd other(QHostAddress(QStringLiteral("127.0.0.2")));
    FakeIgd router(QHostAddress(QHostAddress::LocalHost));
    devices_ = {&other, &router};
    {
      PortMapper m(nullptr, Places(nullptr));
      m.Start(2323);
      QTRY_COMPARE(m.Outcome().state, MappingState::Mapped);
      QCOMPARE(router.forwards.count(QStringLiteral("2323")), std::size_t{1});
      QVERIFY(!other.actions.contains(QStringLiteral("AddPortMapping")));
      QVERIFY(m.Outcome().device.empty());
      QVERIFY(m.Status().contains(QStringLiteral("100.63.0.8:2323")));
      m.Finish(700ms);
      QVERIFY(router.forwards.empty());
    }
    // The device that is not the gateway answers from its own address, which the program
    // checks; Wine gives a datagram sent from 127.0.0.2 the sender 127.0.0.1, so there the
    // device is rightly refused and this part cannot be shown.
    if (!SenderKept(QHostAddress(QStringLiteral("127.0.0.2")))) {
      QSKIP("datagrams from 127.0.0.2 arrive from another address on this system");
    }
    devices_ = {&other};
    PortMapper m(nullptr, Places(nullptr));
    m.Start(2323);
    QTRY_COMPARE(m.Outcome().state, MappingState::Mapped);
    QCOMPARE(other.forwards.count(QStringLiteral("2323")), std::size_t{1});
    QVERIFY(m.Status().contains(QStringLiteral("UPnP device at 127.0.0.2")));
    m.Finish(700ms);
    QVERIFY(other.forwards.empty());
  }

  // Devices that would send Kivo elsewhere, or without end: never followed, never read whole.
  void devicesThatMisbehave() {
    FakeIgd elsewhere(QHostAddress(QHostAddress::LocalHost));
    FakeIgd target(QHostAddress(QStringLiteral("127.0.0.3")));
    elsewhere.location = target.location;  // a LOCATION at another machine than the sender
    devices_ = {&elsewhere};
    {
      PortMapper m(nullptr, Places(nullptr));
      m.Start(2323);
      QTRY_COMPARE_WITH_TIMEOUT(m.Outcome().state, MappingState::NoRouter, 3000);
      QVERIFY(target.actions.isEmpty());
      QVERIFY(target.forwards.empty());
    }
    FakeIgd huge(QHostAddress(QHostAddress::LocalHost));
    huge.endless = qint64{512} << 20;
    devices_ = {&huge};
    PortMapper m(nullptr, Places(nullptr));
    m.Start(2323);
    QTRY_COMPARE_WITH_TIMEOUT(m.Outcome().state, MappingState::NoRouter, 3000);
    QVERIFY(huge.actions.isEmpty());
  }
};

QTEST_MAIN(TestPortMapper)
#include "test_port_mapper.moc"
