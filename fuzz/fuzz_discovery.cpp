// Fuzz target for what any machine of the local network may send to the discovery port or
// back to a client's query.
//
// Besides the sanitizers' findings, the target aborts when a reader breaks its word: a query or
// answer read that does not write back to the same bytes, an answer larger than a query, a name
// fitted for sending that its own reader refuses, a list of hosts past its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "discovery.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  if (const auto nonce = kivo::ReadDiscoveryQuery(in)) {
    Check(kivo::DiscoveryQuery(*nonce) == in);
  }
  if (const auto answer = kivo::ReadDiscoveryAnswer(in)) {
    Check(kivo::DiscoveryAnswerBytes(*answer) == in);
    Check(in.size() <= kivo::kQueryBytes);
  }
  // The same bytes as a host's own name.
  kivo::DiscoveryAnswer mine{1, 23, false, std::string(in)};
  const std::string sent = kivo::DiscoveryAnswerBytes(mine);
  Check(sent.size() <= kivo::kQueryBytes);
  Check(kivo::ReadDiscoveryAnswer(sent).has_value());
  // Every 14 bytes as one answer from its own sender: the list stays bounded.
  kivo::LanHosts hosts;
  const kivo::LanHosts::Clock::time_point t0{};
  for (std::size_t at = 0; at + 14 <= size; at += 14) {
    if (const auto a = kivo::ReadDiscoveryAnswer(in.substr(at, 14))) {
      hosts.Heard(std::to_string(at), *a, t0);
    }
  }
  Check(hosts.Hosts().size() <= kivo::LanHosts::kMaxHosts);
  return 0;
}
