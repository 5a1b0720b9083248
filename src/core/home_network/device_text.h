// Text that comes from the home network and is shown to the player or written to the log: what a
// router or a LAN host supplied, made safe to show, and a host's address in the form the
// launcher's box takes. Both the router's words and the LAN's host names go through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kivo {

// Text a router or a device supplied, made safe to print and to show: control characters and
// backslashes escaped (\n, \x1b, \\), cut to `maxChars` characters with "..." after.
std::string PlainDeviceText(std::string_view text, std::size_t maxChars = 80);

// What the launcher's box takes for a host: "192.0.2.5:2323", "[2001:db8::5]:23", "name:port";
// the port is left out when it is `defaultPort`.
std::string HostAddressText(const std::string& address, std::uint16_t port,
                            std::uint16_t defaultPort);

}  // namespace kivo
