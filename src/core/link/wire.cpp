// Encoding and decoding of the 28-byte packet, and the stream framer (layout in wire.h).
#include "wire.h"

#include <algorithm>
#include <cstring>

namespace kivo {

namespace {

// Packs packets into bytes and back by shifting, so the result depends on neither the host's byte
// order nor its struct padding. Received bytes enter through PacketFramer::Feed, and Next decodes
// the oldest whole packet in place through DecodePacket. Both share start_, the index where
// untaken bytes begin.
void Put32(std::uint8_t* at, std::int32_t v) {
  // Unsigned, so negatives shift as plain bits: -2 becomes 0xFFFFFFFE, stored as FE FF FF FF.
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void Put16(std::uint8_t* at, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  at[0] = static_cast<std::uint8_t>(u);
  at[1] = static_cast<std::uint8_t>(u >> 8);
}

std::int32_t Get32(const std::uint8_t* at) {
  std::uint32_t u = 0;
  // Widened before the shift; otherwise a top byte of 0x80 or more would move into the sign bit of
  // a promoted int.
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

std::int16_t Get16(const std::uint8_t* at) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(at[0] | static_cast<std::uint16_t>(at[1] << 8)));
}

}  // namespace

PacketBytes EncodePacket(const KivoDataPacket& packet) {
  // Zero-filling settles the reserved tail, and the command bytes when no table entry matches.
  PacketBytes out{};
  for (const CommandWord& w : kCommandWords) {
    if (w.Cmd == packet.Cmd) std::memcpy(out.data(), w.Bytes, 4);
  }
  Put32(&out[4], packet.Pos);
  Put32(&out[8], packet.LeftScore);
  Put32(&out[12], packet.RightScore);
  Put16(&out[16], packet.Sound);
  // Offset 18 is not a multiple of four; byte-wise access needs no alignment.
  Put32(&out[18], packet.BallX);
  Put32(&out[22], packet.BallY);
  return out;
}

KivoDataPacket DecodePacket(const std::uint8_t* bytes) {
  KivoDataPacket p;
  for (const CommandWord& w : kCommandWords) {
    if (std::memcmp(bytes, w.Bytes, 4) == 0) p.Cmd = w.Cmd;
  }
  p.Pos = Get32(bytes + 4);
  p.LeftScore = Get32(bytes + 8);
  p.RightScore = Get32(bytes + 12);
  p.Sound = Get16(bytes + 16);
  p.BallX = Get32(bytes + 18);
  p.BallY = Get32(bytes + 22);
  return p;
}

void PacketFramer::Feed(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  // Drop what has been taken before growing, so the buffer holds at most one partial packet
  // plus the bytes of one feed.
  if (start_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + size);
}

std::optional<KivoDataPacket> PacketFramer::Next() {
  // With 70 bytes buffered, two calls return packets and the third finds 14 bytes and returns
  // nothing.
  if (Buffered() < kPacketSize) return std::nullopt;
  const KivoDataPacket p = DecodePacket(buffer_.data() + start_);
  start_ += kPacketSize;
  // Once everything is taken, resetting here spares the next Feed its erase.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return p;
}

}  // namespace kivo
