#include <QFile>

#include "default_gateway_ipv6.h"
#include "route_table.h"

namespace kivo {

std::optional<QHostAddress> DefaultGatewayIPv6() {
  QFile table(QStringLiteral("/proc/net/ipv6_route"));
  if (!table.open(QIODevice::ReadOnly)) return std::nullopt;
  // A line a route; a machine with more routes than this has its default among the first.
  const QByteArray text = table.read(qint64{512} * 1024);
  const auto gateway = DefaultGatewayFromIPv6RouteTable(
      std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  if (!gateway) return std::nullopt;
  Q_IPV6ADDR bytes;
  std::copy(gateway->address.begin(), gateway->address.end(), bytes.c);
  QHostAddress address(bytes);
  if (address.isLinkLocal()) address.setScopeId(QString::fromStdString(gateway->interfaceName));
  return address;
}

}  // namespace kivo
