// The NAT-PMP half of the router client (RFC 6886), through libnatpmp (Debian's, or built
// from Debian's source for Windows). The same file on both systems: natpmp.h brings each
// system's socket headers, and the wait below needs no call of the system's own.
#include "router_natpmp.h"

#include <natpmp.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace kivo::natpmp {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimedOut = -1000;
constexpr int kRemoveMs = 1000;
// How often an answer is looked for. The library's socket does not block; a router answers
// within milliseconds or not for seconds, so a few milliseconds more cost nothing, and the
// worker thread that asks does nothing else meanwhile.
constexpr auto kPoll = std::chrono::milliseconds(5);

// Waits for the answer of type `expected` (NATPMP_RESPTYPE_*) to the request just sent, letting
// the library resend on its schedule, until `deadline`. Returns the library's result, or
// kTimedOut. The library takes any answer for the pending request's: a second answer to the
// address request (it was resent because its first answer was slow, or the network doubled
// it) can arrive after the mapping request went out. Such an answer is passed over, and the
// mapping request stays pending with its schedule.
int AwaitNatPmp(natpmp_t& n, natpmpresp_t& response, int expected, Clock::time_point deadline) {
  for (;;) {
    const int rc = readnatpmpresponseorretry(&n, &response);
    const bool stale = rc >= 0 && response.type != expected;
    if (stale) {
      n.has_pending_request = 1;
    } else if (rc != NATPMP_TRYAGAIN) {
      return rc;
    }
    const auto now = Clock::now();
    if (now >= deadline) return kTimedOut;
    // A stale answer may have another behind it: read on at once.
    if (!stale) std::this_thread::sleep_for(std::min<Clock::duration>(kPoll, deadline - now));
  }
}

// The dotted form of an IPv4 address as the library gives it (network byte order in memory).
std::string DottedQuad(const in_addr& address) {
  const auto* b = reinterpret_cast<const unsigned char*>(&address);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
         std::to_string(b[3]);
}

// The NAT-PMP result code (RFC 6886) behind one of the library's refusals; 0 for its other
// errors.
int NatPmpResultCode(int rc) {
  switch (rc) {
    case NATPMP_ERR_UNSUPPORTEDVERSION:
      return 1;
    case NATPMP_ERR_NOTAUTHORIZED:
      return 2;
    case NATPMP_ERR_NETWORKFAILURE:
      return 3;
    case NATPMP_ERR_OUTOFRESOURCES:
      return 4;
    case NATPMP_ERR_UNSUPPORTEDOPCODE:
      return 5;
    default:
      return 0;
  }
}

}  // namespace

PortMappingOutcome Map(std::uint16_t port, std::uint32_t leaseSeconds, int budgetMs,
                       bool& answered) {
  PortMappingOutcome outcome;
  outcome.protocol = MappingProtocol::NatPmp;
  outcome.port = port;
  outcome.state = MappingState::NoRouter;
  answered = false;
  natpmp_t n;
  if (initnatpmp(&n, 0, 0) < 0) return outcome;  // no default gateway
  const auto deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
  natpmpresp_t response{};
  int rc = sendpublicaddressrequest(&n);
  if (rc >= 0) rc = AwaitNatPmp(n, response, NATPMP_RESPTYPE_PUBLICADDRESS, deadline);
  if (rc >= 0 && response.type == NATPMP_RESPTYPE_PUBLICADDRESS) {
    outcome.outsideAddress = DottedQuad(response.pnu.publicaddress.addr);
    answered = true;
    rc = sendnewportmappingrequest(&n, NATPMP_PROTOCOL_TCP, port, port, leaseSeconds);
    if (rc >= 0) rc = AwaitNatPmp(n, response, NATPMP_RESPTYPE_TCPPORTMAPPING, deadline);
  }
  closenatpmp(&n);
  if (rc >= 0 && response.type == NATPMP_RESPTYPE_TCPPORTMAPPING) {
    outcome.state = MappingState::Mapped;
    outcome.outsidePort = response.pnu.newportmapping.mappedpublicport;
    outcome.leaseSeconds = response.pnu.newportmapping.lifetime;
    return outcome;
  }
  if (const int code = NatPmpResultCode(rc); code != 0) {
    answered = true;
    outcome.state = MappingState::Refused;
    outcome.code = code;
    outcome.reason = NatPmpResultText(code);
  } else if (answered) {
    outcome.state = MappingState::RouterFault;
    outcome.reason = rc == kTimedOut ? "no answer to the mapping request in time"
                                     : "NAT-PMP error " + std::to_string(rc);
  }
  return outcome;
}

void Remove(std::uint16_t port) {
  natpmp_t n;
  if (initnatpmp(&n, 0, 0) < 0) return;
  natpmpresp_t response{};
  // A lifetime of 0 deletes the mapping of this private port.
  if (sendnewportmappingrequest(&n, NATPMP_PROTOCOL_TCP, port, 0, 0) >= 0) {
    AwaitNatPmp(n, response, NATPMP_RESPTYPE_TCPPORTMAPPING,
                Clock::now() + std::chrono::milliseconds(kRemoveMs));
  }
  closenatpmp(&n);
}

}  // namespace kivo::natpmp
