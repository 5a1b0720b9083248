// The default gateways from Linux's route tables, /proc/net/route and /proc/net/ipv6_route, read
// as untrusted text: a line that is not a well-formed route is passed over, and the work is
// linear in the table's size. The platform reads the files; the parsing is here so that it is
// tested on fixed tables and fuzzed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pcp_wire.h"  // Ipv6Bytes

namespace kivo {

// The default gateway's IPv4 address (host order) from the text of Linux's /proc/net/route:
// the first up route to 0.0.0.0/0 with the gateway flag, the lowest metric winning.
std::optional<std::uint32_t> DefaultGatewayFromRouteTable(std::string_view table);

// The default IPv6 gateway from the text of Linux's /proc/net/ipv6_route: the up route to ::/0
// with the gateway flag and the lowest metric, not a rejecting one. Its address and the name of
// the interface it is reached on (a link-local gateway means nothing without one).
struct Ipv6Gateway {
  Ipv6Bytes address{};
  std::string interfaceName;
};
std::optional<Ipv6Gateway> DefaultGatewayFromIPv6RouteTable(std::string_view table);

}  // namespace kivo
