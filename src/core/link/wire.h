// The packet on the wire and the cutting of a TCP byte stream into packets.
//
// Every packet is 28 bytes, fields back to back with no padding, integers little-endian two's
// complement:
//
//   offset  width  field       type
//        0      4  Command     four ASCII bytes, see kCommandWords
//        4      4  Pos         signed 32-bit
//        8      4  LeftScore   signed 32-bit
//       12      4  RightScore  signed 32-bit
//       16      2  Sound       signed 16-bit
//       18      4  BallX       signed 32-bit
//       22      4  BallY       signed 32-bit
//       26      2  Reserved    zero when sent, ignored when received
//
// A Command field that is none of the eight words (all zero included) decodes as
// Command::None. docs/protocol.md describes the whole protocol.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "packet.h"

namespace kivo {

inline constexpr std::size_t kPacketSize = 28;
using PacketBytes = std::array<std::uint8_t, kPacketSize>;

// The four bytes of each command, in wire order. "connect" and "connected" share their first
// four letters, so the codes are chosen rather than cut from the words.
struct CommandWord {
  Command Cmd;
  char Bytes[4];
};
inline constexpr std::array<CommandWord, 8> kCommandWords{{
    {Command::Connect, {'c', 'o', 'n', 'n'}},
    {Command::Connected, {'c', 'o', 'n', 'd'}},
    {Command::Data, {'d', 'a', 't', 'a'}},
    {Command::Resize, {'r', 's', 'i', 'z'}},
    {Command::Play, {'p', 'l', 'a', 'y'}},
    {Command::Stop, {'s', 't', 'o', 'p'}},
    {Command::Win, {'w', 'i', 'n', ' '}},
    {Command::Loose, {'l', 'o', 'o', 's'}},
}};

PacketBytes EncodePacket(const KivoDataPacket& packet);
// Decodes exactly kPacketSize bytes.
KivoDataPacket DecodePacket(const std::uint8_t* bytes);

// Cuts a byte stream into whole packets. Bytes go in as they arrive, in whatever pieces; each
// whole packet comes out once, in order of arrival; a partial packet waits for its last byte.
// Next() takes the packet out before the caller handles it, so a handler that runs a nested
// read (which feeds and takes further packets) never sees a packet twice.
class PacketFramer {
 public:
  void Feed(const std::uint8_t* data, std::size_t size);
  std::optional<KivoDataPacket> Next();
  std::size_t Buffered() const { return buffer_.size() - start_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;  // first byte not yet taken
};

}  // namespace kivo
