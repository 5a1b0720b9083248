#include "router_natpmp.h"

namespace kivo {

namespace {
// The longest answer NAT-PMP has: a mapping's, 16 bytes.
constexpr std::size_t kLargestAnswer = 16;
}  // namespace

NatPmpExchange::NatPmpExchange(const QHostAddress& gateway, quint16 port, std::string request,
                               std::uint8_t opcode, RouterClock::time_point deadline, Done done,
                               QObject* parent)
    : GatewayExchange(std::move(request), kLargestAnswer, deadline, parent),
      opcode_(opcode),
      done_(std::move(done)) {
  Start(QHostAddress(), gateway, port);
}

std::optional<std::chrono::milliseconds> NatPmpExchange::NextWait(int sent) {
  // After the last send, only the deadline is left: the router had its nine chances.
  if (sent >= kMaxSends) return std::nullopt;
  return std::chrono::milliseconds(250 << (sent - 1));
}

bool NatPmpExchange::Answers(std::string_view datagram) {
  auto answer = ReadNatPmpAnswer(datagram);
  if (!answer || answer->opcode != opcode_) return false;
  answer_ = answer;
  return true;
}

void NatPmpExchange::Report(End end) { done_(end, answer_); }

}  // namespace kivo
