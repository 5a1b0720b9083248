/*
 * Writes and reads PCP MAP messages for an IPv6 firewall pinhole and supplies the timing and
 * wording around them. The ask that made a request must be kept to read its answer, because the
 * nonce, protocol and internal port are matched against it. PcpEpoch holds the only state: it
 * compares an answer's epoch with the one before, so answers must be fed to it in order. Nothing
 * here sends or waits; callers get bytes, durations and text.
 */
#include "pcp_wire.h"

#include <algorithm>

namespace kivo {

namespace {

constexpr std::uint8_t kVersion = 2;
constexpr std::uint8_t kMapOpcode = 1;
constexpr std::uint8_t kAnswerBit = 0x80;
constexpr std::uint8_t kTcp = 6;
constexpr std::size_t kHeader = 24;
constexpr std::size_t kMapBody = 36;

// Appends the low bytes of value, highest first: Put(out, 5351, 2) adds 0x14 0xE7. Bits above the
// given width are dropped silently.
void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Does no bounds check, so the caller must have tested the size, and at most 4 bytes fit the
// result. The unsigned cast keeps a byte of 0x80 or more from spreading its sign over the rest.
std::uint32_t Get(std::string_view s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  }
  return v;
}

template <std::size_t N>
void PutBytes(std::string& out, const std::array<std::uint8_t, N>& bytes) {
  for (const std::uint8_t b : bytes) out.push_back(static_cast<char>(b));
}

template <std::size_t N>
bool SameBytes(std::string_view s, std::size_t at, const std::array<std::uint8_t, N>& bytes) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<unsigned char>(s[at + i]) != bytes[i]) return false;
  }
  return true;
}

// "[address]:port", the way a player types an IPv6 host.
std::string Bracketed(const PinholeOutcome& o) {
  return "[" + o.address + "]:" + std::to_string(o.port);
}

}  // namespace

// Fields are found by offset on the wire, so the calls below cannot be reordered or resized: 24
// bytes up to the client address, then 36 from the nonce on.
std::string PcpMapRequest(const PcpMapAsk& ask) {
  std::string out;
  out.reserve(kHeader + kMapBody);
  Put(out, kVersion, 1);
  Put(out, kMapOpcode, 1);
  Put(out, 0, 2);
  Put(out, ask.lifetime, 4);
  PutBytes(out, ask.client);
  PutBytes(out, ask.nonce);
  Put(out, kTcp, 1);
  Put(out, 0, 3);
  Put(out, ask.internalPort, 2);
  // A firewall's outside port is the inside one; the outside address is left to the router (::).
  Put(out, ask.internalPort, 2);
  PutBytes(out, Ipv6Bytes{});
  return out;
}

// Returns router errors as well as grants, so a caller must look at result before using the port
// or address.
std::optional<PcpMapAnswer> ReadPcpMapAnswer(std::string_view d, const PcpMapAsk& ask) {
  // A NAT-PMP router's refusal of a version it does not know: version 0, its own opcode with
  // the answer bit, result 1 in 16 bits, its epoch.
  if (d.size() >= 8 && d[0] == 0 && Get(d, 2, 2) == kPcpUnsupportedVersion &&
      (static_cast<unsigned char>(d[1]) & kAnswerBit) != 0) {
    PcpMapAnswer a;
    a.version = 0;
    a.result = kPcpUnsupportedVersion;
    a.epoch = Get(d, 4, 4);
    return a;
  }
  // Has to follow the NAT-PMP case, whose 8-byte answer would fail this size test.
  if (d.size() < kHeader || d.size() > kPcpMaxAnswer || d.size() % 4 != 0) return std::nullopt;
  if (static_cast<unsigned char>(d[0]) != kVersion) return std::nullopt;
  if (static_cast<unsigned char>(d[1]) != (kAnswerBit | kMapOpcode)) return std::nullopt;
  PcpMapAnswer a;
  a.result = static_cast<std::uint8_t>(d[3]);
  a.lifetime = Get(d, 4, 4);
  a.epoch = Get(d, 8, 4);
  // Below 60 bytes there is no whole MAP part to tie the answer to this ask, and the outside port
  // and address stay zero.
  if (d.size() < kHeader + kMapBody) {
    // Only a router that could not read the request has nothing of it to copy back.
    const bool unread = a.result == kPcpUnsupportedVersion || a.result == kPcpMalformedRequest ||
                        a.result == kPcpUnsupportedOpcode;
    if (!unread) return std::nullopt;
    return a;
  }
  constexpr std::size_t kBody = kHeader;
  // A well-formed answer may still belong to another request; nonce, protocol and internal port
  // together tie it to this one, for errors as well as success.
  if (!SameBytes(d, kBody, ask.nonce)) return std::nullopt;
  if (static_cast<unsigned char>(d[kBody + 12]) != kTcp) return std::nullopt;
  if (Get(d, kBody + 16, 2) != ask.internalPort) return std::nullopt;
  a.outsidePort = static_cast<std::uint16_t>(Get(d, kBody + 18, 2));
  for (std::size_t i = 0; i < a.outsideAddress.size(); ++i) {
    a.outsideAddress[i] = static_cast<std::uint8_t>(d[kBody + 20 + i]);
  }
  return a;
}

