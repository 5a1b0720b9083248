// The machine's default IPv4 gateway: the home router that NAT-PMP asks, and the device whose
// UPnP answer is trusted before any other. One file per system: default_gateway_linux.cpp reads
// the kernel's route table, default_gateway_windows.cpp asks the IP helper.
#pragma once

#include <QHostAddress>
#include <optional>

namespace kivo {

// nullopt when the machine has no default IPv4 route.
std::optional<QHostAddress> DefaultGatewayIPv4();

}  // namespace kivo
