#include "router_client.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

// A build without libnatpmp (Windows: Debian's archive lacks its source) asks over UPnP only.
#ifdef KIVO_NATPMP
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <sys/select.h>
#endif
#include <natpmp.h>
#endif

namespace kivo {

namespace {

const char kDescription[] = "Kivo";
const char kTcp[] = "TCP";

#ifdef KIVO_NATPMP
using Clock = std::chrono::steady_clock;
constexpr int kTimedOut = -1000;
constexpr int kRemoveMs = 1000;

// Waits for the answer to the request just sent, letting the library resend on its schedule,
// until `deadline`. Returns the library's result, or kTimedOut.
int AwaitNatPmp(natpmp_t& n, natpmpresp_t& response, Clock::time_point deadline) {
  for (;;) {
    const int rc = readnatpmpresponseorretry(&n, &response);
    if (rc != NATPMP_TRYAGAIN) return rc;
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) return kTimedOut;
    timeval wait{};
    if (getnatpmprequesttimeout(&n, &wait) < 0) return kTimedOut;
    const long long libraryUs = static_cast<long long>(wait.tv_sec) * 1000000 + wait.tv_usec;
    const long long us = std::max(0LL, std::min(libraryUs, static_cast<long long>(left.count())));
    wait.tv_sec = static_cast<decltype(wait.tv_sec)>(us / 1000000);
    wait.tv_usec = static_cast<decltype(wait.tv_usec)>(us % 1000000);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(n.s, &readable);
    select(n.s + 1, &readable, nullptr, nullptr, &wait);
  }
}

// The NAT-PMP result code (RFC 6886) behind one of the library's refusals; 0 for its other
// errors.
int NatPmpResultCode(int rc) {
  switch (rc) {
    case NATPMP_ERR_UNSUPPORTEDVERSION:
      return 1;
    case NATPMP_ERR_NOTAUTHORIZED:
      return 2;
    case NATPMP_ERR_NETWORKFAILURE:
      return 3;
    case NATPMP_ERR_OUTOFRESOURCES:
      return 4;
    case NATPMP_ERR_UNSUPPORTEDOPCODE:
      return 5;
    default:
      return 0;
  }
}

#endif  // KIVO_NATPMP

std::string UpnpErrorText(int code) {
  const char* text = strupnperror(code);
  return text != nullptr ? std::string(text) : std::string("unknown error");
}

}  // namespace

struct RouterClient::Upnp {
  UPNPUrls urls{};
  IGDdatas data{};
  char lanAddress[64] = {};
  ~Upnp() { FreeUPNPUrls(&urls); }
  const char* Control() const { return urls.controlURL; }
  const char* Service() const { return data.first.servicetype; }
};

RouterClient::RouterClient() = default;

RouterClient::~RouterClient() = default;

bool RouterClient::Holding() const { return holding_ != MappingProtocol::None; }

PortMappingOutcome RouterClient::MapNatPmp(std::uint16_t port, std::uint32_t leaseSeconds,
                                           bool& answered) {
  PortMappingOutcome outcome;
  outcome.protocol = MappingProtocol::NatPmp;
  outcome.port = port;
  outcome.state = MappingState::NoRouter;
  answered = false;
#ifndef KIVO_NATPMP
  (void)leaseSeconds;
  return outcome;
#else
  natpmp_t n;
  if (initnatpmp(&n, 0, 0) < 0) return outcome;  // no default gateway
  const auto deadline = Clock::now() + std::chrono::milliseconds(kNatPmpMs);
  natpmpresp_t response{};
  int rc = sendpublicaddressrequest(&n);
  if (rc >= 0) rc = AwaitNatPmp(n, response, deadline);
  if (rc >= 0 && response.type == NATPMP_RESPTYPE_PUBLICADDRESS) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &response.pnu.publicaddress.addr, text, sizeof text) != nullptr) {
      outcome.outsideAddress = text;
    }
    answered = true;
    rc = sendnewportmappingrequest(&n, NATPMP_PROTOCOL_TCP, port, port, leaseSeconds);
    if (rc >= 0) rc = AwaitNatPmp(n, response, deadline);
  }
  closenatpmp(&n);
  if (rc >= 0 && response.type == NATPMP_RESPTYPE_TCPPORTMAPPING) {
    outcome.state = MappingState::Mapped;
    outcome.outsidePort = response.pnu.newportmapping.mappedpublicport;
    outcome.leaseSeconds = response.pnu.newportmapping.lifetime;
    holding_ = MappingProtocol::NatPmp;
    port_ = port;
    outsidePort_ = outcome.outsidePort;
    return outcome;
  }
  if (const int code = NatPmpResultCode(rc); code != 0) {
    answered = true;
    outcome.state = MappingState::Refused;
    outcome.code = code;
    outcome.reason = NatPmpResultText(code);
  } else if (answered) {
    outcome.state = MappingState::RouterFault;
    outcome.reason = rc == kTimedOut ? "no answer to the mapping request in time"
                                     : "NAT-PMP error " + std::to_string(rc);
  }
  return outcome;
#endif
}

