// The IPv6 pinhole keeper against a PCP router of the test's own on ::1: opened, renewed with
// the same nonce, kept in the words while a renewal goes unanswered, refused in the ways routers
// refuse, and removed once within the budget at the end. (The real router daemon, in network
// namespaces, is tests/net/pinhole.sh's.)
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include "router_pinhole.h"

using namespace kivo;
using namespace std::chrono_literals;

namespace {

const QHostAddress kHere(QHostAddress::LocalHostIPv6);

// Whether this system tells a connected datagram socket that nothing serves the port it sent
// to (the ICMP "port unreachable"), as Linux and Windows do; Wine 8 drops it, so there an
// unserved router is only found out at the deadline.
bool UnreachableReported() {
  QUdpSocket closed;
  if (!closed.bind(kHere, 0)) return false;
  const quint16 port = closed.localPort();
  closed.close();
  QUdpSocket socket;
  if (!socket.bind(kHere, 0)) return false;
  socket.connectToHost(kHere, port);
  socket.write("?", 1);
  for (int i = 0; i < 10; ++i) {
    if (socket.state() != QAbstractSocket::ConnectedState) break;
    char b[4];
    if (socket.waitForReadyRead(50) && socket.readDatagram(b, sizeof b) < 0) break;
  }
  return socket.error() == QAbstractSocket::ConnectionRefusedError;
}

// A PCP router: answers each MAP with `result` and the lifetime asked for (or `lifetime`), and
// keeps every request it read.
class FakePcp : public QObject {
 public:
  struct Request {
    QByteArray client, nonce;
    quint32 lifetime = 0;
    quint16 port = 0;
  };
  FakePcp() {
    QVERIFY(socket.bind(kHere, 0));
    connect(&socket, &QUdpSocket::readyRead, this, [this] {
      while (socket.hasPendingDatagrams()) {
        QHostAddress from;
        quint16 fromPort = 0;
        QByteArray d(1200, 0);
        d.resize(socket.readDatagram(d.data(), d.size(), &from, &fromPort));
        if (d.size() != 60) continue;
        const auto u = [&d](int i) { return quint32(quint8(d[i])); };
        Request r{d.mid(8, 16), d.mid(24, 12), u(4) << 24 | u(5) << 16 | u(6) << 8 | u(7),
                  quint16(u(40) << 8 | u(41))};
        requests.push_back(r);
        if (silent) continue;
        QByteArray a;
        if (natPmpOnly) {
          a = QByteArray::fromHex("0081000100000009");
        } else {
          a = d;
          a[1] = char(0x81);
          a[3] = char(result);
          const quint32 granted = lifetime != 0 && r.lifetime != 0 ? lifetime : r.lifetime;
          for (int i = 0; i < 4; ++i) {
            a[4 + i] = char((granted >> (24 - 8 * i)) & 0xff);
            a[8 + i] = char((epoch >> (24 - 8 * i)) & 0xff);
          }
          for (int i = 12; i < 24; ++i) a[i] = 0;
        }
        socket.writeDatagram(a, from, fromPort);
      }
    });
  }
  PinholePlaces Places() const {
    PinholePlaces p;
    p.gateway = kHere;
    p.address = [] { return kHere; };
    p.pcpPort = socket.localPort();
    p.deadline = 500ms;
    p.retry = 60s;
    return p;
  }

  QUdpSocket socket;
  int result = 0;
  quint32 lifetime = 0;  // 0: what was asked
  quint32 epoch = 1000;
  bool silent = false;
  bool natPmpOnly = false;
  std::vector<Request> requests;
};

bool WaitFor(Ipv6Pinhole& p, PinholeState state, int ms = 3000) {
  return QTest::qWaitFor([&] { return p.Outcome().state == state; }, ms);
}

}  // namespace

