// The router client's NAT-PMP half, one file per build: router_natpmp.cpp over libnatpmp
// (Debian's on Linux, cross-built from Debian's source for Windows), router_natpmp_none.cpp
// where the build has no libnatpmp (a native Windows build with Qt's kits alone), which never
// finds a router, so that UPnP is asked alone. src/platform/CMakeLists.txt chooses.
#pragma once

#include <cstdint>

#include "port_mapping.h"

namespace kivo::natpmp {

// Asks the default gateway to forward TCP `port` for `leaseSeconds`, waiting at most `budgetMs`
// for its answers. `answered` tells whether a NAT-PMP router answered at all.
PortMappingOutcome Map(std::uint16_t port, std::uint32_t leaseSeconds, int budgetMs,
                       bool& answered);
// Takes the forwarding of `port` away, waiting a second at the most for the router.
void Remove(std::uint16_t port);

}  // namespace kivo::natpmp
