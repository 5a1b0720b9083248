// The link against hostile and broken peers over real loopback sockets: floods on the match's
// connection, a peer that never reads, a flood while a result box is open, silent connections
// and scanners, and a peer of this side's own outgoing connection while this side hosts.
// Peers that must write faster than the link reads run in threads of their own on plain
// blocking sockets, so the link's event loop goes on meanwhile.
#include <QtTest>

#include "hostile_peers.h"
#include "netplay_peers.h"

using namespace kivo;
using namespace kivo::test;

namespace {

// Everything the link may hold for a connection that behaves as badly as it can: Qt's input
// buffer, Qt's unsent output and the packet being assembled.
constexpr qint64 kMostHeld =
    TKivoSocket::kReadLimit + TKivoSocket::kWriteLimit + static_cast<qint64>(kPacketSize);

// The most the link held at any moment while it lives, sampled every millisecond (nested event
// loops included).
struct HeldWatch {
  explicit HeldWatch(const TKivoSocket& link) {
    QObject::connect(&timer, &QTimer::timeout,
                     [this, &link] { most = std::max(most, link.HeldBytes()); });
    timer.start(1);
  }
  QTimer timer;
  qint64 most = 0;
};

}  // namespace

class TestNetplayHostile : public QObject {
  Q_OBJECT
 private slots:
  // A match peer floods "data" as fast as it can, reading the replies or never reading them.
  // The link holds a bounded amount whatever it does; a reader gets exactly one reply per
  // packet, a peer that never reads is closed and said to be broken once, and the match stands.
  void floodOnTheMatchConnection_data() {
    QTest::addColumn<bool>("reads");
    QTest::newRow("reads its replies") << true;
    QTest::newRow("never reads") << false;
  }
  void floodOnTheMatchConnection() {
    QFETCH(bool, reads);
    Errors errors;
    Peer host;
    HeldWatch held(host.link);
    constexpr std::size_t kBudget = 6 * 1024 * 1024;
    Flooder peer(ConnectTo(host.link.ListeningPort(), reads ? 0 : 4096),
                 Bytes(Packet(Command::Connect)), kBudget, reads);
    QTRY_VERIFY(host.link.Connected);
    if (reads) {
      QTRY_VERIFY_WITH_TIMEOUT(peer.done, 60000);
      // "connected", then one reply for each "data".
      QTRY_COMPARE_WITH_TIMEOUT(peer.received.load(), peer.sent.load(), 30000);
      QVERIFY(errors.texts.isEmpty());
      QCOMPARE(host.link.AcceptedCount(), 1);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(peer.failed, 60000);
      QCOMPARE(errors.texts,
               QStringList{"Network error: a write to the other player failed: its program "
                           "stopped reading, so the connection was closed."});
      QCOMPARE(host.link.AcceptedCount(), 0);
    }
    QVERIFY(host.link.Connected && host.link.IsHost);  // the player closes the game window
    QVERIFY2(held.most <= kMostHeld, qPrintable(QString::number(held.most)));
  }

  // A peer sends the end of the match and then floods while the result box is open (the box's
  // event loop runs inside the read handler), on either side. The flood waits in the kernel
  // meanwhile; once the box is closed the link serves a new peer at once.
  void floodWhileTheResultBoxIsOpen_data() {
    QTest::addColumn<bool>("onHost");
    QTest::newRow("host, after the client's win") << true;
    QTest::newRow("client, after the host's win") << false;
  }
  void floodWhileTheResultBoxIsOpen() {
    QFETCH(bool, onHost);
    Errors errors;
    Peer side;
    HeldWatch held(side.link);
    side.f.window.onMessage = [] { QTest::qWait(400); };
    std::unique_ptr<Flooder> peer;
    QByteArray prefix = Bytes(Packet(onHost ? Command::Connect : Command::Connected, 5));
    prefix += Bytes(Packet(Command::Win));
    if (onHost) {
      peer =
          std::make_unique<Flooder>(ConnectTo(side.link.ListeningPort()), prefix, 1u << 30, false);
    } else {
      std::uint16_t port = 0;
      const int listener = ListenOn(port);
      QVERIFY(listener >= 0);
      side.link.Connect(QStringLiteral("127.0.0.1:%1").arg(port));
      const int fd = ::accept(listener, nullptr, nullptr);
      ::close(listener);
      peer = std::make_unique<Flooder>(fd, prefix, 1u << 30, false);
    }
    QTRY_COMPARE(side.f.window.messages, std::vector<std::string>{"You Won! Game Over."});
    QVERIFY2(held.most <= kMostHeld, qPrintable(QString::number(held.most)));
    // The flood was real: it wrote far more than the link held.
    QTRY_VERIFY(peer->sent > std::size_t(8 * kMostHeld) || peer->failed);
    QVERIFY(!side.link.Connected);
    if (onHost) {
      Raw next;
      QVERIFY(next.Open(side.link.ListeningPort()));
      next.Send(Packet(Command::Connect));
      QTRY_COMPARE(next.Received(), std::size_t(1));
      QCOMPARE(next.received[0].Cmd, Command::Connected);
    }
    peer.reset();
    QVERIFY2(held.most <= kMostHeld, qPrintable(QString::number(held.most)));
    QVERIFY(errors.texts.isEmpty());
  }

