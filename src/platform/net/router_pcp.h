// One PCP MAP request to the IPv6 gateway (RFC 6887) and its answer, without blocking: the
// request is sent at once and again on the protocol's schedule (about 3 s, then doubling, within
// 10% either way: pcp_wire.h) until an answer to it comes or the deadline passes. It goes from
// this machine's global IPv6 address, the one it names, so that the router sees the address it
// is asked about. Only the gateway's answers count (the socket is connected to it), and only an
// answer to this very request (ReadPcpMapAnswer's checks). A gateway that serves nothing on the
// port usually says so at once with an ICMP message, which ends the request as Unserved.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <chrono>
#include <functional>
#include <optional>

#include "pcp_wire.h"
#include "router_wire.h"

namespace kivo {

class PcpExchange : public QObject {
  Q_OBJECT
 public:
  enum class End { Answered, Unserved, TimedOut };
  using Done = std::function<void(End, const std::optional<PcpMapAnswer>&)>;

  // Sends `ask` from `from` to `gateway`:`port` now. `done` runs once, from the event loop,
  // unless Cancel() comes first.
  PcpExchange(const QHostAddress& from, const QHostAddress& gateway, quint16 port, PcpMapAsk ask,
              RouterClock::time_point deadline, Done done, QObject* parent);
  // No `done` after this, and nothing more is sent.
  void Cancel();

 private:
  void Quiet();
  void Send();
  void Read();
  void Finish(End end, const std::optional<PcpMapAnswer>& answer);

  QUdpSocket socket_;
  QTimer resend_;
  QTimer deadline_;
  PcpMapAsk ask_;
  std::string request_;
  std::chrono::milliseconds wait_{0};
  bool finished_ = false;
  bool cancelled_ = false;
  Done done_;
};

}  // namespace kivo
