#include "router_natpmp.h"

#include <QPointer>

namespace kivo {

NatPmpExchange::NatPmpExchange(const QHostAddress& gateway, quint16 port, std::string request,
                               std::uint8_t opcode, RouterClock::time_point deadline, Done done,
                               QObject* parent)
    : QObject(parent), request_(std::move(request)), opcode_(opcode), done_(std::move(done)) {
  resend_.setSingleShot(true);
  // The RFC's schedule to the millisecond: a coarse timer may fire 5 % early.
  resend_.setTimerType(Qt::PreciseTimer);
  deadline_.setSingleShot(true);
  connect(&resend_, &QTimer::timeout, this, &NatPmpExchange::Send);
  connect(&deadline_, &QTimer::timeout, this, [this] { Finish(End::TimedOut, std::nullopt); });
  connect(&socket_, &QUdpSocket::readyRead, this, &NatPmpExchange::Read);
  deadline_.start(MillisecondsTo(deadline));
  // A connected datagram socket takes answers from the gateway's port alone.
  socket_.connectToHost(gateway, port);
  Send();
}

void NatPmpExchange::Cancel() {
  cancelled_ = true;
  Quiet();
}

void NatPmpExchange::Quiet() {
  finished_ = true;
  resend_.stop();
  deadline_.stop();
  socket_.abort();
}

void NatPmpExchange::Send() {
  if (finished_) return;
  socket_.write(request_.data(), static_cast<qint64>(request_.size()));
  // After the last send, only the deadline is left: the router had its nine chances.
  if (++sent_ < kMaxSends) resend_.start(interval_);
  interval_ *= 2;
}

void NatPmpExchange::Read() {
  // Read without asking first whether a datagram waits: Qt's look for one takes a pending
  // "port unreachable" with it, and a read notification answered without a read is the last
  // one Qt gives. A handful of datagrams a turn: a gateway has no reason to send more, and a
  // flood waits for the next turn of the event loop instead of holding it.
  for (int i = 0; i < 16 && !finished_; ++i) {
    char buffer[64];
    const qint64 n = socket_.readDatagram(buffer, sizeof buffer);
    if (n < 0) {
      // The gateway's ICMP "port unreachable": nothing serves NAT-PMP there.
      if (socket_.error() == QAbstractSocket::ConnectionRefusedError) {
        Finish(End::Unserved, std::nullopt);
      }
      return;
    }
    const auto answer = ReadNatPmpAnswer(std::string_view(buffer, static_cast<std::size_t>(n)));
    if (answer && answer->opcode == opcode_) Finish(End::Answered, answer);
  }
}

void NatPmpExchange::Finish(End end, const std::optional<NatPmpAnswer>& answer) {
  if (finished_) return;
  Quiet();
  // From the event loop, so that the receiver may cancel and drop this exchange.
  QMetaObject::invokeMethod(
      this,
      [this, end, answer] {
        if (!cancelled_) done_(end, answer);
      },
      Qt::QueuedConnection);
}

}  // namespace kivo
