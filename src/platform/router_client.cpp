#include "router_client.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "router_natpmp.h"

namespace kivo {

namespace {

const char kDescription[] = "Kivo";
const char kTcp[] = "TCP";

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
  PortMappingOutcome outcome = natpmp::Map(port, leaseSeconds, kNatPmpMs, answered);
  if (outcome.state == MappingState::Mapped) {
    holding_ = MappingProtocol::NatPmp;
    port_ = port;
    outsidePort_ = outcome.outsidePort;
  }
  return outcome;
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
  if (holding_ == MappingProtocol::NatPmp) natpmp::Remove(port_);
  if (holding_ == MappingProtocol::Upnp && upnp_) {
    const std::string portText = std::to_string(outsidePort_);
    UPNP_DeletePortMapping(upnp_->Control(), upnp_->Service(), portText.c_str(), kTcp, nullptr);
  }
  holding_ = MappingProtocol::None;
}

}  // namespace kivo
