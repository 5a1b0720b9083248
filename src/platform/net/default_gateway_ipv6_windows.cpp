#include "win32.h"
// After win32.h, in this order (the route table's rows hold SOCKADDR_INETs):
// clang-format off
#include <ws2ipdef.h>
#include <iphlpapi.h>
// clang-format on

#include "default_gateway_ipv6.h"

namespace kivo {

std::optional<QHostAddress> DefaultGatewayIPv6() {
  MIB_IPFORWARD_TABLE2* table = nullptr;
  if (GetIpForwardTable2(AF_INET6, &table) != NO_ERROR || table == nullptr) return std::nullopt;
  std::optional<QHostAddress> best;
  ULONG bestMetric = 0;
  for (ULONG i = 0; i < table->NumEntries; ++i) {
    const MIB_IPFORWARD_ROW2& row = table->Table[i];
    if (row.DestinationPrefix.PrefixLength != 0 || row.NextHop.si_family != AF_INET6) continue;
    Q_IPV6ADDR bytes;
    bool any = false;
    for (int b = 0; b < 16; ++b) {
      bytes.c[b] = row.NextHop.Ipv6.sin6_addr.u.Byte[b];
      any = any || bytes.c[b] != 0;
    }
    if (!any || (best && row.Metric >= bestMetric)) continue;
    QHostAddress address(bytes);
    // Windows names an interface by its index: the scope Qt takes for a link-local address.
    if (address.isLinkLocal()) address.setScopeId(QString::number(row.InterfaceIndex));
    best = address;
    bestMetric = row.Metric;
  }
  FreeMibTable(table);
  return best;
}

}  // namespace kivo
