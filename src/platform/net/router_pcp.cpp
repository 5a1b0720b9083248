#include "router_pcp.h"

#include <QRandomGenerator>

namespace kivo {

PcpExchange::PcpExchange(const QHostAddress& from, const QHostAddress& gateway, quint16 port,
                         PcpMapAsk ask, RouterClock::time_point deadline, Done done,
                         QObject* parent)
    : GatewayExchange(PcpMapRequest(ask), kPcpMaxAnswer, deadline, parent),
      ask_(ask),
      done_(std::move(done)) {
  // Bound to the address the request names: the router checks that the two agree.
  Start(from, gateway, port);
}

std::optional<std::chrono::milliseconds> PcpExchange::NextWait(int) {
  const double spread = QRandomGenerator::global()->generateDouble() * 2 - 1;
  wait_ = PcpResendWait(wait_, spread);
  return wait_;
}

bool PcpExchange::Answers(std::string_view datagram) {
  auto answer = ReadPcpMapAnswer(datagram, ask_);
  if (!answer) return false;
  answer_ = answer;
  return true;
}

void PcpExchange::Report(End end) { done_(end, answer_); }

}  // namespace kivo
