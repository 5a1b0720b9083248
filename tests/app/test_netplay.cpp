// Network play over real loopback sockets in one process: a host and a client match, each with
// its own link listening on a free port, and raw connections that play a peer, an intruder or a
// broken program.
#include <QtTest>
#include <limits>

#include "error_report.h"
#include "netplay_peers.h"
#include "socket_reset.h"

using namespace kivo;
using namespace kivo::test;

class TestNetplay : public QObject {
  Q_OBJECT
 private slots:
  void handshakeOverLoopback() {
    Pair p;
    QVERIFY(p.host.link.Connected && p.host.link.IsHost);
    QVERIFY(p.client.link.Connected && !p.client.link.IsHost);
    QCOMPARE(p.host.side.opens, 1);
    QCOMPARE(p.client.side.opens, 1);
    // The client takes the host's winning score.
    QCOMPARE(p.client.m().WinScore, 7);
    QCOMPARE(p.host.link.AcceptedCount(), 1);
  }

  // The client's ticks carry its paddle to the host and bring back the host's paddle, ball,
  // scores and hit code; the hit code comes once.
  void ticksExchangeTheMatch() {
    Pair p;
    Match& host = p.host.m();
    Match& client = p.client.m();
    // The client's first tick after its countdown starts play on both sides.
    client.Ball->Running = false;
    host.Ball->Running = false;
    client.Timer1Timer();
    QTRY_VERIFY(host.Ball->Running);
    host.Ball->Running = false;  // the host's ball stays put for the test
    host.PlayerSide->Pos = -33;
    host.PlayerSide->Score = 2;
    host.AISide->Score = 3;
    host.Ball->X = 123;
    host.Ball->Y = 234;
    p.host.link.HitSound = 2;
    p.client.f.window.Hold(client.KeyP2Down);
    client.Timer1Timer();  // sends the client's paddle, one step down
    QTRY_COMPARE(p.client.link.Inbox[0].BallX, 123);
    QCOMPARE(p.client.link.Inbox[0], (KivoDataPacket{Command::Data, -33, 3, 2, 2, 123, 234}));
    QCOMPARE(p.host.link.Inbox[1], Packet(Command::Data, 6));
    QCOMPARE(p.host.link.HitSound, std::int16_t(0));
    client.Timer1Timer();  // shows the reply and sends again
    QCOMPARE(client.PlayerSide->Pos, -33);
    QCOMPARE(client.Ball->GetPos(), (TPoint{123, 234}));
    QCOMPARE(client.AISide->Score, 3);
    QCOMPARE(client.PlayerSide->Score, 2);
    QCOMPARE(p.client.f.tones.tones.size(), std::size_t(1));
    QTRY_COMPARE(p.host.link.Inbox[1].Pos, 12);
    QTRY_COMPARE(p.client.link.Inbox[0].Sound, std::int16_t(0));
    // The host's tick puts the client's paddle on the left.
    host.Ball->Running = true;
    host.Ball->Speed = 0;
    host.Ball->Slope = 0;
    host.Ball->Recentre = false;
    host.MouseUsed = false;
    host.Timer1Timer();
    QCOMPARE(host.AISide->Pos, 12);
  }

