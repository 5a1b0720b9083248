// One PCP MAP request to the IPv6 gateway (RFC 6887) and its answer, over a GatewayExchange: the
// request is sent at once and again on the protocol's schedule (about 3 s, then doubling, within
// 10% either way: pcp_wire.h) until an answer to it comes or the deadline passes. It goes from
// this machine's global IPv6 address, the one it names, so that the router sees the address it
// is asked about. Only an answer to this very request counts (ReadPcpMapAnswer's checks).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gateway_exchange.h"
#include "pcp_wire.h"
#include "router_wire.h"

namespace kivo {

class PcpExchange final : public GatewayExchange {
  Q_OBJECT
 public:
  using Done = std::function<void(End, const std::optional<PcpMapAnswer>&)>;

  // Sends `ask` from `from` to `gateway`:`port` now. `done` runs once, from the event loop,
  // unless Cancel() comes first.
  PcpExchange(const QHostAddress& from, const QHostAddress& gateway, quint16 port, PcpMapAsk ask,
              RouterClock::time_point deadline, Done done, QObject* parent);

 private:
  std::optional<std::chrono::milliseconds> NextWait(int sent) override;
  bool Answers(std::string_view datagram) override;
  void Report(End end) override;

  PcpMapAsk ask_;
  std::chrono::milliseconds wait_{0};
  std::optional<PcpMapAnswer> answer_;
  Done done_;
};

}  // namespace kivo
