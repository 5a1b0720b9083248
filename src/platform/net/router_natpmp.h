// One NAT-PMP request to the default gateway (RFC 6886) and its answer, without blocking: the
// request is sent at once and again after 250 ms, 500 ms, 1 s, ... (the RFC's schedule, nine
// sends at most: the last one 63.75 s after the first) until an answer to it comes or the
// deadline passes. Only the gateway's answers count (the socket is
// connected to it), and only a well-formed answer to this request's opcode: a late answer to an
// earlier request is passed over. A gateway that serves no NAT-PMP usually says so at once with
// an ICMP message, which ends the request as Unserved (where the system reports it).
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "router_wire.h"

namespace kivo {

class NatPmpExchange : public QObject {
  Q_OBJECT
 public:
  enum class End { Answered, Unserved, TimedOut };
  static constexpr int kMaxSends = 9;
  using Done = std::function<void(End, const std::optional<NatPmpAnswer>&)>;

  // Sends `request` (opcode `opcode`) to `gateway`:`port` now. `done` runs once, from the event
  // loop, unless Cancel() comes first.
  NatPmpExchange(const QHostAddress& gateway, quint16 port, std::string request,
                 std::uint8_t opcode, RouterClock::time_point deadline, Done done, QObject* parent);
  // No `done` after this, and nothing more is sent.
  void Cancel();

 private:
  void Quiet();
  void Send();
  void Read();
  void Finish(End end, const std::optional<NatPmpAnswer>& answer);

  QUdpSocket socket_;
  QTimer resend_;
  QTimer deadline_;
  std::string request_;
  std::uint8_t opcode_;
  int interval_ = 250;
  int sent_ = 0;
  bool finished_ = false;
  bool cancelled_ = false;
  Done done_;
};

}  // namespace kivo
