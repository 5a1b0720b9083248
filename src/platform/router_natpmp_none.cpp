// No libnatpmp in this build: no router ever answers over NAT-PMP, and the client asks over
// UPnP alone.
#include "router_natpmp.h"

namespace kivo::natpmp {

PortMappingOutcome Map(std::uint16_t port, std::uint32_t, int, bool& answered) {
  answered = false;
  PortMappingOutcome outcome;
  outcome.protocol = MappingProtocol::NatPmp;
  outcome.port = port;
  outcome.state = MappingState::NoRouter;
  return outcome;
}

void Remove(std::uint16_t) {}

}  // namespace kivo::natpmp
