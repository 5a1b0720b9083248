// The network link as the court sees it: the court only reads the inbox and asks the link to
// send. The sockets are in the program's link (TKivoSocket).
#pragma once

#include <chrono>
#include <cstdint>

#include "packet.h"
#include "playout.h"

namespace kivo {

// The link object's state and the operations the game tick and the game window's commands
// use. The concrete link (sockets, framing) derives from it; a link that has no open outgoing
// connection sends nothing and raises nothing, which is also what this base does.
class KivoLink {
 public:
  virtual ~KivoLink() = default;

  bool Connected = false;
  bool IsHost = false;
  bool ResizePending = false;
  std::int16_t HitSound = 0;
  KivoDataPacket Inbox[2]{};  // [0] last "data" from the host, [1] last "data" from the client
  // The accepted connection whose "connect" made this side host of the current match (0: none).
  // While this side is in a match, packets from every other accepted connection are ignored.
  std::uint64_t MatchConnection = 0;

  // What the client's court shows of the host's replies, and how the link looks; the link
  // feeds it what it sends and receives in a match.
  kivo::Playout Playout;

  // When connected, the last "data" packet from the peer; otherwise `packet` is left untouched.
  void ReadInbox(KivoDataPacket& packet) const {
    if (Connected) packet = Inbox[IsHost ? 1 : 0];
  }
  // What a client's court shows in this tick: the playout buffer's state once a reply has come
  // through it in this match, else what ReadInbox gives.
  void ReadShown(KivoDataPacket& packet) {
    if (Connected && !IsHost && Playout.Take(packet, NowUs())) return;
    ReadInbox(packet);
  }
  // The clock the playout buffer's times are read from, in microseconds.
  virtual std::int64_t NowUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  virtual void SendConnect() {}
  virtual void SendPlay() {}
  virtual void SendStop() {}
  virtual void SendWin() {}
  virtual void SendData(std::int32_t /*pos*/) {}
  virtual void Disconnect() {
    Connected = false;
    IsHost = false;
    MatchConnection = 0;
  }
};

}  // namespace kivo
