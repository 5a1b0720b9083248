// The port mapper against routers of the test's own on loopback: a NAT-PMP gateway that can go
// silent, and UPnP devices whose answers the test chooses. (The real router daemon, in network
// namespaces, is tests/net/router.sh's.)
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "pcp_wire.h"
#include "port_mapper.h"

using namespace kivo;
using namespace std::chrono_literals;

namespace {

// Finish returns as soon as the router confirms; this bound only has to outlast a loaded machine
// (Wine on two cores took more than 700 ms for a removal and a pinhole's).
constexpr std::chrono::milliseconds kConfirmBound = 5000ms;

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
        arrived.push_back({d.size() == 2 ? 0 : 2, clock.elapsed()});
        QByteArray a;
        const auto head = [this](int op, int result) {
          QByteArray h;
          h += char(0);
          h += char(op);
          h += char(result >> 8);
          h += char(result & 0xff);
          for (int sh : {24, 16, 8, 0}) h += char((epoch >> sh) & 0xff);
          return h;
        };
        if (d.size() == 2 && d[1] == 0) {
          a = head(128, 0) + QByteArray::fromHex("643f0007");
        } else if (d.size() == 12 && d[1] == 2 && stallMaps) {
          continue;
        } else if (d.size() == 12 && d[1] == 2 && refused.count(quint16(u(6) << 8 | u(7)))) {
          requests.push_back({quint16(u(4) << 8 | u(5)), quint16(u(6) << 8 | u(7)), 1});
          a = head(130, 2) + QByteArray(8, 0);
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
          a = head(130, 0);
          a += char(internal >> 8);
          a += char(internal & 0xff);
          a += char(outside >> 8);
          a += char(outside & 0xff);
          const quint32 lifetime = noLifetime ? 0 : r.lifetime;
          for (int s : {24, 16, 8, 0}) a += char((lifetime >> s) & 0xff);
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

  struct Arrival {
    int opcode;
    qint64 at;  // ms since the gateway started
  };
  int Sent(int opcode) const {
    return int(std::count_if(arrived.begin(), arrived.end(),
                             [opcode](const Arrival& a) { return a.opcode == opcode; }));
  }

  QUdpSocket socket;
  QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  bool silent = false;
  bool stallMaps = false;   // answers the address, never a mapping (a router busy searching)
  bool noLifetime = false;  // answers every mapping with a lifetime of 0 (out of ports)
  quint32 epoch = 256;
  std::set<quint16> refused;  // suggested outside ports refused with result 2
  std::vector<Arrival> arrived;
  std::map<quint16, quint16> given;  // internal port -> the outside port this gateway gives
  std::map<quint16, quint16> table;  // what it forwards now
  std::vector<Request> requests;
};

// A UPnP device at `address`: answers every search that reaches the test's SSDP socket with
// its own LOCATION (from its own address), and serves a description and port-mapping services.
// `description` replaces the description's text; `location` the URL it gives.
class FakeIgd : public QObject {
 public:
  struct Service {
    QByteArray type;
    QByteArray path;
    int failAll = 0;  // every action of it answers this UPnP error (501: a connection down)
  };

