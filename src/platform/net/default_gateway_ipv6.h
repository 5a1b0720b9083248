// The machine's default IPv6 gateway: the home router that is asked over PCP for a pinhole. One
// file per system: default_gateway_ipv6_linux.cpp reads the kernel's route table,
// default_gateway_ipv6_windows.cpp asks the IP helper.
#pragma once

#include <QHostAddress>
#include <optional>

namespace kivo {

// nullopt when the machine has no default IPv6 route. A link-local gateway (the usual kind)
// comes with the interface it is reached on as its scope.
std::optional<QHostAddress> DefaultGatewayIPv6();

}  // namespace kivo
