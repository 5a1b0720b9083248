// What the home router answered when asked to forward the listening port to this machine, and
// the plain words the launcher shows for it.
//
// The router's outside address decides whether a mapping helps at all:
//
//   range                                   kind            players outside reach this machine
//   10/8, 172.16/12, 192.168/16             Private         no: another router stands in front
//   100.64/10                               Shared          no: the provider shares the address
//   169.254/16                              LinkLocal       no
//   127/8                                   Loopback        no
//   192.0.2/24, 198.51.100/24, 203.0.113/24 Documentation   no
//   0/8, 192.0.0/24, 198.18/15, 224/3,      Reserved        no
//   255.255.255.255
//   anything else                           Public          yes
//   not four decimal numbers 0..255         Invalid         no
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "phrasebook.h"

namespace kivo {

enum class AddressKind {
  Public,
  Private,
  Shared,
  LinkLocal,
  Loopback,
  Documentation,
  Reserved,
  Invalid
};

// The kind of an IPv4 address written as four decimal numbers with dots ("203.0.113.7"), each of
// one to three digits ("010" is 10); signs, spaces, missing or extra parts and numbers above 255
// make the text Invalid.
AddressKind ClassifyIPv4(std::string_view text);

enum class MappingState {
  Asking,       // the request is under way
  Mapped,       // the router forwards outsidePort at outsideAddress to this machine
  NoRouter,     // nothing answered within the time given
  Refused,      // the router answered no: code and reason say why
  HeldByOther,  // the router forwards the port to another machine already; left as it was
  RouterFault,  // the router answered, but not in a way that gave a mapping
};

enum class MappingProtocol { None, NatPmp, Upnp };

struct PortMappingOutcome {
  MappingState state = MappingState::Asking;
  MappingProtocol protocol = MappingProtocol::None;
  std::uint16_t port = 0;         // the listening port asked for
  std::uint16_t askedPort = 0;    // the outside port asked for first (0: the same as port)
  std::string outsideAddress;     // as the router reports it; may be empty
  std::uint16_t outsidePort = 0;  // Mapped: the router's port that leads here
  // Mapped on another outside port than askedPort: the router's UPnP error code for the one
  // asked first (718: another machine has it), 0 when the router gave another port unasked.
  int firstRefusal = 0;
  // The router lets players outside through to this machine's IPv6 address at `port`: a
  // pinhole is open in its IPv6 firewall. Without one, home routers block them.
  bool ipv6Pinhole = false;
  std::uint32_t leaseSeconds = 0;  // Mapped: what the router granted (0: until removed)
  int code = 0;                    // Refused: the UPnP error code or the NAT-PMP result code
  std::string reason;              // Refused, RouterFault: the router's or the library's words
  std::string holder;              // HeldByOther: the machine that holds the port, when known
  // UPnP: the address of the device that answered for the router when it is not the default
  // gateway (which serves none); empty when the gateway answered.
  std::string device;
};

// The outside ports asked for in turn when the router refuses one: `asked` (the port players
// connect to), then `listening` (some routers forward only a port to the same port inside),
// then kFallbackOutsidePorts; each once, at most kMaxOutsidePorts in all.
constexpr std::uint16_t kFallbackOutsidePorts[] = {2323, 2324, 2325, 2326, 2327};
constexpr std::size_t kMaxOutsidePorts = 7;
std::vector<std::uint16_t> OutsidePortsToTry(std::uint16_t asked, std::uint16_t listening);

// What to do after a UPnP refusal of a port mapping.
enum class UpnpRefusal {
  OtherPort,     // 606, 718, 729: this outside port cannot be had; another may be
  SamePort,      // 724: only an outside port equal to the inside one
  OtherService,  // 501, 401, 402 and anything without a code: this WAN connection cannot map
  Final,         // anything else (728: the router's table is full): no other request helps
};
UpnpRefusal ClassifyUpnpRefusal(int code);

// Whether a NAT-PMP router restarted since an answer that gave `previousEpoch`, `elapsedSeconds`
// ago, going by the epoch of its answer now (RFC 6886, 3.6: an epoch that did not advance
// with the clock, allowing for a slower clock and 2 s of rounding, means the router lost its
// mappings).
bool NatPmpRouterRestarted(std::uint32_t previousEpoch, std::uint32_t epoch,
                           std::uint64_t elapsedSeconds);

// The meaning of a UPnP port-mapping error code (the IGD's WANIPConnection errors), as the
// player reads it; empty for a code it does not define.
std::string UpnpErrorText(int code);

// The meaning of a NAT-PMP result code (RFC 6886), as the player reads it.
std::string NatPmpResultText(int code);

// The launcher's words for an outcome, over IPv4. Every text a router or device supplied
// (addresses, holder, reasons) is shown through PlainDeviceText: escaped and cut short. The
// IPv6 address has a sentence of its own (DescribeIPv6Pinhole); `ipv6Reachable` says that a
// pinhole lets players in to it, so that these words do not send the other player to host.
// The sentences come from `book` (English without one).
std::string DescribePortMapping(const PortMappingOutcome& outcome, bool ipv6Reachable = false,
                                Phrasebook book = nullptr);

}  // namespace kivo