class TestRouterPinhole : public QObject {
  Q_OBJECT
 private slots:
  void opensAndIsRemovedOnce() {
    FakePcp router;
    Ipv6Pinhole pinhole(nullptr, router.Places());
    pinhole.Start(2323, 3600);
    QCOMPARE(pinhole.Outcome().state, PinholeState::Asking);
    QVERIFY(pinhole.Status().contains("[::1]:2323"));
    QVERIFY(!pinhole.Status().contains("reachable"));
    QVERIFY(WaitFor(pinhole, PinholeState::Open));
    QCOMPARE(pinhole.Status(),
             QStringLiteral("Over IPv6, reachable from the internet at [::1]:2323."));
    QCOMPARE(router.requests.size(), std::size_t{1});
    const FakePcp::Request first = router.requests[0];
    QCOMPARE(first.client, QByteArray::fromHex("00000000000000000000000000000001"));
    QCOMPARE(first.port, quint16{2323});
    QCOMPARE(first.lifetime, 3600u);
    // The launcher's end: the removal sent at Stop, then waited for within the budget.
    QSignalSpy removed(&pinhole, &Ipv6Pinhole::Removed);
    pinhole.Stop();
    pinhole.Finish(1000ms);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed[0][0].toBool(), true);
    QVERIFY(!pinhole.Holding());
    QCOMPARE(router.requests.size(), std::size_t{2});
    QCOMPARE(router.requests[1].lifetime, 0u);
    QCOMPARE(router.requests[1].nonce, first.nonce);  // the router removes only under it
    // Nothing more to remove.
    pinhole.Finish(1000ms);
    QCOMPARE(router.requests.size(), std::size_t{2});
  }

  void renewsAndKeepsTheWordsThroughAnUnansweredRenewal() {
    FakePcp router;
    router.lifetime = 6;
    Ipv6Pinhole pinhole(nullptr, router.Places());
    pinhole.Start(2323, 3600);
    QVERIFY(WaitFor(pinhole, PinholeState::Open));
    // At half the lifetime: the same pinhole asked for again.
    QVERIFY(QTest::qWaitFor([&] { return router.requests.size() == 2; }, 4500));
    QCOMPARE(router.requests[1].nonce, router.requests[0].nonce);
    QCOMPARE(router.requests[1].lifetime, 3600u);
    QSignalSpy changed(&pinhole, &Ipv6Pinhole::Changed);
    QCOMPARE(changed.count(), 0);  // a renewal that changes nothing says nothing
    // The router goes quiet: the words stay while the pinhole lasts, then say it is gone.
    router.silent = true;
    QElapsedTimer lapse;
    lapse.start();
    QVERIFY(WaitFor(pinhole, PinholeState::NotOffered, 8000));
    QVERIFY2(lapse.elapsed() > 2000, qPrintable(QString::number(lapse.elapsed())));
    QCOMPARE(changed.count(), 1);
    QVERIFY(router.requests.size() >= 4);  // the renewal, and again at half the time left
    QVERIFY(pinhole.Status().contains("LAN side of the router"));
  }

  void refusals_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("natPmpOnly");
    QTest::addColumn<bool>("served");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("words");
    QTest::newRow("not authorized")
        << 2 << false << true << int(PinholeState::Refused) << "PCP result 2: not authorized";
    QTest::newRow("no room") << 8 << false << true << int(PinholeState::Refused)
                             << "PCP result 8: the router has no room";
    QTest::newRow("no pinholes") << 4 << false << true << int(PinholeState::NotOffered)
                                 << "offers no way in";
    QTest::newRow("NAT-PMP only") << 0 << true << true << int(PinholeState::NotOffered)
                                  << "offers no way in";
    QTest::newRow("nothing serves PCP")
        << 0 << false << false << int(PinholeState::NotOffered) << "offers no way in";
  }
  void refusals() {
    QFETCH(int, result);
    QFETCH(bool, natPmpOnly);
    QFETCH(bool, served);
    QFETCH(int, state);
    QFETCH(QString, words);
    FakePcp router;
    router.result = result;
    router.natPmpOnly = natPmpOnly;
    PinholePlaces places = router.Places();
    if (!served) {
      if (!UnreachableReported()) {
        QSKIP("this system does not report a datagram's \"port unreachable\" to its sender");
      }
      router.socket.close();  // the port answers "unreachable"
    }
    Ipv6Pinhole pinhole(nullptr, places);
    QElapsedTimer t;
    t.start();
    pinhole.Start(2323);
    QVERIFY(WaitFor(pinhole, PinholeState(state)));
    QVERIFY(t.elapsed() < 400);  // said at once, not at the deadline
    QVERIFY2(pinhole.Status().contains(words), qPrintable(pinhole.Status()));
    QVERIFY(pinhole.Status().contains("[::1]:2323"));
    QVERIFY(!pinhole.Holding());
    // Nothing was made: the end asks nothing.
    const std::size_t asked = router.requests.size();
    pinhole.Finish(1000ms);
    QCOMPARE(router.requests.size(), asked);
  }

  // The player turns the request off and on again before the router confirmed the removal:
  // the old pinhole's lifetime does not keep the new asking's words, which say what the router
  // says now.
  void offAndOnAgain() {
    FakePcp router;
    Ipv6Pinhole pinhole(nullptr, router.Places());
    pinhole.Start(2323);
    QVERIFY(WaitFor(pinhole, PinholeState::Open));
    router.silent = true;
    pinhole.Stop();
    QTest::qWait(100);
    QVERIFY(pinhole.Holding());
    router.socket.close();
    pinhole.Start(2323);
    QVERIFY(WaitFor(pinhole, PinholeState::NotOffered, 1000));
  }

  void silentRouterAtTheEnd() {
    FakePcp router;
    Ipv6Pinhole pinhole(nullptr, router.Places());
    pinhole.Start(2323);
    QVERIFY(WaitFor(pinhole, PinholeState::Open));
    router.silent = true;
    QElapsedTimer t;
    t.start();
    pinhole.Finish(300ms);
    QVERIFY(t.elapsed() >= 250 && t.elapsed() < 1000);
    QVERIFY(pinhole.Holding());  // asked again by the next removal
  }

  // A machine without a global IPv6 address says nothing of IPv6; one that gets an address
  // later is asked for within the retry, and one that loses it says nothing again and holds
  // nothing, since a pinhole leads nowhere without its address.
  void addressComesAndGoes() {
    FakePcp router;
    QHostAddress current;
    PinholePlaces places = router.Places();
    places.address = [&current] { return current; };
    places.retry = 200ms;
    Ipv6Pinhole pinhole(nullptr, places);
    pinhole.Start(2323, 2);
    QCOMPARE(pinhole.Outcome().state, PinholeState::NoAddress);
    QCOMPARE(pinhole.Status(), QString());
    QVERIFY(router.requests.empty());
    current = kHere;
    QVERIFY(WaitFor(pinhole, PinholeState::Open, 2000));
    QVERIFY(pinhole.Status().contains("[::1]:2323"));
    current = QHostAddress();
    QVERIFY(WaitFor(pinhole, PinholeState::NoAddress, 3000));  // at the renewal, after 1 s
    QCOMPARE(pinhole.Status(), QString());
    QVERIFY(!pinhole.Holding());
  }
};

QTEST_GUILESS_MAIN(TestRouterPinhole)
#include "test_router_pinhole.moc"
