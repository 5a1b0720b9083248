// Network play in one process over real loopback sockets: a program's match, window and link
// on a free port of its own, a host and a client in a match, and a plain connection that
// speaks packets by hand.
#pragma once

#include <QtTest>

#include "court_window.h"
#include "kivo_networking.h"
#include "recorded_errors.h"
#include "wire.h"

namespace kivo::test {

// The launcher's start of a network match without its countdown; visibility and resize are
// recorded.
class TestSide : public MatchLinkSide {
 public:
  explicit TestSide(Match& m) : MatchLinkSide(m) {}
  void OpenNetworked() override {
    ++opens;
    match_.GameOver = false;
    match_.TwoPlayer = false;
    match_.Networked = true;
    match_.MouseUsed = false;
    match_.PlayPending = true;
  }
  bool GameWindowVisible() const override { return visible; }
  void ResizeGameWindow(std::int32_t h, std::int32_t w) override { resizes.push_back({h, w}); }
  int opens = 0;
  bool visible = true;
  std::vector<std::pair<std::int32_t, std::int32_t>> resizes;
};

// One program's match, window and link.
struct Peer {
  Peer() {
    f.match.Link = &link;
    link.Side = &side;
    link.Init(nullptr);
  }
  CourtFixture f;
  TKivoSocket link{nullptr, 0};
  TestSide side{f.match};
  Match& m() { return f.match; }
  QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(link.ListeningPort()); }
};

// A plain TCP connection that speaks packets by hand.
struct Raw {
  QTcpSocket socket;
  PacketFramer framer;
  std::vector<KivoDataPacket> received;
  bool Open(std::uint16_t port) {
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(5000);
  }
  void Send(const KivoDataPacket& p) { Write(EncodePacket(p)); }
  void Write(const PacketBytes& b) {
    socket.write(reinterpret_cast<const char*>(b.data()), kPacketSize);
    socket.flush();
  }
  std::size_t Received() {
    const QByteArray bytes = socket.readAll();
    framer.Feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                static_cast<std::size_t>(bytes.size()));
    while (auto p = framer.Next()) received.push_back(*p);
    return received.size();
  }
};

inline KivoDataPacket Packet(Command c, std::int32_t pos = 0) {
  KivoDataPacket p;
  p.Cmd = c;
  p.Pos = pos;
  return p;
}

using Errors = RecordedErrors;

// Host and client in a match, with the client's ball running and its window in front.
struct Pair {
  Peer host;
  Peer client;
  Pair() {
    host.m().WinScore = 7;
    client.link.Connect(host.Address());
    QTRY_VERIFY(client.link.ClientOpen());
    client.link.SendConnect();
    QTRY_VERIFY(client.link.Connected);
  }
  // The client sends "data" with `pos` and waits for the reply (any command).
  bool Exchange(std::int32_t pos) {
    const std::int32_t marker = ++sent;
    host.m().Ball->X = marker;  // every reply is told apart by the host's ball
    client.link.SendData(pos);
    return QTest::qWaitFor(
        [&] { return client.link.Inbox[0].BallX == marker || !client.link.Connected; });
  }
  std::int32_t sent = 1000;
};

}  // namespace kivo::test
