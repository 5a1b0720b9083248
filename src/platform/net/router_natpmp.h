// One NAT-PMP request to the default gateway (RFC 6886) and its answer, over a GatewayExchange:
// the request is sent at once and again after 250 ms, 500 ms, 1 s, ... (the RFC's schedule,
// nine sends at most: the last one 63.75 s after the first) until an answer to it comes or the
// deadline passes. Only a well-formed answer to this request's opcode counts.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gateway_exchange.h"
#include "router_wire.h"

namespace kivo {

class NatPmpExchange final : public GatewayExchange {
  Q_OBJECT
 public:
  static constexpr int kMaxSends = 9;
  using Done = std::function<void(End, const std::optional<NatPmpAnswer>&)>;

  // Sends `request` (opcode `opcode`) to `gateway`:`port` now. `done` runs once, from the event
  // loop, unless Cancel() comes first.
  NatPmpExchange(const QHostAddress& gateway, quint16 port, std::string request,
                 std::uint8_t opcode, RouterClock::time_point deadline, Done done, QObject* parent);

 private:
  std::optional<std::chrono::milliseconds> NextWait(int sent) override;
  bool Answers(std::string_view datagram) override;
  void Report(End end) override;

  std::uint8_t opcode_;
  std::optional<NatPmpAnswer> answer_;
  Done done_;
};

}  // namespace kivo
