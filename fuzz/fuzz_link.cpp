// Fuzz target for everything the link reads from a peer: arbitrary byte streams, cut into
// arbitrary pieces on the outgoing connection and on several accepted connections, go through
// the packet framer and both read handlers, from any starting state of the link.
//
// Input layout:
//   byte 0      starting state: bit 0 Connected, bit 1 IsHost, bit 2 ResizePending,
//               bit 3 game window hidden, bits 4-5 the host's match connection (1-3),
//               bits 6-7 the pending hit sound
//   bytes 1-4   this side's winning score, little-endian signed 32-bit
//   then pieces, each a header byte h and (h >> 2) bytes: h & 3 names the connection the
//   bytes arrive on (0: the outgoing connection, handled by ClientRead; 1-3: accepted
//   connections, handled by ServerClientRead).
//
// The side's modal steps (the countdown, the result message) read further pieces while they
// run, as the real ones process events, so handlers nest the way they do in the program.
//
// Besides the sanitizers' findings, the target aborts when a rule of the protocol breaks:
// a packet is handled twice or out of order, a "data" of the match gets other than one reply,
// a "win" or "loose" reply leaves the link connected, a connection other than the match's is
// answered during a match, or a packet does not survive an encode/decode round trip.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link_protocol.h"
#include "packet.h"
#include "wire.h"

namespace {

using kivo::Command;
using kivo::KivoDataPacket;

void Check(bool ok) {
  if (!ok) std::abort();
}

class FuzzSide;

struct Stream {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

// Feeds the next piece of the stream to its connection and handles every whole packet that is
// then waiting there. Returns false when the stream is used up.
bool DeliverPiece(FuzzSide& side);

class FuzzSide : public kivo::ILinkSide {
 public:
  FuzzSide(kivo::KivoLink& link, Stream& stream, std::int32_t winScore, bool visible)
      : link_(link), stream_(stream), winScore_(winScore), visible_(visible) {}

  kivo::KivoLink& Link() { return link_; }
  Stream& Input() { return stream_; }
  std::array<kivo::PacketFramer, 4> Framers;
  std::array<bool, 4> Closed{};
  int Depth = 0;
  std::uint64_t Replies = 0;
  std::array<std::string, 4> Fed;      // every byte that arrived on each connection
  std::array<std::size_t, 4> Taken{};  // packets handed out on each connection

  std::int32_t WinScore() const override { return winScore_; }
  void SetWinScore(std::int32_t value) override { winScore_ = value; }
  void SetRunning(bool value) override { running_ = value; }
  void OpenNetworked() override { ProcessEvents(); }
  void ShowMessage(const std::string& text) override {
    Check(text == kivo::kWonText || text == kivo::kLostText);
    ProcessEvents();
  }
  void SetGameOver() override { gameOver_ = true; }
  void CloseGameWindow() override {
    // The close handler of the game window disconnects on both sides (and the client's sends
    // "win", which the base link drops: no outgoing connection here).
    visible_ = false;
    link_.Disconnect();
  }
  void GetData(KivoDataPacket& packet) const override {
    packet.Pos = 7;
    packet.BallX = 100;
    packet.BallY = 200;
    packet.LeftScore = leftScore_;
    packet.RightScore = rightScore_;
  }
  bool GameWindowVisible() const override { return visible_; }
  std::int32_t GameWindowHeight() const override { return 600; }
  std::int32_t GameWindowWidth() const override { return 660; }
  void ResizeGameWindow(std::int32_t, std::int32_t) override {}

  void SetScores(std::int32_t left, std::int32_t right) {
    leftScore_ = left;
    rightScore_ = right;
  }

 private:
  // A modal step lets a few further arrivals through, never without bound.
  void ProcessEvents() {
    if (Depth >= 4) return;
    ++Depth;
    for (int i = 0; i < 2 && DeliverPiece(*this); ++i) {
    }
    --Depth;
  }

