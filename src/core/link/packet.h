// The network packet as the rest of the game sees it. The byte layout on the wire is in wire.h,
// the link's state in link_state.h, the match protocol's read handlers in link_protocol.h.
#pragma once

#include <cstdint>

namespace kivo {

// The eight commands of the match protocol; None stands for any unknown value, zero included.
enum class Command : std::uint32_t {
  None = 0,
  Connect,
  Connected,
  Data,
  Resize,
  Play,
  Stop,
  Win,
  Loose,
};

struct KivoDataPacket {
  Command Cmd = Command::None;
  std::int32_t Pos = 0;
  std::int32_t LeftScore = 0;
  std::int32_t RightScore = 0;
  std::int16_t Sound = 0;
  std::int32_t BallX = 0;
  std::int32_t BallY = 0;
  friend bool operator==(const KivoDataPacket&, const KivoDataPacket&) = default;
};

}  // namespace kivo