  // The end by score or by a hidden host window: the client shows its result, closes its game
  // window (which sends "win", ignored by the host that has already ended) and is idle.
  void endOfMatch_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("message");
    QTest::newRow("client wins") << 7 << 3 << true << "You Won! Game Over.";
    QTest::newRow("host wins") << 2 << 7 << true << "You Lost. Game Over.";
    QTest::newRow("both at the winning score") << 7 << 7 << true << "You Lost. Game Over.";
    QTest::newRow("host window hidden") << 0 << 7 << false << "You Won! Game Over.";
  }
  void endOfMatch() {
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(bool, visible);
    QFETCH(QString, message);
    Pair p;
    p.host.m().AISide->Score = left;
    p.host.m().PlayerSide->Score = right;
    p.host.side.visible = visible;
    QVERIFY(p.Exchange(1));
    QTRY_VERIFY(!p.client.link.Connected);
    QCOMPARE(p.client.f.window.messages, std::vector<std::string>{message.toStdString()});
    QCOMPARE(p.client.f.window.closes, 1);
    QVERIFY(p.client.m().GameOver);
    QVERIFY(!p.client.link.ClientOpen());
    QVERIFY(!p.host.link.Connected && p.host.link.IsHost);
    // The client's "win" from its close reaches a host that no longer listens to it, and the
    // client's close ends the host's connection without an error.
    Errors errors;
    QTRY_COMPARE(p.host.link.AcceptedCount(), 0);
    QVERIFY(p.host.f.window.messages.empty());
    QVERIFY(errors.texts.isEmpty());
  }

  // The client's player quits: its close handler sends "win" before the connection closes, and
  // the host shows its win and closes its game window.
  void clientCloseEndsTheHostsMatch() {
    Pair p;
    QVERIFY(p.Exchange(5));
    p.client.f.window.Close();  // the quit question is answered Yes
    QCOMPARE(p.client.f.window.questions.size(), std::size_t(1));
    QVERIFY(!p.client.link.Connected);
    QTRY_COMPARE(p.host.f.window.messages, std::vector<std::string>{"You Won! Game Over."});
    QCOMPARE(p.host.f.window.closes, 1);
    QVERIFY(!p.host.link.Connected && !p.host.link.IsHost);
    QVERIFY(p.client.f.window.messages.empty());
  }

  // The host's result box is modal: while it shows, the client's program closes the connection
  // and the box's event loop runs deferred deletions. The socket whose read handler opened the
  // box must survive until that handler returns (the sanitizer build checks); the close is
  // taken in once the handler has returned, and said to nobody.
  void connectionClosedWhileTheResultBoxShows() {
    Errors errors;
    Pair p;
    QVERIFY(p.Exchange(5));
    const QPointer<QTcpSocket> hostSide = p.host.link.Server->findChildren<QTcpSocket*>().value(0);
    QVERIFY(hostSide);
    p.host.f.window.onMessage = [&] {
      // The client has gone meanwhile.
      QTRY_COMPARE(hostSide->state(), QAbstractSocket::UnconnectedState);
      QTest::qWait(20);  // deferred deletions run here
      QVERIFY(hostSide);
    };
    p.client.f.window.Close();
    QTRY_COMPARE(p.host.f.window.closes, 1);
    QCOMPARE(p.host.f.window.messages, std::vector<std::string>{"You Won! Game Over."});
    QTRY_COMPARE(p.host.link.AcceptedCount(), 0);
    QVERIFY(errors.texts.isEmpty());
    // The link still serves the next match.
    Raw next;
    QVERIFY(next.Open(p.host.link.ListeningPort()));
    next.Send(Packet(Command::Connect));
    QTRY_COMPARE(next.Received(), std::size_t(1));
  }

  // The client's result box is opened by the handler reading its socket, and the link is ended
  // from inside it (as the program's end does): the box's event loop runs deferred deletions,
  // and the socket must outlive that handler (the sanitizer build checks the signal it is
  // emitting); it goes once the handler has returned.
  void linkEndedWhileTheClientsResultBoxShows() {
    Pair p;
    p.host.m().AISide->Score = 7;
    p.host.m().PlayerSide->Score = 3;
    const QPointer<QTcpSocket> clientSide = p.client.link.findChildren<QTcpSocket*>().value(0);
    QVERIFY(clientSide);
    bool alive = false;
    p.client.f.window.onMessage = [&] {
      p.client.link.Disconnect();
      QTest::qWait(20);  // deferred deletions run here
      alive = !clientSide.isNull();
    };
    QVERIFY(p.Exchange(1));
    QTRY_COMPARE(p.client.f.window.messages.size(), std::size_t(1));
    QVERIFY(alive);
    QTRY_VERIFY(clientSide.isNull());
  }

  // A resize of the host's window is answered with its outer size on the next packet.
  void resizeReplyReachesTheClient() {
    Pair p;
    p.host.f.window.ResizeClient(500, 400, &p.host.m());
    QVERIFY(p.host.link.ResizePending);
    p.client.link.SendData(9);
    QTRY_COMPARE(p.client.side.resizes.size(), std::size_t(1));
    QCOMPARE(p.client.side.resizes[0],
             (std::pair<std::int32_t, std::int32_t>{400 + test::CourtWindow::kFrameTop, 500}));
    QCOMPARE(p.host.link.Inbox[1].Pos, 9);  // that "data" still moved the left paddle
    QVERIFY(!p.host.link.ResizePending);
    QVERIFY(p.Exchange(10));  // and the exchange goes on with ordinary replies
  }

  // A third connection in a running match sends "win", "stop", "data" and "connect": none is
  // handled or answered, that connection is closed, and the match goes on untouched.
  void intruderIsIgnoredAndClosed() {
    Pair p;
    p.host.m().Ball->Running = true;
    Raw intruder;
    QVERIFY(intruder.Open(p.host.link.ListeningPort()));
    QTRY_COMPARE(p.host.link.AcceptedCount(), 2);
    for (Command c : {Command::Win, Command::Stop, Command::Data, Command::Connect}) {
      intruder.Send(Packet(c, 99));
    }
    QTRY_COMPARE(intruder.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(intruder.Received(), std::size_t(0));
    QVERIFY(p.host.m().Ball->Running);
    QVERIFY(p.host.link.Connected);
    QVERIFY(p.host.f.window.messages.empty());
    QCOMPARE(p.host.link.Inbox[1].Pos, 0);
    QCOMPARE(p.host.link.AcceptedCount(), 1);
    QVERIFY(p.Exchange(4));
    QCOMPARE(p.host.link.Inbox[1].Pos, 4);
  }

  // Before the handshake nothing but "connect" is answered; packets cut in pieces or sent in a
  // burst are each handled once, in order.
  void rawPeerFraming() {
    Peer host;
    Raw raw;
    QVERIFY(raw.Open(host.link.ListeningPort()));
    raw.Send(Packet(Command::Data, 1));
    raw.Send(Packet(Command::Win));
    // The connect packet a byte at a time, each byte its own segment.
    const PacketBytes connect = EncodePacket(Packet(Command::Connect));
    for (std::uint8_t b : connect) {
      raw.socket.write(reinterpret_cast<const char*>(&b), 1);
      raw.socket.flush();
      QTest::qWait(1);
    }
    QTRY_COMPARE(raw.Received(), std::size_t(1));
    QCOMPARE(raw.received[0], Packet(Command::Connected, 5));
    QVERIFY(host.link.Connected);
    // A burst of twenty "data" packets in one write: twenty replies, in order.
    QByteArray burst;
    for (int i = 0; i < 20; ++i) {
      const PacketBytes b = EncodePacket(Packet(Command::Data, i));
      burst.append(reinterpret_cast<const char*>(b.data()), kPacketSize);
    }
    raw.socket.write(burst);
    raw.socket.flush();
    QTRY_COMPARE(raw.Received(), std::size_t(21));
    QCOMPARE(host.link.Inbox[1].Pos, 19);
    for (std::size_t i = 1; i < raw.received.size(); ++i) {
      QCOMPARE(raw.received[i].Cmd, Command::Data);
    }
  }

  // Bytes of no command are no command, whatever they hold; a trailing partial packet waits.
  void garbageIsIgnored() {
    Peer host;
    Raw raw;
    QVERIFY(raw.Open(host.link.ListeningPort()));
    QByteArray junk;
    quint32 x = 12345;
    for (int i = 0; i < 28 * 40 + 13; ++i) {
      x = x * 1103515245u + 12345u;
      junk.append(static_cast<char>(x >> 24));
    }
    raw.socket.write(junk);
    raw.socket.flush();
    QTest::qWait(50);
    QCOMPARE(raw.Received(), std::size_t(0));
    QVERIFY(!host.link.Connected);
    QCOMPARE(raw.socket.state(), QAbstractSocket::ConnectedState);
    // The 13 stray bytes and the next 15 make one more (unknown) packet; then "connect" counts.
    raw.socket.write(QByteArray(15, '\0'));
    raw.Send(Packet(Command::Connect));
    QTRY_COMPARE(raw.Received(), std::size_t(1));
    QCOMPARE(raw.received[0].Cmd, Command::Connected);
  }

  // Accepted connections outside a match are limited; each further one takes the place of the
  // oldest, so connections that hold on cannot lock a player out.
  void idleConnectionsAreLimited() {
    Peer host;
    std::vector<std::unique_ptr<Raw>> raws;
    for (int i = 0; i < TKivoSocket::kMaxIdleConnections + 4; ++i) {
      raws.push_back(std::make_unique<Raw>());
      QVERIFY(raws.back()->Open(host.link.ListeningPort()));
    }
    QTRY_COMPARE(host.link.AcceptedCount(), TKivoSocket::kMaxIdleConnections);
    for (std::size_t i = 0; i < raws.size(); ++i) {
      QTRY_COMPARE(raws[i]->socket.state() == QAbstractSocket::UnconnectedState, i < 4);
    }
    // A connection that was kept can still start a match.
    raws.back()->Send(Packet(Command::Connect));
    QTRY_COMPARE(raws.back()->Received(), std::size_t(1));
  }

  // The client's program vanishes mid-match: the host says so once, its match goes on, and the
  // host's tick runs with the last packet it had.
  void peerVanishes() {
    Errors errors;
    Pair p;
    QVERIFY(p.Exchange(20));
    // The client's program is gone: its own link sees nothing more.
    QObject::disconnect(p.client.link.ClientSocket(), nullptr, &p.client.link, nullptr);
    p.client.link.ClientSocket()->abort();
    QTRY_COMPARE(p.host.link.AcceptedCount(), 0);
    QVERIFY(p.host.link.Connected);
    Match& host = p.host.m();
    host.Ball->Running = true;
    host.Ball->Recentre = false;
    host.MouseUsed = false;
    host.Timer1Timer();
    QCOMPARE(host.AISide->Pos, 20);
    QCOMPARE(errors.texts,
             QStringList{"Network error: the connection to the other player was lost."});
  }

  // The host's connection is reset while the client keeps ticking: the client says so once, the
  // connection is closed at once and the ticks that follow write nothing and report nothing.
  void resetIsSaidOnce() {
    Errors errors;
    Pair p;
    QVERIFY(p.Exchange(3));
    // Close the host's side with a reset (linger 0).
    const QList<QTcpSocket*> accepted = p.host.link.Server->findChildren<QTcpSocket*>();
    QCOMPARE(accepted.size(), 1);
    QTcpSocket* hostSide = accepted[0];
    QVERIFY(ResetOnClose(hostSide->socketDescriptor()));
    QObject::disconnect(hostSide, nullptr, &p.host.link, nullptr);  // the host's program is gone
    hostSide->abort();
    for (int i = 0; i < 30; ++i) {
      p.client.m().Ball->Running = true;
      p.client.m().Timer1Timer();
      QTest::qWait(5);
    }
    QTRY_VERIFY(!p.client.link.ClientOpen());
    // Said once, with how the link looked before (the client has measured a round trip).
    QCOMPARE(errors.texts.size(), 1);
    QVERIFY2(errors.texts[0].startsWith(
                 "Network error: the connection to the other player was lost.\rJust before, "
                 "the round trip took "),
             qPrintable(errors.texts[0]));
    QVERIFY(p.client.link.Connected);  // the court stands still until the player closes it
    QVERIFY(p.client.f.window.messages.empty());
  }

  void connectRefusedIsReportedAndResets() {
    Errors errors;
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    Peer client;
    int failures = 0;
    client.link.OnConnectFailed = [&] { ++failures; };
    client.link.Connect(QStringLiteral("127.0.0.1:%1").arg(port));
    QTRY_COMPARE(failures, 1);
    QCOMPARE(errors.texts.size(), 1);
    QVERIFY(errors.texts[0].contains("refused", Qt::CaseInsensitive));
    client.link.SendConnect();  // a send on a failed connection does nothing
    QCOMPARE(errors.texts.size(), 1);
  }

  void malformedOrUnresolvableAddressesRaise_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("not a name") << "bad name!";
    QTest::newRow("port missing") << "127.0.0.1:";
    QTest::newRow("port zero") << "127.0.0.1:0";
    QTest::newRow("port too large") << "127.0.0.1:65536";
    QTest::newRow("port not a number") << "127.0.0.1:x1";
    QTest::newRow("host missing") << ":2323";
    QTest::newRow("bracket not closed") << "[::1:23";
    QTest::newRow("dots only") << "..";
  }
  void malformedOrUnresolvableAddressesRaise() {
    QFETCH(QString, address);
    Peer client;
    QVERIFY_THROWS_EXCEPTION(KivoError, client.link.Connect(address));
    QVERIFY(!client.link.ClientSocket());
  }

  void addressesParse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("address") << "10.0.0.2"
                             << "10.0.0.2" << 23;
    QTest::newRow("address and port") << " 10.0.0.2:2323 "
                                      << "10.0.0.2" << 2323;
    QTest::newRow("name and port") << "localhost:65535"
                                   << "localhost" << 65535;
    QTest::newRow("IPv6") << "::1"
                          << "::1" << 23;
    QTest::newRow("IPv6 and port") << "[::1]:24"
                                   << "::1" << 24;
  }
  void addressesParse() {
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString h;
    std::uint16_t p = 0;
    QVERIFY(TKivoSocket::ParseAddress(text, 23, h, p));
    QCOMPARE(h, host);
    QCOMPARE(int(p), port);
  }

  // The launcher offers a host's global IPv6 address as "[address]:port": a client that types
  // it plays the match over IPv6 (the host listens on both families).
  void matchOverIPv6() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0)) QSKIP("this machine has no IPv6 loopback");
    probe.close();
    Peer host;
    Peer client;
    host.m().WinScore = 9;
    client.link.Connect(QStringLiteral("[::1]:%1").arg(host.link.ListeningPort()));
    QTRY_VERIFY(client.link.ClientOpen());
    QCOMPARE(client.link.ClientSocket()->peerAddress(), QHostAddress(QHostAddress::LocalHostIPv6));
    client.link.SendConnect();
    QTRY_VERIFY(client.link.Connected && host.link.Connected);
    QCOMPARE(client.m().WinScore, 9);
    host.m().Ball->X = 321;
    client.link.SendData(0);
    QTRY_COMPARE(client.link.Inbox[0].BallX, 321);
  }

  // A name that resolves (from the hosts file) connects like an address.
  void connectsByName() {
    Peer host;
    Peer client;
    client.link.Connect(QStringLiteral("localhost:%1").arg(host.link.ListeningPort()));
    QTRY_VERIFY(client.link.ClientOpen());
    QTRY_COMPARE(host.link.AcceptedCount(), 1);
    // No Nagle wait on either side of the connection.
    QVERIFY(client.link.ClientSocket()->socketOption(QAbstractSocket::LowDelayOption).toInt() != 0);
    const QList<QTcpSocket*> accepted = host.link.Server->findChildren<QTcpSocket*>();
    QCOMPARE(accepted.size(), 1);
    QVERIFY(accepted[0]->socketOption(QAbstractSocket::LowDelayOption).toInt() != 0);
  }
};

QTEST_MAIN(TestNetplay)
#include "test_netplay.moc"
