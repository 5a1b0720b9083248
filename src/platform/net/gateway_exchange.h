// One request to the gateway over UDP and its answer, without blocking: the request is sent at
// once and again on the protocol's schedule until an answer to it comes or the deadline passes.
// Only the gateway's answers count (the socket is connected to it), and only those the protocol
// takes for answers to this very request: a late answer to an earlier one is passed over. A
// gateway that serves nothing on the port usually says so at once with an ICMP message, which
// ends the request as Unserved (where the system reports it).
//
// The protocols (NAT-PMP: router_natpmp.h, PCP: router_pcp.h) give the schedule, read the
// answers and report the end to their callers.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "router_wire.h"

namespace kivo {

class GatewayExchange : public QObject {
  Q_OBJECT
 public:
  enum class End { Answered, Unserved, TimedOut };

  // No report after this, and nothing more is sent.
  void Cancel();

 protected:
  // `largest` is the longest datagram read whole; a longer one is read one byte longer, so that
  // the protocol's reader sees that it is too long.
  GatewayExchange(std::string request, std::size_t largest, RouterClock::time_point deadline,
                  QObject* parent);
  // Sends the request now from `from` (any address when null; a failed bind ends the request
  // as Unserved) to `gateway`:`port`. The protocol's constructor calls it last: the schedule
  // and the reader are its own.
  void Start(const QHostAddress& from, const QHostAddress& gateway, quint16 port);

  // How long to wait after send number `sent` (1 for the first) before the next; none: the
  // last send was made and only the deadline is left.
  virtual std::optional<std::chrono::milliseconds> NextWait(int sent) = 0;
  // Whether `datagram` answers this request; the protocol keeps what it read.
  virtual bool Answers(std::string_view datagram) = 0;
  // Runs once, from the event loop, unless Cancel() came first (the receiver may drop the
  // exchange there).
  virtual void Report(End end) = 0;

 private:
  void Quiet();
  void Send();
  void Read();
  void Finish(End end);

  QUdpSocket socket_;
  QTimer resend_;
  QTimer deadline_;
  std::string request_;
  std::vector<char> buffer_;
  int sent_ = 0;
  bool finished_ = false;
  bool cancelled_ = false;
};

}  // namespace kivo