PortMappingOutcome RouterClient::MapUpnp(std::uint16_t port, std::uint32_t leaseSeconds) {
  PortMappingOutcome outcome;
  outcome.protocol = MappingProtocol::Upnp;
  outcome.port = port;
  outcome.state = MappingState::NoRouter;
  if (!upnp_) {
    // The library waits the whole delay for every device type it searches. Routers of either
    // version answer a search for version 1, as UPnP asks of every device; a short second
    // search is for the few that do not.
    static const char* const kVersion1[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                            nullptr};
    static const char* const kVersion2[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:2",
                                            nullptr};
    int error = 0;
    UPNPDev* devices = upnpDiscoverDevices(kVersion1, kDiscoveryMs, nullptr, nullptr,
                                           UPNP_LOCAL_PORT_ANY, 0, 2, &error, 0);
    if (devices == nullptr) {
      devices = upnpDiscoverDevices(kVersion2, kDiscoveryMs / 2, nullptr, nullptr,
                                    UPNP_LOCAL_PORT_ANY, 0, 2, &error, 0);
    }
    if (devices == nullptr) return outcome;
    auto found = std::make_unique<Upnp>();
    const int igd = UPNP_GetValidIGD(devices, &found->urls, &found->data, found->lanAddress,
                                     sizeof found->lanAddress);
    freeUPNPDevlist(devices);
    // 1: a router that says it is connected; 2: one that says it is not, which some report
    // wrongly, so it is asked all the same. Other devices that answered are no routers.
    if (igd != 1 && igd != 2) {
      if (igd != 0) FreeUPNPUrls(&found->urls);
      found->urls = UPNPUrls{};
      return outcome;
    }
    upnp_ = std::move(found);
  }
  const Upnp& u = *upnp_;
  char outside[40] = {};
  if (UPNP_GetExternalIPAddress(u.Control(), u.Service(), outside) == UPNPCOMMAND_SUCCESS) {
    outcome.outsideAddress = outside;
  }
  const std::string portText = std::to_string(port);
  char client[40] = {}, clientPort[6] = {}, description[80] = {}, enabled[4] = {},
       duration[16] = {};
  if (UPNP_GetSpecificPortMappingEntry(u.Control(), u.Service(), portText.c_str(), kTcp, nullptr,
                                       client, clientPort, description, enabled,
                                       duration) == UPNPCOMMAND_SUCCESS &&
      std::strcmp(client, u.lanAddress) != 0) {
    outcome.state = MappingState::HeldByOther;
    outcome.holder = client;
    return outcome;
  }
  const auto add = [&](std::uint32_t seconds) {
    const std::string lease = std::to_string(seconds);
    return UPNP_AddPortMapping(u.Control(), u.Service(), portText.c_str(), portText.c_str(),
                               u.lanAddress, kDescription, kTcp, nullptr, lease.c_str());
  };
  std::uint32_t granted = leaseSeconds;
  int rc = add(granted);
  if (rc == 725) {  // OnlyPermanentLeasesSupported: ask for one that lasts until removed
    granted = 0;
    rc = add(granted);
  }
  if (rc == UPNPCOMMAND_SUCCESS) {
    outcome.state = MappingState::Mapped;
    outcome.outsidePort = port;
    outcome.leaseSeconds = granted;
    holding_ = MappingProtocol::Upnp;
    port_ = port;
    outsidePort_ = port;
  } else if (rc == 718) {  // ConflictInMappingEntry: another machine holds it
    outcome.state = MappingState::HeldByOther;
  } else if (rc > 0) {
    outcome.state = MappingState::Refused;
    outcome.code = rc;
    outcome.reason = UpnpErrorText(rc);
  } else {
    outcome.state = MappingState::RouterFault;
    outcome.reason = UpnpErrorText(rc);
    upnp_.reset();  // look for the router afresh next time
  }
  return outcome;
}

PortMappingOutcome RouterClient::Map(std::uint16_t port, std::uint32_t leaseSeconds) {
  // A renewal goes to the router that gave the mapping; when that fails, the search starts over.
  if (holding_ == MappingProtocol::Upnp && port_ == port) {
    PortMappingOutcome renewed = MapUpnp(port, leaseSeconds);
    if (renewed.state == MappingState::Mapped) return renewed;
    holding_ = MappingProtocol::None;
    upnp_.reset();
  }
  holding_ = MappingProtocol::None;
  bool natPmpAnswered = false;
  PortMappingOutcome natPmp = MapNatPmp(port, leaseSeconds, natPmpAnswered);
  if (natPmp.state == MappingState::Mapped) return natPmp;
  PortMappingOutcome upnp = MapUpnp(port, leaseSeconds);
  // UPnP's answer counts when there was one; otherwise what NAT-PMP said, if it said anything.
  if (upnp.state == MappingState::NoRouter && natPmpAnswered) return natPmp;
  return upnp;
}

void RouterClient::Remove() {
#ifdef KIVO_NATPMP
  if (holding_ == MappingProtocol::NatPmp) {
    natpmp_t n;
    if (initnatpmp(&n, 0, 0) >= 0) {
      natpmpresp_t response{};
      // A lifetime of 0 deletes the mapping of this private port.
      if (sendnewportmappingrequest(&n, NATPMP_PROTOCOL_TCP, port_, 0, 0) >= 0) {
        AwaitNatPmp(n, response, Clock::now() + std::chrono::milliseconds(kRemoveMs));
      }
      closenatpmp(&n);
    }
  }
#endif
  if (holding_ == MappingProtocol::Upnp && upnp_) {
    const std::string portText = std::to_string(outsidePort_);
    UPNP_DeletePortMapping(upnp_->Control(), upnp_->Service(), portText.c_str(), kTcp, nullptr);
  }
  holding_ = MappingProtocol::None;
}

}  // namespace kivo