  // Connections that hold on silently and scanners that come and go with telnet negotiation
  // and login guesses: a real peer still gets its handshake, every connection that does not
  // start a match is closed once the idle time is up, and nobody is told anything.
  void silentConnectionsAndScanners_data() {
    QTest::addColumn<int>("silent");
    QTest::addColumn<int>("scanners");
    QTest::newRow("8 silent") << 8 << 0;
    QTest::newRow("scanner burst") << 0 << 300;
    QTest::newRow("8 silent and a scanner burst") << 8 << 300;
  }
  void silentConnectionsAndScanners() {
    QFETCH(int, silent);
    QFETCH(int, scanners);
    Errors errors;
    Peer host;
    host.link.IdleTimeoutMs = 300;
    std::vector<int> held;
    for (int i = 0; i < silent; ++i) held.push_back(ConnectTo(host.link.ListeningPort()));
    QTRY_COMPARE(host.link.AcceptedCount(), silent);
    const QByteArray telnet("\xff\xfd\x18\xff\xfd\x20\xff\xfd\x23\xff\xfd\x27root\r\nadmin\r\n");
    int most = 0;
    for (int i = 0; i < scanners; ++i) {
      const int fd = ConnectTo(host.link.ListeningPort());
      QVERIFY(fd >= 0);
      ::send(fd, telnet.constData(), static_cast<std::size_t>(telnet.size()), MSG_NOSIGNAL);
      if (i % 3 == 0) {
        held.push_back(fd);  // holds on after its guesses
      } else {
        ::close(fd);
      }
      QCoreApplication::processEvents();
      most = std::max(most, host.link.AcceptedCount());
    }
    QVERIFY(most <= TKivoSocket::kMaxIdleConnections);
    Raw player;
    QVERIFY(player.Open(host.link.ListeningPort()));
    player.Send(Packet(Command::Connect));
    QTRY_COMPARE(player.Received(), std::size_t(1));
    QCOMPARE(player.received[0].Cmd, Command::Connected);
    // The others time out; the match's connection does not, however long the match lasts.
    QTRY_COMPARE(host.link.AcceptedCount(), 1);
    QTest::qWait(2 * host.link.IdleTimeoutMs);
    QCOMPARE(host.link.AcceptedCount(), 1);
    QCOMPARE(player.socket.state(), QAbstractSocket::ConnectedState);
    // After the match its connection is idle like any other.
    host.link.Disconnect();
    QTRY_COMPARE(host.link.AcceptedCount(), 0);
    QTRY_COMPARE(player.socket.state(), QAbstractSocket::UnconnectedState);
    for (int fd : held) ::close(fd);
    QVERIFY(errors.texts.isEmpty());
  }

  // While this side hosts a match, its own outgoing connection has no say: "loose", "resize",
  // "stop" and "data" on it change nothing.
  void theOutgoingConnectionIsIgnoredWhileHosting() {
    Errors errors;
    Peer host;
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    host.link.Connect(QStringLiteral("127.0.0.1:%1").arg(other.serverPort()));
    QTRY_VERIFY(other.hasPendingConnections());
    QTcpSocket* outgoing = other.nextPendingConnection();
    Raw client;
    QVERIFY(client.Open(host.link.ListeningPort()));
    client.Send(Packet(Command::Connect));
    QTRY_VERIFY(host.link.Connected && host.link.IsHost);
    host.m().Ball->Running = true;
    KivoDataPacket resize = Packet(Command::Resize);
    resize.LeftScore = 1;
    resize.RightScore = 1;
    for (const KivoDataPacket& p :
         {Packet(Command::Stop), resize, Packet(Command::Data, 77), Packet(Command::Loose)}) {
      outgoing->write(Bytes(p));
    }
    QVERIFY(outgoing->waitForBytesWritten(5000));
    QTest::qWait(100);
    QVERIFY(host.link.Connected && host.link.IsHost);
    QVERIFY(host.m().Ball->Running);
    QVERIFY(host.side.resizes.empty());
    QVERIFY(host.f.window.messages.empty());
    QCOMPARE(host.link.Inbox[0].Pos, 0);
    QVERIFY(errors.texts.isEmpty());
  }
};

QTEST_MAIN(TestNetplayHostile)
#include "test_netplay_hostile.moc"
