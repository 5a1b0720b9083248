// The replay file's vocabulary, shared by the recorder and the reader: the header, the modes,
// the limits that bound a reader's memory and work, and the CRC-32 that tells a damaged block.
// docs/replay.md has the layout byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kivo {

// Which court a replay shows: the mode of the match and, in a network match, which side
// recorded it (each side keeps what its own court showed).
enum class ReplayMode : std::uint8_t {
  Single = 0,
  TwoPlayer = 1,
  NetworkHost = 2,
  NetworkClient = 3
};

// The words a list or a player shows for a mode: "Single player", "Two players",
// "Network (host)", "Network (client)".
const char* ReplayModeName(ReplayMode mode);

struct ReplayHeader {
  std::string ProgramVersion;  // at most kMaxVersionBytes bytes
  ReplayMode Mode = ReplayMode::Single;
  std::uint8_t Level = 0;  // Difficulty, 0..3
  std::int32_t WinScore = 0;
  std::int32_t Width = 0;  // the court's client size when the recording started
  std::int32_t Height = 0;
  std::int64_t StartUtcMs = 0;  // milliseconds since 1970-01-01 00:00 UTC
  friend bool operator==(const ReplayHeader&, const ReplayHeader&) = default;
};

struct ReplayTone {
  std::int32_t Frequency = 0;
  std::int32_t Duration = 0;  // ms
  friend bool operator==(const ReplayTone&, const ReplayTone&) = default;
};

struct ReplayScore {
  std::int32_t Left = 0;   // the left paddle's (AISide) score
  std::int32_t Right = 0;  // the right paddle's (PlayerSide) score
  friend bool operator==(const ReplayScore&, const ReplayScore&) = default;
};

struct CourtSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const CourtSize&, const CourtSize&) = default;
};

// The length of one tick of the match in the replay's time line.
inline constexpr int kReplayTickMs = 10;

// Limits. A file beyond them is refused with a message, not read in part.
inline constexpr std::size_t kMaxReplayFileBytes = 16u << 20;  // several hours of play
inline constexpr std::size_t kMaxVersionBytes = 64;
inline constexpr std::size_t kMaxBlockPayload = 1u << 20;
inline constexpr std::uint32_t kMaxTicksPerBlock = 6000;  // a minute: a block is closed each second
inline constexpr std::size_t kMaxOpsPerTick = 4096;
inline constexpr std::size_t kMaxTextBytes = 255;
inline constexpr std::int32_t kMaxCourtSide = 8192;
// Painting a block may cost at most this many operations per byte of it, and this many more:
// a still court's tick is a byte that stands for its whole frame (at most 2 * 250 trail squares
// and a few dozen more), and a file that asks for more is damaged.
inline constexpr std::uint64_t kMaxReplayWorkPerByte = 640;
inline constexpr std::uint64_t kMaxReplayWorkPerBlock = 8192;

// The current format version; a file with a higher one is refused as made by a newer Kivo.
inline constexpr std::uint16_t kReplayFormatVersion = 1;

// CRC-32 (the IEEE polynomial, reflected, as zlib and PNG use it), continued from `crc`.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace kivo
