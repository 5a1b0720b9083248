// The Port Control Protocol (RFC 6887) as far as Kivo speaks it: a MAP request that asks the
// home router to let TCP connections from the internet in to this machine's global IPv6 address
// (a pinhole in the router's IPv6 firewall), its answer read with every check the protocol asks
// of a client, the schedule of resends, the router's epoch, and the launcher's words for what
// came of it. UDP port 5351 of the default IPv6 gateway, big-endian:
//
//   MAP request             bytes  fields
//   header                  24     version 2, R 0 | opcode 1, 2 reserved, requested lifetime (4),
//                                  this machine's address (16)
//   MAP                     36     nonce (12), protocol 6, 3 reserved, internal port,
//                                  suggested outside port, suggested outside address (16)
//   answer                  bytes  fields
//   header                  24     version 2, R 1 | opcode 1, reserved, result code, lifetime (4),
//                                  epoch (4), 12 reserved
//   MAP                     36     the request's nonce, protocol and internal port, the outside
//                                  port and address assigned
//   options                 any    passed over
//
// An answer is 24 to 1100 bytes, a multiple of 4. A router that speaks only NAT-PMP answers a
// version-2 request with its own "unsupported version" (version 0, result 1); that answer counts
// as a refusal of this protocol, not as noise.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "phrasebook.h"

namespace kivo {

constexpr std::uint16_t kPcpPort = 5351;
constexpr std::size_t kPcpMaxAnswer = 1100;

using Ipv6Bytes = std::array<std::uint8_t, 16>;
using PcpNonce = std::array<std::uint8_t, 12>;

// The result codes a router may answer with.
enum PcpResult : std::uint8_t {
  kPcpSuccess = 0,
  kPcpUnsupportedVersion = 1,
  kPcpNotAuthorized = 2,
  kPcpMalformedRequest = 3,
  kPcpUnsupportedOpcode = 4,
  kPcpUnsupportedOption = 5,
  kPcpMalformedOption = 6,
  kPcpNetworkFailure = 7,
  kPcpNoResources = 8,
  kPcpUnsupportedProtocol = 9,
  kPcpUserExceededQuota = 10,
  kPcpCannotProvideExternal = 11,
  kPcpAddressMismatch = 12,
  kPcpExcessiveRemotePeers = 13,
};

// What one TCP pinhole is asked for with. The same nonce serves the whole life of a pinhole:
// its renewals and its removal, which the router refuses under another nonce.
struct PcpMapAsk {
  Ipv6Bytes client{};  // this machine's address, the one the request is sent from
  PcpNonce nonce{};
  std::uint16_t internalPort = 0;
  std::uint32_t lifetime = 0;  // seconds; 0 removes the pinhole
};

std::string PcpMapRequest(const PcpMapAsk& ask);

struct PcpMapAnswer {
  std::uint8_t version = 2;  // 0: a NAT-PMP router's "unsupported version"
  std::uint8_t result = kPcpSuccess;
  std::uint32_t lifetime = 0;  // success: seconds granted; an error: how long it holds
  std::uint32_t epoch = 0;     // seconds since the router's state began
  std::uint16_t outsidePort = 0;
  Ipv6Bytes outsideAddress{};
};

// The answer to `ask` in `datagram`, or nullopt for anything to pass over: too short, too long
// or not a multiple of 4, another version (but for a NAT-PMP refusal of this one), no R bit,
// another opcode, and, where the answer carries the MAP part, another nonce, protocol or
// internal port. An error answer that only a router unable to read the request gives
// (unsupported version, malformed request, unsupported opcode) counts without its MAP part,
// which such a router cannot copy back.
std::optional<PcpMapAnswer> ReadPcpMapAnswer(std::string_view datagram, const PcpMapAsk& ask);

// The meaning of a result code, as the player reads it.
std::string PcpResultText(int code);

// Errors the router says may pass (resources, a quota, its own network): asking again after
// the answer's lifetime may succeed. Others stand until something changes.
bool PcpResultPasses(int code);

// The wait before the next send of a request (RFC 6887's schedule): about 3 s first, then
// doubling up to about 1024 s, each within 10% either way. `previous` is the last wait (zero
// before the first send); `spread` in [-1, 1] picks the point within the 10%.
std::chrono::milliseconds PcpResendWait(std::chrono::milliseconds previous, double spread);

// The router's epoch, followed answer by answer: a router that lost its state (a restart, a new
// router) says so with an epoch that went back, or one that moved on more or less than the time
// that passed here, within the protocol's tolerance.
class PcpEpoch {
 public:
  // Takes an answer's epoch seen at `seconds` (this machine's steady time). False when the router
  // lost its state since the previous answer; the first answer is always true.
  bool Observe(std::uint32_t epoch, std::int64_t seconds);
  void Forget() { seen_ = false; }

 private:
  bool seen_ = false;
  std::uint32_t epoch_ = 0;
  std::int64_t seconds_ = 0;
};

// What became of the pinhole, for the launcher's words.
enum class PinholeState {
  NoAddress,   // this machine has no global IPv6 address: nothing to say
  Asking,      // the request is under way
  Open,        // the router lets players outside in to address:port
  NotOffered,  // no router offers pinholes: nothing answered, or it speaks no PCP
  Refused,     // the router answered no: code says why
};

struct PinholeOutcome {
  PinholeState state = PinholeState::NoAddress;
  std::string address;  // this machine's global IPv6 address, without brackets
  std::uint16_t port = 0;
  int code = 0;  // Refused: the PCP result code
};

// The launcher's one sentence for the IPv6 address; empty for NoAddress. The address is shown as
// reachable only when the pinhole is open. The sentence comes from `book` (English without one).
std::string DescribeIPv6Pinhole(const PinholeOutcome& outcome, Phrasebook book = nullptr);

}  // namespace kivo
