#include <QFile>

#include "default_gateway.h"
#include "route_table.h"
#include "router_wire.h"

namespace kivo {

std::optional<QHostAddress> DefaultGatewayIPv4() {
  QFile table(QStringLiteral("/proc/net/route"));
  if (!table.open(QIODevice::ReadOnly)) return std::nullopt;
  // A line a route; a machine with more routes than this has its default among the first.
  const QByteArray text = table.read(qint64{256} * 1024);
  const auto gateway = DefaultGatewayFromRouteTable(
      std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  if (!gateway) return std::nullopt;
  return QHostAddress(*gateway);
}

}  // namespace kivo
