// Asks the home router to forward a TCP port to this machine, through Debian's libnatpmp
// (NAT-PMP, RFC 6886) and then miniupnpc (UPnP IGD v1 and v2, WANIPConnection and
// WANPPPConnection), and takes the forwarding away again.
//
// Every call blocks its thread and returns within its budget: NAT-PMP gets kNatPmpMs to answer
// (a router without it usually refuses at once with an ICMP message), UPnP discovery
// kDiscoveryMs (and half that again for routers that only answer a search for IGD version 2),
// and each UPnP request the library's own few-second socket timeout. Run it off the window's
// thread (PortMapper does).
//
// A port the router already forwards to another machine of the home is never taken over:
// UPnP's answer names that machine; NAT-PMP gives another outside port instead, which is used.
// Not safe for use from two threads at once.
#pragma once

#include <cstdint>
#include <memory>

#include "port_mapping.h"

namespace kivo {

class RouterClient {
 public:
  static constexpr int kNatPmpMs = 2000;
  static constexpr int kDiscoveryMs = 2000;

  RouterClient();
  ~RouterClient();
  RouterClient(const RouterClient&) = delete;
  RouterClient& operator=(const RouterClient&) = delete;

  // Asks for `port` with a lease of `leaseSeconds` (the router may grant less, or ask for a
  // lease without end, which is then taken). Called again for the same port, it renews the
  // mapping with the router that gave it, and looks for a router afresh when that one fails.
  PortMappingOutcome Map(std::uint16_t port, std::uint32_t leaseSeconds);
  // Takes away the mapping this client holds, if any; the router's answer is not waited on
  // beyond the budget.
  void Remove();
  bool Holding() const;

 private:
  struct Upnp;
  PortMappingOutcome MapNatPmp(std::uint16_t port, std::uint32_t leaseSeconds, bool& answered);
  PortMappingOutcome MapUpnp(std::uint16_t port, std::uint32_t leaseSeconds);

  MappingProtocol holding_ = MappingProtocol::None;
  std::uint16_t port_ = 0;
  std::uint16_t outsidePort_ = 0;
  std::unique_ptr<Upnp> upnp_;  // the router found by discovery, kept for renewals
};

}  // namespace kivo
