// Fuzz target for a router's PCP answers and the IPv6 route table.
//
// Input layout: byte 0 chooses the reader (even: a PCP answer, odd: the route table), the rest
// is what it reads. The answer is read against a fixed request.
//
// Besides the sanitizers' findings, the target aborts when the reader breaks its word: an answer
// taken that is too long, not a multiple of 4 (other than a NAT-PMP refusal), or one whose MAP
// part does not carry the request's nonce and internal port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pcp_wire.h"
#include "route_table.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) != 0) {
    const auto g = kivo::DefaultGatewayFromIPv6RouteTable(rest);
    if (g) Check(g->address != kivo::Ipv6Bytes{} && g->interfaceName.size() <= rest.size());
    return 0;
  }
  kivo::PcpMapAsk ask;
  ask.nonce = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ask.internalPort = 23;
  ask.lifetime = 3600;
  const auto a = kivo::ReadPcpMapAnswer(rest, ask);
  if (!a) return 0;
  if (a->version == 0) {
    Check(a->result == kivo::kPcpUnsupportedVersion && rest.size() >= 8);
    return 0;
  }
  Check(rest.size() >= 24 && rest.size() <= kivo::kPcpMaxAnswer && rest.size() % 4 == 0);
  if (rest.size() >= 60) {
    for (std::size_t i = 0; i < ask.nonce.size(); ++i) {
      Check(static_cast<std::uint8_t>(rest[24 + i]) == ask.nonce[i]);
    }
    Check(static_cast<std::uint8_t>(rest[40]) == 0 && static_cast<std::uint8_t>(rest[41]) == 23);
  }
  (void)kivo::DescribeIPv6Pinhole({kivo::PinholeState::Refused, "::1", 23, a->result});
  return 0;
}
