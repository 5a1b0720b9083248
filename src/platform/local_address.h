// The local machine's IPv4 address as the launcher shows it: the host name looked up, and the
// last address that the lookup lists; empty text when the name or the lookup fails.
#pragma once

#include <string>

namespace kivo {

std::string LocalIP();

}  // namespace kivo
