// The NAT-PMP half of the router client (RFC 6886), through Debian's libnatpmp.
#include "router_natpmp.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <sys/select.h>
#endif
#include <natpmp.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace kivo::natpmp {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimedOut = -1000;
constexpr int kRemoveMs = 1000;

// Waits for the answer to the request just sent, letting the library resend on its schedule,
// until `deadline`. Returns the library's result, or kTimedOut.
int AwaitNatPmp(natpmp_t& n, natpmpresp_t& response, Clock::time_point deadline) {
  for (;;) {
    const int rc = readnatpmpresponseorretry(&n, &response);
    if (rc != NATPMP_TRYAGAIN) return rc;
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) return kTimedOut;
    timeval wait{};
    if (getnatpmprequesttimeout(&n, &wait) < 0) return kTimedOut;
    const long long libraryUs = static_cast<long long>(wait.tv_sec) * 1000000 + wait.tv_usec;
    const long long us = std::max(0LL, std::min(libraryUs, static_cast<long long>(left.count())));
    wait.tv_sec = static_cast<decltype(wait.tv_sec)>(us / 1000000);
    wait.tv_usec = static_cast<decltype(wait.tv_usec)>(us % 1000000);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(n.s, &readable);
    select(n.s + 1, &readable, nullptr, nullptr, &wait);
  }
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
  if (rc >= 0) rc = AwaitNatPmp(n, response, deadline);
  if (rc >= 0 && response.type == NATPMP_RESPTYPE_PUBLICADDRESS) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &response.pnu.publicaddress.addr, text, sizeof text) != nullptr) {
      outcome.outsideAddress = text;
    }
    answered = true;
    rc = sendnewportmappingrequest(&n, NATPMP_PROTOCOL_TCP, port, port, leaseSeconds);
    if (rc >= 0) rc = AwaitNatPmp(n, response, deadline);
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
    AwaitNatPmp(n, response, Clock::now() + std::chrono::milliseconds(kRemoveMs));
  }
  closenatpmp(&n);
}

}  // namespace kivo::natpmp
