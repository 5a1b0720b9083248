#include "router_pcp.h"

#include <QRandomGenerator>

namespace kivo {

PcpExchange::PcpExchange(const QHostAddress& from, const QHostAddress& gateway, quint16 port,
                         PcpMapAsk ask, RouterClock::time_point deadline, Done done,
                         QObject* parent)
    : QObject(parent), ask_(ask), request_(PcpMapRequest(ask)), done_(std::move(done)) {
  resend_.setSingleShot(true);
  deadline_.setSingleShot(true);
  connect(&resend_, &QTimer::timeout, this, &PcpExchange::Send);
  connect(&deadline_, &QTimer::timeout, this, [this] { Finish(End::TimedOut, std::nullopt); });
  connect(&socket_, &QUdpSocket::readyRead, this, &PcpExchange::Read);
  deadline_.start(MillisecondsTo(deadline));
  // Bound to the address the request names: the router checks that the two agree.
  if (!socket_.bind(from, 0)) {
    Finish(End::Unserved, std::nullopt);
    return;
  }
  socket_.connectToHost(gateway, port);
  Send();
}

void PcpExchange::Cancel() {
  cancelled_ = true;
  Quiet();
}

void PcpExchange::Quiet() {
  finished_ = true;
  resend_.stop();
  deadline_.stop();
  socket_.abort();
}

void PcpExchange::Send() {
  if (finished_) return;
  socket_.write(request_.data(), static_cast<qint64>(request_.size()));
  const double spread = QRandomGenerator::global()->generateDouble() * 2 - 1;
  wait_ = PcpResendWait(wait_, spread);
  resend_.start(static_cast<int>(std::min<long long>(wait_.count(), 24LL * 3600 * 1000)));
}

void PcpExchange::Read() {
  // As NatPmpExchange reads: without asking first whether a datagram waits, a handful a turn.
  for (int i = 0; i < 16 && !finished_; ++i) {
    char buffer[kPcpMaxAnswer + 4];  // one byte more than an answer may be: a longer one shows
    const qint64 n = socket_.readDatagram(buffer, sizeof buffer);
    if (n < 0) {
      if (socket_.error() == QAbstractSocket::ConnectionRefusedError) {
        Finish(End::Unserved, std::nullopt);
      }
      return;
    }
    const auto answer =
        ReadPcpMapAnswer(std::string_view(buffer, static_cast<std::size_t>(n)), ask_);
    if (answer) Finish(End::Answered, answer);
  }
}

void PcpExchange::Finish(End end, const std::optional<PcpMapAnswer>& answer) {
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