  explicit FakeIgd(const QHostAddress& address) : address_(address) {
    QVERIFY(ssdpOut.bind(address, 0));
    Listen();
    connect(&http, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = http.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] { Serve(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QObject::destroyed, this, [this, s] { buffers_.erase(s); });
      }
    });
  }
  ~FakeIgd() override {
    // Connections still open (an answer held back) go with the server, after buffers_.
    for (QTcpSocket* s : http.findChildren<QTcpSocket*>()) disconnect(s, nullptr, this, nullptr);
  }
  void AnswerSearch(const QHostAddress& to, quint16 port) {
    const QByteArray a =
        "HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:device:InternetGatewayDevice:1"
        "\r\nLOCATION: " +
        location.toLatin1() + "\r\n\r\n";
    ssdpOut.writeDatagram(a, to, port);
  }
  // The router restarts: its table is empty, and it serves on another HTTP port.
  void Restart() {
    http.close();
    forwards.clear();
    Listen();
  }
  QByteArray Description() const {
    QByteArray list;
    for (const Service& s : services) {
      list += "<service><serviceType>" + s.type + "</serviceType><controlURL>" + s.path +
              "</controlURL></service>";
    }
    return "<?xml version=\"1.0\"?><root><device><deviceList><device><serviceList>" + list +
           "</serviceList></device></deviceList></device></root>";
  }
  int Calls(const QString& action) const { return int(actions.count(action)); }

  QTcpServer http;
  QUdpSocket ssdpOut;
  QString location;
  std::vector<Service> services{{"urn:schemas-upnp-org:service:WANIPConnection:1", "/ctl"}};
  QByteArray description;  // empty: Description()
  qint64 endless = 0;      // > 0: the description is that many bytes, sent as fast as read
  int delayMs = 0;         // every answer waits this long
  bool faultsWith200 = false;
  std::map<QString, int> refuse;  // outside port -> the error AddPortMapping answers for it
  QByteArray externalIp = "100.63.0.8";
  QStringList actions;
  QStringList calls;                    // "path action outside-port", in order
  std::map<QString, QString> forwards;  // outside port -> internal client
  std::map<QString, QString> pinholes;  // UniqueID -> "address port"
  int pinholeCount = 0;

 private:
  void Listen() {
    QVERIFY(http.listen(address_, 0));
    location =
        QStringLiteral("http://%1:%2/desc.xml").arg(address_.toString()).arg(http.serverPort());
  }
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
      Reply(s, 200, description.isEmpty() ? Description() : description);
      return;
    }
    const qsizetype lengthAt = request.indexOf("Content-Length: ");
    const int length =
        request.mid(lengthAt + 16, request.indexOf('\r', lengthAt) - lengthAt - 16).toInt();
    if (in.size() < head + 4 + length) return;
    const QByteArray body = in.mid(head + 4, length);
    const QByteArray path = request.mid(5, request.indexOf(' ', 5) - 5);
    const qsizetype hash = request.indexOf('#');
    const QString action =
        QString::fromLatin1(request.mid(hash + 1, request.indexOf('"', hash) - hash - 1));
    actions << action;
    const auto arg = [&body](const char* name) {
      const QByteArray open = QByteArray("<") + name + ">";
      const qsizetype at = body.indexOf(open);
      if (at < 0) return QString();
      return QString::fromLatin1(
          body.mid(at + open.size(), body.indexOf("</", at) - at - open.size()));
    };
    const QString port = arg("NewExternalPort");
    calls << QString::fromLatin1(path) + " " + action + " " + port;
    const auto service = std::find_if(services.begin(), services.end(),
                                      [&path](const Service& x) { return x.path == path; });
    QByteArray out;
    int error = 0;
    if (service == services.end()) {
      error = 401;
    } else if (service->failAll != 0) {
      error = service->failAll;
    } else if (action == QLatin1String("GetExternalIPAddress")) {
      out = "<NewExternalIPAddress>" + externalIp + "</NewExternalIPAddress>";
    } else if (action == QLatin1String("GetSpecificPortMappingEntry")) {
      const auto it = forwards.find(port);
      if (it == forwards.end()) {
        error = 714;
      } else {
        out = "<NewInternalClient>" + it->second.toLatin1() + "</NewInternalClient>";
      }
    } else if (action == QLatin1String("AddPortMapping")) {
      const auto refusal = refuse.find(port);
      if (refusal != refuse.end()) {
        error = refusal->second;
      } else {
        forwards[port] = arg("NewInternalClient");
      }
    } else if (action == QLatin1String("AddAnyPortMapping") && service->type.endsWith(":2")) {
      // The asked port if it may be had, else the first free one from 40000.
      int given = port.toInt();
      for (int p = 40000;
           refuse.count(QString::number(given)) || forwards.count(QString::number(given)); ++p) {
        given = p;
      }
      forwards[QString::number(given)] = arg("NewInternalClient");
      out = "<NewReservedPort>" + QByteArray::number(given) + "</NewReservedPort>";
    } else if (action == QLatin1String("AddPinhole")) {
      const QString id = QString::number(++pinholeCount);
      pinholes[id] = arg("InternalClient") + " " + arg("InternalPort");
      out = "<UniqueID>" + id.toLatin1() + "</UniqueID>";
    } else if (action == QLatin1String("UpdatePinhole")) {
      if (pinholes.count(arg("UniqueID")) == 0) error = 704;
    } else if (action == QLatin1String("DeletePinhole")) {
      if (pinholes.erase(arg("UniqueID")) == 0) error = 704;
    } else if (action == QLatin1String("DeletePortMapping")) {
      if (forwards.erase(port) == 0) error = 714;
    } else {
      error = 401;
    }
    if (error != 0) {
      out = "<s:Fault><detail><UPnPError><errorCode>" + QByteArray::number(error) +
            "</errorCode><errorDescription>x</errorDescription></UPnPError></detail></s:Fault>";
    } else {
      out = "<u:" + action.toLatin1() + "Response xmlns:u=\"" +
            (service == services.end() ? QByteArray() : service->type) + "\">" + out +
            "</u:" + action.toLatin1() + "Response>";
    }
    Reply(s, error != 0 && !faultsWith200 ? 500 : 200,
          "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + out +
              "</s:Body></s:Envelope>");
  }
  void Reply(QTcpSocket* s, int status, const QByteArray& body) {
    const QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) +
                              " X\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\n\r\n" + body;
    const auto send = [s, answer] {
      s->write(answer);
      s->disconnectFromHost();
    };
    if (delayMs > 0) {
      QTimer::singleShot(delayMs, s, send);
    } else {
      send();
    }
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
    p.requestBound = 1000ms;
    p.askingBound = 8000ms;
    return p;
  }

  // The words for the mapper's outcome with this machine's IPv6 address named in them.
  // The IPv6 address's sentence as the launcher gives it for the UPnP gateway's pinhole.
  static QString Ipv6Words(const PortMapper& m) {
    const bool open = !m.PinholeAddress().isEmpty();
    return QString::fromStdString(DescribeIPv6Pinhole(
        {open ? PinholeState::Open : PinholeState::NotOffered, "2001:db8::5", 2323, 0}));
  }

  // The launcher's words each time they change, for a test that checks they stay put.
  static QStringList* Words(PortMapper& m, QObject* context) {
    auto* words = new QStringList;
    connect(&m, &PortMapper::Changed, context, [&m, words] {
      if (words->isEmpty() || words->last() != m.Status()) *words << m.Status();
    });
    connect(context, &QObject::destroyed, [words] { delete words; });
    return words;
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
    m.Finish(kConfirmBound);
    QVERIFY(gateway.table.empty());
    QVERIFY(!m.Holding());
  }

  // A mapping granted with no lifetime is no mapping: the router is at fault, nothing is held.
  void natPmpMappingOfNoLifetime() {
    FakeNatPmp gateway;
    gateway.noLifetime = true;
    PortMapper m(nullptr, Places(&gateway));
    m.Start(23, 2);
    QTRY_COMPARE(m.Outcome().state, MappingState::RouterFault);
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
    m.Finish(kConfirmBound);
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
    m.Finish(kConfirmBound);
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
    m.Finish(kConfirmBound);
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
      m.Finish(kConfirmBound);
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
    m.Finish(kConfirmBound);
    QVERIFY(other.forwards.empty());
  }

  // A refused outside port is followed by another; the outcome has the port the router gave.
  // The host listens on the fallback port 2323 and asks for outside port 23.
  void refusedPortLeadsToAnother_data() {
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("refusals");  // "port=code,..." for AddPortMapping
    QTest::addColumn<bool>("faultsWith200");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("outside");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("asked");  // the AddPortMapping ports asked, in order
    const QByteArray v1 = "urn:schemas-upnp-org:service:WANIPConnection:1";
    const int mapped = int(MappingState::Mapped);
    QTest::newRow("606: not authorized")
        << v1 << "23=606" << false << mapped << 2323 << "would not forward its port 23"
        << "23 2323";
    QTest::newRow("606 in a 200 answer")
        << v1 << "23=606" << true << mapped << 2323 << "would not forward its port 23"
        << "23 2323";
    QTest::newRow("718: another machine's")
        << v1 << "23=718" << false << mapped << 2323 << "port 23 goes to another machine"
        << "23 2323";
    QTest::newRow("724: same ports only")
        << v1 << "23=724" << false << mapped << 2323 << "8.8.4.4:2323"
        << "23 2323";
    QTest::newRow("606 twice") << v1 << "23=606,2323=606" << false << mapped << 2324
                               << "8.8.4.4:2324"
                               << "23 2323 2324";
    QTest::newRow("728: table full")
        << v1 << "23=728" << false << int(MappingState::Refused) << 0 << "UPnP error 728"
        << "23";
    QTest::newRow("every port refused")
        << v1 << "23=606,2323=606,2324=606,2325=606,2326=606,2327=606" << false
        << int(MappingState::Refused) << 0 << "refused to forward port 23 (UPnP error 606"
        << "23 2323 2324 2325 2326 2327";
    QTest::newRow("IGD v2 chooses") << QByteArray("urn:schemas-upnp-org:service:WANIPConnection:2")
                                    << "23=606" << false << mapped << 40000 << "8.8.4.4:40000"
                                    << "";
  }
  void refusedPortLeadsToAnother() {
    QFETCH(QByteArray, type);
    QFETCH(QString, refusals);
    QFETCH(bool, faultsWith200);
    QFETCH(int, state);
    QFETCH(int, outside);
    QFETCH(QString, says);
    QFETCH(QString, asked);
    FakeIgd router(QHostAddress(QHostAddress::LocalHost));
    router.services = {{type, "/ctl"}};
    router.externalIp = "8.8.4.4";
    router.faultsWith200 = faultsWith200;
    for (const QString& r : refusals.split(','))
      router.refuse[r.section('=', 0, 0)] = r.section('=', 1).toInt();
    devices_ = {&router};
    PortMapper m(nullptr, Places(nullptr));
    m.Start(2323, 60, 23);
    QTRY_VERIFY_WITH_TIMEOUT(m.Outcome().state != MappingState::Asking, 5000);
    QCOMPARE(int(m.Outcome().state), state);
    QCOMPARE(int(m.Outcome().outsidePort), outside);
    QVERIFY2(m.Status().contains(says), qPrintable(m.Status()));
    QStringList adds;
    for (const QString& c : router.calls) {
      if (c.contains(QLatin1String(" AddPortMapping "))) adds << c.section(' ', 2);
    }
    QCOMPARE(adds.join(' '), asked);
    if (state == int(MappingState::Mapped)) {
      QCOMPARE(router.forwards.size(), std::size_t{1});
      QCOMPARE(router.forwards.count(QString::number(outside)), std::size_t{1});
    }
    m.Finish(kConfirmBound);
    QVERIFY(router.forwards.empty());
  }

  // Real descriptions: the WAN connection service another client takes from them is taken,
  // at the control URL it names (Linksys: at its URLBase's port).
  void realDescriptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("control");
    QTest::newRow("Linksys WAG200G") << "linksys_WAG200G_desc"
                                     << "http://192.168.1.1:49152/upnp/control/WANPPPConn1";
    QTest::newRow("Orange Livebox") << "new_LiveBox_desc"
                                    << "http://192.168.1.1:5000/87895a19/upnp/control/WANIPConn1";
  }
  void realDescriptions() {
    QFETCH(QString, name);
    QFETCH(QString, control);
    QFile xml(QFINDTESTDATA("../../core/home_network/data/" + name + ".xml"));
    QFile values(QFINDTESTDATA("../../core/home_network/data/" + name + ".values"));
    QVERIFY(xml.open(QIODevice::ReadOnly) && values.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(values.readAll());
    const QString first = text.mid(text.indexOf(QLatin1String("first:")));
    const QString type = first.section(QLatin1String("servicetype = "), 1).section('\n', 0, 0);
    const auto location = ParseHttpUrl("http://192.168.1.1:5000/desc/url/file.xml");
    const auto services = ReadIgdDescription(xml.readAll().toStdString(), *location);
    QVERIFY(!services.empty());
    QCOMPARE(QString::fromStdString(services[0].serviceType), type.trimmed());
    const HttpUrl& c = services[0].control;
    QCOMPARE(QStringLiteral("http://%1:%2%3")
                 .arg(QString::fromStdString(c.host))
                 .arg(c.port)
                 .arg(QString::fromStdString(c.path)),
             control);
    // The same description at another address: its absolute URLBase now names a third
    // machine, whose control URLs are not taken.
    if (name.startsWith(QLatin1String("linksys"))) {
      xml.seek(0);
      QVERIFY(ReadIgdDescription(xml.readAll().toStdString(),
                                 *ParseHttpUrl("http://192.168.1.2:5000/desc.xml"))
                  .empty());
    }
  }

  // A device whose first WAN connection is down (501 to everything) and whose description is
  // not well formed after its services: the second one, a WANPPPConnection:2, maps.
  void nextWanService() {
    FakeIgd router(QHostAddress(QHostAddress::LocalHost));
    router.services = {{"urn:schemas-upnp-org:service:WANIPConnection:1", "/ip", 501},
                       {"urn:schemas-upnp-org:service:WANPPPConnection:2", "/ppp"}};
    router.description = router.Description() + QByteArray("\0<junk & more", 13);
    router.refuse["23"] = 606;  // and on v2, AddAnyPortMapping is asked
    devices_ = {&router};
    PortMapper m(nullptr, Places(nullptr));
    m.Start(2323, 60, 23);
    QTRY_VERIFY_WITH_TIMEOUT(m.Outcome().state != MappingState::Asking, 5000);
    QCOMPARE(m.Outcome().state, MappingState::Mapped);
    QVERIFY(router.calls.contains(QStringLiteral("/ip GetExternalIPAddress ")));
    QVERIFY(router.calls.contains(QStringLiteral("/ppp AddAnyPortMapping 23")));
    QCOMPARE(m.Outcome().outsidePort, quint16(40000));
    m.Finish(kConfirmBound);
    QVERIFY(router.forwards.empty());
  }

  // A router that takes 1.5 s over each answer still maps: each request has its own bound.
  // Meanwhile the launcher says it is asking; a quit in the middle is not held up.
  void slowRouter() {
    FakeIgd router(QHostAddress(QHostAddress::LocalHost));
    router.delayMs = 1500;
    devices_ = {&router};
    RouterPlaces places = Places(nullptr);
    places.requestBound = 2500ms;
    places.askingBound = 15000ms;
    {
      PortMapper m(nullptr, places);
      QElapsedTimer t;
      t.start();
      m.Start(2323, 60, 23);
      QTest::qWait(int(places.deadline.count()) + 500);  // past the time a router has to answer
      QCOMPARE(m.Outcome().state, MappingState::Asking);
      QVERIFY(m.Status().startsWith(QStringLiteral("Asking the router")));
      QTRY_VERIFY_WITH_TIMEOUT(m.Outcome().state != MappingState::Asking, 15000);
      QCOMPARE(m.Outcome().state, MappingState::Mapped);
      qInfo("MEASURE time to a mapping, a router 1.5 s per answer: %lld ms", t.elapsed());
      QElapsedTimer f;
      f.start();
      m.Finish(900ms);
      qInfo("MEASURE removal at a router 1.5 s per answer: %lld ms", f.elapsed());
      QVERIFY(router.forwards.empty());
    }
    PortMapper m(nullptr, places);
    m.Start(2323, 60, 23);
    QTRY_VERIFY_WITH_TIMEOUT(router.actions.count() >= 2, 5000);  // in the middle of asking
    QElapsedTimer t;
    t.start();
    m.Finish(500ms);
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
  }

  // Renewals leave the words as they were when the router's answer did not change, though it
  // now gives no outside address; a router restarted on another HTTP port (its mappings lost)
  // is found again by a new search, and the words stay true meanwhile.
  void renewalsKeepTheWords() {
    FakeIgd router(QHostAddress(QHostAddress::LocalHost));
    router.externalIp = "8.8.4.4";
    devices_ = {&router};
    PortMapper m(nullptr, Places(nullptr));
    QObject context;
    QStringList* words = Words(m, &context);
    m.Start(2323, 2, 23);
    QTRY_COMPARE(m.Outcome().state, MappingState::Mapped);
    const QString said = m.Status();
    QVERIFY2(said.contains(QStringLiteral("8.8.4.4:23:")), qPrintable(said));
    router.externalIp = "";
    QTRY_VERIFY_WITH_TIMEOUT(router.Calls(QStringLiteral("AddPortMapping")) >= 3, 4000);
    QTRY_COMPARE(router.forwards.size(), std::size_t{1});
    QCOMPARE(m.Status(), said);

    const QString old = router.location;
    router.Restart();
    QVERIFY(router.location != old);
    QElapsedTimer t;
    t.start();
    QTRY_VERIFY_WITH_TIMEOUT(router.forwards.count(QStringLiteral("23")) == 1, 6000);
    qInfo("MEASURE router restarted on another HTTP port to the mapping back: %lld ms",
          t.elapsed());
    QTest::qWait(100);
    QCOMPARE(m.Outcome().state, MappingState::Mapped);
    QVERIFY2(
        *words ==
            QStringList{QStringLiteral("Asking the router to forward port 23 to this machine...")}
                << said,
        qPrintable(words->join('\n')));
    m.Finish(kConfirmBound);
    QVERIFY(router.forwards.empty());
  }

  // A router that answers the address but stalls on mappings (miniupnpd searching every port)
  // gets RFC 6886's resends and no more; once a UPnP gateway answers, none at all.
  void natPmpStalled() {
    {
      FakeNatPmp gateway;
      gateway.stallMaps = true;
      RouterPlaces places = Places(&gateway);
      places.askingBound = 4500ms;  // the first five sends
      PortMapper m(nullptr, places);
      m.Start(2323, 60, 23);
      QTRY_VERIFY_WITH_TIMEOUT(m.Outcome().state != MappingState::Asking, 6000);
      QCOMPARE(m.Outcome().state, MappingState::RouterFault);
      const int maps = gateway.Sent(2);
      qInfo(
          "MEASURE NAT-PMP datagrams to a stalled router in 4.5 s: %d mapping requests, %d in "
          "all",
          maps, int(gateway.arrived.size()));
      QVERIFY(maps <= NatPmpExchange::kMaxSends);
      // RFC 6886's schedule: 250 ms, then each wait twice the one before.
      std::vector<qint64> at;
      for (const auto& a : gateway.arrived) {
        if (a.opcode == 2) at.push_back(a.at);
      }
      // Measured from the first send, so that one arrival seen late (the fake shares the test's
      // event loop with the client) shortens no later wait; a client that resent at a fixed
      // 250 ms would be thousands of milliseconds early by the fifth.
      for (std::size_t i = 1; i < at.size(); ++i) {
        const qint64 due = 250 * ((qint64{1} << i) - 1);
        QVERIFY2(
            at[i] - at[0] >= due - 150,
            qPrintable(
                QStringLiteral("send %1 at %2 ms, due at %3").arg(i).arg(at[i] - at[0]).arg(due)));
      }
      QVERIFY(at.size() >= 5);
      QTest::qWait(500);
      QCOMPARE(gateway.Sent(2), maps);
      m.Finish(300ms);
    }
    FakeNatPmp gateway;
    gateway.stallMaps = true;
    FakeIgd router(QHostAddress(QHostAddress::LocalHost));
    devices_ = {&router};
    PortMapper m(nullptr, Places(&gateway));
    m.Start(2323, 60, 23);
    QTRY_COMPARE(m.Outcome().state, MappingState::Mapped);
    QCOMPARE(m.Outcome().protocol, MappingProtocol::Upnp);
    const int maps = gateway.Sent(2);
    QTest::qWait(600);
    qInfo("MEASURE NAT-PMP mapping requests to a stalled router that also serves UPnP: %d", maps);
    QCOMPARE(gateway.Sent(2), maps);
    m.Finish(kConfirmBound);
  }

  // NAT-PMP: a refused outside port is followed by the next; an epoch that went back (the
  // router restarted and lost the mapping) makes Kivo ask afresh, the address first.
  void natPmpRefusalAndRestart() {
    FakeNatPmp gateway;
    gateway.refused = {23};
    PortMapper m(nullptr, Places(&gateway));
    QObject context;
    QStringList* words = Words(m, &context);
    m.Start(2323, 4, 23);
    QTRY_COMPARE(m.Outcome().state, MappingState::Mapped);
    QCOMPARE(m.Outcome().outsidePort, quint16(2323));
    QCOMPARE(gateway.requests.size(), std::size_t{2});
    QCOMPARE(gateway.requests[1].suggested, quint16(2323));
    const QString said = m.Status();
    const int addresses = gateway.Sent(0);
    gateway.epoch = 1;
    gateway.table.clear();
    QTRY_VERIFY_WITH_TIMEOUT(gateway.Sent(0) > addresses, 4000);  // renewal at 2 s, then afresh
    QTRY_COMPARE(gateway.table.size(), std::size_t{1});
    QCOMPARE(gateway.table[2323], quint16(2323));
    QTest::qWait(100);
    QCOMPARE(m.Status(), said);
    QCOMPARE(words->size(), 2);
    m.Finish(kConfirmBound);
    QVERIFY(gateway.table.empty());
  }

  // A gateway with an IPv6 firewall: a pinhole for this machine's IPv6 address and listening
  // port is opened with the mapping, kept through renewals, and closed at the end; only then is
  // the address said to be reachable. Without one it is said to be on the LAN side.
  void ipv6Pinhole() {
    FakeIgd router(QHostAddress(QHostAddress::LocalHost));
    router.services.push_back({"urn:schemas-upnp-org:service:WANIPv6FirewallControl:1", "/fw"});
    router.externalIp = "8.8.4.4";
    devices_ = {&router};
    RouterPlaces places = Places(nullptr);
    places.ipv6 = QStringLiteral("2001:db8::5");
    {
      PortMapper m(nullptr, places);
      QObject context;
      QStringList* words = Words(m, &context);
      m.Start(2323, 2, 23);
      QTRY_VERIFY2(m.Outcome().ipv6Pinhole, qPrintable(router.calls.join(QLatin1Char(';'))));
      QCOMPARE(router.pinholes.size(), std::size_t{1});
      QCOMPARE(router.pinholes.begin()->second, QStringLiteral("2001:db8::5 2323"));
      const QString said = m.Status();
      const QString ipv6 = Ipv6Words(m);
      QCOMPARE(m.PinholeAddress(), QStringLiteral("2001:db8::5"));
      QVERIFY2(ipv6.contains(QStringLiteral("reachable from the internet at [2001:db8::5]:2323")),
               qPrintable(ipv6));
      QTRY_VERIFY_WITH_TIMEOUT(router.Calls(QStringLiteral("UpdatePinhole")) >= 1, 3000);
      QTest::qWait(100);
      QCOMPARE(m.Status(), said);
      QCOMPARE(words->size(), 2);  // asking, mapped: the pinhole has words of its own
      // The router lost it (a restart): the next renewal opens another.
      router.pinholes.clear();
      QTRY_COMPARE_WITH_TIMEOUT(router.pinholes.size(), std::size_t{1}, 3000);
      QCOMPARE(m.Status(), said);
      m.Finish(kConfirmBound);
      QVERIFY(router.pinholes.empty());
      QVERIFY(router.forwards.empty());
    }
    router.services.pop_back();
    const int added = router.Calls(QStringLiteral("AddPinhole"));
    PortMapper m(nullptr, places);
    m.Start(2323, 60, 23);
    QTRY_COMPARE(m.Outcome().state, MappingState::Mapped);
    QTest::qWait(100);
    QVERIFY(!m.Outcome().ipv6Pinhole);
    QVERIFY(m.PinholeAddress().isEmpty());
    QVERIFY2(Ipv6Words(m).contains(QStringLiteral("LAN side of the router")),
             qPrintable(Ipv6Words(m)));
    QCOMPARE(router.Calls(QStringLiteral("AddPinhole")), added);
    m.Finish(kConfirmBound);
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
