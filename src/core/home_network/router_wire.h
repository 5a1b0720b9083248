// What the home router and the devices of the home network send and are sent, read strictly and
// with a bound on everything: a device on the LAN may be anything, and nothing it sends may
// grow memory or work past these limits.
//
// NAT-PMP (RFC 6886), UDP port 5351 of the default gateway, big-endian:
//
//   request                 bytes  fields
//   outside address         2      version 0, opcode 0
//   TCP mapping             12     version 0, opcode 2, 2 reserved, internal port,
//                                  suggested outside port, lifetime in seconds (0 removes)
//   answer                  bytes  fields
//   outside address         12     version 0, 128, result code, seconds since the router's
//                                  epoch (4), address (4)
//   TCP mapping             16     version 0, 130, result code, epoch (4), internal port,
//                                  outside port, lifetime (4)
//   refusal of any request  >= 8   version 0, 128 + opcode, result code != 0, epoch (4)
//
// UPnP: an SSDP search (HTTP over UDP multicast to 239.255.255.250:1900) is answered with
// "HTTP/1.1 200 OK" and a LOCATION header; the device's description and its SOAP control
// answer over HTTP/1.1 (Content-Length, chunked, or to the close).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

constexpr std::uint16_t kNatPmpPort = 5351;

// Every wait on the router or a device ends at a point of this clock.
using RouterClock = std::chrono::steady_clock;
// Milliseconds from now until `when`: 0 once it has passed, a day at the most.
inline int MillisecondsTo(RouterClock::time_point when) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(when - RouterClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

struct NatPmpAnswer {
  std::uint8_t opcode = 0;  // 0: outside address, 2: TCP mapping
  std::uint16_t result = 0;
  std::uint32_t epoch = 0;
  std::uint32_t address = 0;  // opcode 0, result 0: the outside IPv4 address, host order
  std::uint16_t internalPort = 0;
  std::uint16_t outsidePort = 0;
  std::uint32_t lifetime = 0;
};

std::string NatPmpAddressRequest();
std::string NatPmpMapRequest(std::uint16_t internalPort, std::uint16_t suggestedOutsidePort,
                             std::uint32_t lifetimeSeconds);
// nullopt for anything that is not a well-formed answer of version 0 to opcode 0 or 2.
std::optional<NatPmpAnswer> ReadNatPmpAnswer(std::string_view datagram);

// The dotted form of an IPv4 address given in host order.
std::string DottedQuad(std::uint32_t address);

// An SSDP search for `searchTarget` (a device type's URN), answered within `waitSeconds`.
std::string SsdpSearch(std::string_view searchTarget, int waitSeconds);

struct SsdpAnswer {
  std::string location;      // the description's URL
  std::string searchTarget;  // ST: the type the device answers as
};
// Datagrams larger than kMaxSsdpAnswer bytes, and any that is no "HTTP/1.1 200" answer with a
// LOCATION header, give nullopt.
constexpr std::size_t kMaxSsdpAnswer = 2048;
std::optional<SsdpAnswer> ReadSsdpAnswer(std::string_view datagram);

struct HttpUrl {
  std::string host;  // an IPv4 address in dotted form: devices of the home are named so
  std::uint16_t port = 80;
  std::string path;  // starts with '/'
};
// Only http:// URLs whose host is a dotted IPv4 address; nullopt for anything else.
std::optional<HttpUrl> ParseHttpUrl(std::string_view url);
// `reference` resolved against `base` (an absolute http:// URL, an absolute path, or a path
// relative to the base's folder); nullopt when the result is not a usable http:// URL.
std::optional<HttpUrl> ResolveHttpUrl(const HttpUrl& base, std::string_view reference);

// Reads one HTTP/1.x response as its bytes arrive, up to a bound on the whole of it.
class HttpResponseReader {
 public:
  enum class State { Reading, Done, Failed };
  explicit HttpResponseReader(std::size_t maxBytes) : max_(maxBytes) {}

  State Feed(std::string_view bytes);
  // The peer closed the connection: a body without a length ends here.
  State Close();
  State Current() const { return state_; }
  int Status() const { return status_; }
  const std::string& Body() const { return body_; }
  // Why the response failed, in words for a log.
  const std::string& Error() const { return error_; }

 private:
  State Fail(std::string why);
  State Parse();
  bool ParseHead(std::string_view head);

  std::size_t max_;
  std::size_t taken_ = 0;
  State state_ = State::Reading;
  std::string buffer_;  // bytes not yet parsed
  bool headDone_ = false;
  int status_ = 0;
  bool chunked_ = false;
  std::optional<std::size_t> length_;
  std::size_t chunkLeft_ = 0;
  bool inChunk_ = false;
  std::string body_;
  std::string error_;
};

// A SOAP request to a UPnP service: the whole HTTP POST, with `arguments` escaped for XML.
std::string SoapRequest(const HttpUrl& control, std::string_view serviceType,
                        std::string_view action,
                        const std::vector<std::pair<std::string, std::string>>& arguments);
// A GET of `url` that asks the device to close the connection after its answer.
std::string HttpGet(const HttpUrl& url);

}  // namespace kivo