std::string PcpResultText(int code) {
  switch (code) {
    case kPcpSuccess:
      return "success";
    case kPcpUnsupportedVersion:
      return "the router does not speak this version of PCP";
    case kPcpNotAuthorized:
      return "not authorized";
    case kPcpMalformedRequest:
      return "the router could not read the request";
    case kPcpUnsupportedOpcode:
      return "the router does not open pinholes";
    case kPcpUnsupportedOption:
    case kPcpMalformedOption:
      return "the router did not take the request's options";
    case kPcpNetworkFailure:
      return "the router's network is down";
    case kPcpNoResources:
      return "the router has no room for another pinhole";
    case kPcpUnsupportedProtocol:
      return "the router opens no pinholes for TCP";
    case kPcpUserExceededQuota:
      return "this machine has all the pinholes the router allows it";
    case kPcpCannotProvideExternal:
      return "the router cannot give the outside port asked for";
    case kPcpAddressMismatch:
      return "the router sees this machine at another address";
    case kPcpExcessiveRemotePeers:
      return "too many peers";
    default:
      return "unknown result";
  }
}

bool PcpResultPasses(int code) {
  return code == kPcpNetworkFailure || code == kPcpNoResources || code == kPcpUserExceededQuota;
}

std::chrono::milliseconds PcpResendWait(std::chrono::milliseconds previous, double spread) {
  constexpr double kFirst = 3000, kMost = 1024000;
  // With spread 0 the waits run 3 s, 6 s, 12 s and on to 768 s, then 1024 s in place of 1536 s.
  // With spread 1, a wait of 3000 ms is followed by 6600 ms.
  const double factor = 1 + 0.1 * std::clamp(spread, -1.0, 1.0);
  double wait = previous.count() <= 0 ? factor * kFirst : factor * 2 * double(previous.count());
  // The cap is spread as well, so the longest waits fall between 921.6 s and 1126.4 s instead of
  // all on one value.
  if (wait > kMost) wait = factor * kMost;
  return std::chrono::milliseconds(static_cast<long long>(wait));
}

bool PcpEpoch::Observe(std::uint32_t epoch, std::int64_t seconds) {
  bool kept = true;
  if (seen_) {
    const std::int64_t server = std::int64_t{epoch} - std::int64_t{epoch_};
    const std::int64_t client = seconds - seconds_;
    // Back by up to a second is a late datagram; more is a router that started again.
    if (server < -1) {
      kept = false;
    } else {
      // Either clock may run a sixteenth slow against the other, plus 2 s. After 160 s here, an
      // epoch that moved on by 148 to 172 is accepted; 147 or 173 means the state was lost.
      kept = !(client + 2 < server - server / 16 || server + 2 < client - client / 16);
    }
  }
  // Stored even after a loss, so the next answer is measured from the router's new epoch and one
  // restart is not reported again.
  seen_ = true;
  epoch_ = epoch;
  seconds_ = seconds;
  return kept;
}

std::string DescribeIPv6Pinhole(const PinholeOutcome& o, Phrasebook book) {
  switch (o.state) {
    case PinholeState::NoAddress:
      return {};
    case PinholeState::Asking:
      return Phrase(book, "RouterWords",
                    KIVO_PHRASE("RouterWords",
                                "Asking the router to let players outside in to this machine's "
                                "IPv6 address %1..."),
                    {Bracketed(o)});
    case PinholeState::Open:
      return Phrase(book, "RouterWords",
                    KIVO_PHRASE("RouterWords", "Over IPv6, reachable from the internet at %1."),
                    {Bracketed(o)});
    case PinholeState::NotOffered:
      return Phrase(book, "RouterWords",
                    KIVO_PHRASE("RouterWords",
                                "Over IPv6 this machine is %1, an address on the LAN side of the "
                                "router, which offers no way in to it from outside."),
                    {Bracketed(o)});
    // The number is shown beside its meaning, so a code PcpResultText does not know can still be
    // told from others that read "unknown result".
    case PinholeState::Refused:
      return Phrase(book, "RouterWords",
                    KIVO_PHRASE("RouterWords",
                                "Over IPv6 this machine is %1, an address on the LAN side of the "
                                "router, which refused to let players outside in to it (PCP "
                                "result %2: %3)."),
                    {Bracketed(o), std::to_string(o.code), PcpResultText(o.code)});
  }
  return {};
}

}  // namespace kivo
