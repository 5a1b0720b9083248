/*
 * Reads the system's IPv4 routing table and gives the next hop of the default route with the
 * lowest metric, or nothing when a call fails or no such route exists.
 */
#include "win32.h"
// After win32.h:
#include <iphlpapi.h>

#include <vector>

#include "default_gateway.h"

namespace kivo {

std::optional<QHostAddress> DefaultGatewayIPv4() {
  ULONG size = 0;
  if (GetIpForwardTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER || size == 0) {
    return std::nullopt;
  }
  std::vector<unsigned char> buffer(size);
  auto* table = reinterpret_cast<MIB_IPFORWARDTABLE*>(buffer.data());
  // Fails too if the table outgrew the buffer since the sizing call.
  if (GetIpForwardTable(table, &size, FALSE) != NO_ERROR) return std::nullopt;
  std::optional<QHostAddress> best;
  DWORD bestMetric = 0;
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_IPFORWARDROW& row = table->table[i];
    if (row.dwForwardDest != 0 || row.dwForwardMask != 0 || row.dwForwardNextHop == 0) continue;
    // On equal metrics the earlier row stays.
    if (best && row.dwForwardMetric1 >= bestMetric) continue;
    // The table holds addresses in network byte order.
    best = QHostAddress(ntohl(row.dwForwardNextHop));
    bestMetric = row.dwForwardMetric1;
  }
  return best;
}

}  // namespace kivo