  kivo::KivoLink& link_;
  Stream& stream_;
  std::int32_t winScore_;
  bool visible_;
  bool running_ = false;
  bool gameOver_ = false;
  std::int32_t leftScore_ = 0;
  std::int32_t rightScore_ = 0;
};

void CheckRoundTrip(const KivoDataPacket& packet) {
  const kivo::PacketBytes bytes = kivo::EncodePacket(packet);
  Check(kivo::DecodePacket(bytes.data()) == packet);
}

// The packet handed out is the next 28 bytes that arrived on its connection: each packet once,
// in order of arrival, whatever the pieces.
void CheckInOrder(FuzzSide& side, std::size_t connection, const KivoDataPacket& packet) {
  const std::size_t offset = side.Taken[connection]++ * kivo::kPacketSize;
  const std::string& fed = side.Fed[connection];
  Check(offset + kivo::kPacketSize <= fed.size());
  const auto* raw = reinterpret_cast<const std::uint8_t*>(fed.data() + offset);
  const kivo::PacketBytes bytes = kivo::EncodePacket(packet);
  // The command bytes of an unknown command and the reserved bytes are not kept.
  const std::size_t from = packet.Cmd == Command::None ? 4 : 0;
  Check(std::memcmp(bytes.data() + from, raw + from, 26 - from) == 0);
}

void HandleOnClient(FuzzSide& side, const KivoDataPacket& packet) {
  kivo::KivoLink& link = side.Link();
  const bool hosting = link.Connected && link.IsHost;
  const bool ends = link.Connected && !link.IsHost &&
                    (packet.Cmd == Command::Win || packet.Cmd == Command::Loose);
  const std::uint64_t matchConnection = link.MatchConnection;
  kivo::ClientRead(link, side, packet);
  // A result from the host leaves the client's link idle, whatever ran inside its message.
  if (ends) Check(!link.Connected && !link.IsHost);
  // The outgoing connection has no say in a match this side hosts.
  if (hosting) Check(link.Connected && link.IsHost && link.MatchConnection == matchConnection);
}

void HandleOnServer(FuzzSide& side, std::uint64_t from, const KivoDataPacket& packet) {
  kivo::KivoLink& link = side.Link();
  const bool inMatch = link.Connected;
  const bool fromMatch = from == link.MatchConnection;
  const std::uint64_t before = side.Replies;
  const std::int16_t pendingHit = link.HitSound;
  bool decided = false;
  std::uint64_t repliesHere = 0;
  const auto reply = [&](const KivoDataPacket& out) {
    ++side.Replies;
    ++repliesHere;
    CheckRoundTrip(out);
    if (out.Cmd == Command::Win || out.Cmd == Command::Loose) decided = true;
    Check(out.Cmd != Command::None);
    // A hit goes out once, with the reply after it.
    if (out.Cmd == Command::Data) Check(out.Sound == pendingHit && link.HitSound == 0);
  };
  const kivo::ReadOutcome outcome = kivo::ServerClientRead(link, side, from, packet, reply);
  if (inMatch && !fromMatch) {
    // A stranger during a match: no reply, and its connection is closed.
    Check(outcome == kivo::ReadOutcome::CloseConnection);
    Check(side.Replies == before);
    side.Closed[from] = true;
  }
  if (decided) Check(!link.Connected);
  Check(repliesHere <= 1);
  if (inMatch && fromMatch && packet.Cmd == Command::Data) Check(repliesHere == 1);
  // Only a host in a match has a match connection.
  if (link.Connected && link.IsHost) Check(link.MatchConnection != 0);
  if (link.Connected && !link.IsHost) Check(link.MatchConnection == 0);
}

bool DeliverPiece(FuzzSide& side) {
  Stream& s = side.Input();
  if (s.at >= s.size) return false;
  const std::uint8_t header = s.data[s.at++];
  const std::size_t connection = header & 3u;
  std::size_t length = header >> 2;
  if (length > s.size - s.at) length = s.size - s.at;
  const std::uint8_t* piece = s.data + s.at;
  s.at += length;
  if (side.Closed[connection]) return true;

  kivo::PacketFramer& framer = side.Framers[connection];
  framer.Feed(piece, length);
  side.Fed[connection].append(reinterpret_cast<const char*>(piece), length);
  // Each packet is taken out before it is handled, so a nested delivery never sees it again.
  while (auto packet = framer.Next()) {
    CheckInOrder(side, connection, *packet);
    CheckRoundTrip(*packet);
    if (connection == 0) {
      HandleOnClient(side, *packet);
    } else {
      HandleOnServer(side, connection, *packet);
    }
    if (side.Closed[connection]) break;
  }
  Check(framer.Buffered() < kivo::kPacketSize || side.Closed[connection]);
  Check(side.Taken[connection] * kivo::kPacketSize + framer.Buffered() ==
        side.Fed[connection].size());
  return true;
}

std::int32_t ReadInt32(const std::uint8_t* at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint8_t state = data[0];
  kivo::KivoLink link;
  link.Connected = (state & 1u) != 0;
  link.IsHost = (state & 2u) != 0;
  link.ResizePending = (state & 4u) != 0;
  // Only a host has a match connection; a host always has one.
  if (link.IsHost) link.MatchConnection = std::max<std::uint64_t>(1, (state >> 4) & 3u);
  link.HitSound = static_cast<std::int16_t>(state >> 6);

  Stream stream{data + 5, size - 5};
  FuzzSide side(link, stream, ReadInt32(data + 1), (state & 8u) == 0);
  // Scores near the winning score, so that every reply rule is reached.
  const auto winScore = static_cast<std::uint32_t>(ReadInt32(data + 1));
  side.SetScores(static_cast<std::int32_t>(winScore - (state & 1u)),
                 static_cast<std::int32_t>(winScore - ((state >> 2) & 1u)));
  while (DeliverPiece(side)) {
  }
  return 0;
}
