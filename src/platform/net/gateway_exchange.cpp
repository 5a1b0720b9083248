#include "gateway_exchange.h"

#include <algorithm>

namespace kivo {

GatewayExchange::GatewayExchange(std::string request, std::size_t largest,
                                 RouterClock::time_point deadline, QObject* parent)
    : QObject(parent), request_(std::move(request)), buffer_(largest + 1) {
  resend_.setSingleShot(true);
  // A protocol's schedule to the millisecond: a coarse timer may fire 5 % early.
  resend_.setTimerType(Qt::PreciseTimer);
  deadline_.setSingleShot(true);
  connect(&resend_, &QTimer::timeout, this, &GatewayExchange::Send);
  connect(&deadline_, &QTimer::timeout, this, [this] { Finish(End::TimedOut); });
  connect(&socket_, &QUdpSocket::readyRead, this, &GatewayExchange::Read);
  deadline_.start(MillisecondsTo(deadline));
}

void GatewayExchange::Start(const QHostAddress& from, const QHostAddress& gateway, quint16 port) {
  if (!from.isNull() && !socket_.bind(from, 0)) {
    Finish(End::Unserved);
    return;
  }
  // A connected datagram socket takes answers from the gateway's port alone.
  socket_.connectToHost(gateway, port);
  Send();
}

void GatewayExchange::Cancel() {
  cancelled_ = true;
  Quiet();
}

void GatewayExchange::Quiet() {
  finished_ = true;
  resend_.stop();
  deadline_.stop();
  socket_.abort();
}

void GatewayExchange::Send() {
  if (finished_) return;
  socket_.write(request_.data(), static_cast<qint64>(request_.size()));
  const auto wait = NextWait(++sent_);
  if (wait) {
    resend_.start(static_cast<int>(std::min<long long>(wait->count(), 24LL * 3600 * 1000)));
  }
}

void GatewayExchange::Read() {
  // Read without asking first whether a datagram waits: Qt's look for one takes a pending
  // "port unreachable" with it, and a read notification answered without a read is the last
  // one Qt gives. A handful of datagrams a turn: a gateway has no reason to send more, and a
  // flood waits for the next turn of the event loop instead of holding it.
  for (int i = 0; i < 16 && !finished_; ++i) {
    const qint64 n = socket_.readDatagram(buffer_.data(), static_cast<qint64>(buffer_.size()));
    if (n < 0) {
      // The gateway's ICMP "port unreachable": nothing serves the protocol there.
      if (socket_.error() == QAbstractSocket::ConnectionRefusedError) Finish(End::Unserved);
      return;
    }
    if (Answers(std::string_view(buffer_.data(), static_cast<std::size_t>(n)))) {
      Finish(End::Answered);
    }
  }
}

void GatewayExchange::Finish(End end) {
  if (finished_) return;
  Quiet();
  // From the event loop, so that the receiver may cancel and drop this exchange.
  QMetaObject::invokeMethod(
      this,
      [this, end] {
        if (!cancelled_) Report(end);
      },
      Qt::QueuedConnection);
}

}  // namespace kivo
