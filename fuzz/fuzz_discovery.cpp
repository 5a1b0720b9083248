// Fuzz target for what any machine of the local network may send to the discovery port or
// back to a client's query.
//
// Besides the sanitizers' findings, the target aborts when a reader breaks its word: a query or
// answer read that does not write back to the same bytes, an answer larger than a query, a name
// fitted for sending that its own reader refuses, a name shown with an invisible or reordering
// character, a list of hosts past its bounds, a sender answered past its share.
#include <chrono>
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
  // The same bytes as a name shown: never empty, and nothing of it that could hide or turn
  // text around (U+200B..U+200F, U+202A..U+202E, U+2066..U+2069, U+FEFF), nor a control.
  const std::string shown = kivo::ShownHostName(in);
  Check(!shown.empty());
  for (const std::string_view bad :
       {"\xE2\x80\x8B", "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAE", "\xE2\x81\xA6",
        "\xE2\x81\xA9", "\xEF\xBB\xBF", "\n", "\x1B"}) {
    Check(shown.find(bad) == std::string::npos);
  }
  Check(kivo::ReadDiscoveryAnswer(kivo::DiscoveryAnswerBytes({1, 23, false, shown})).has_value());
  // Every 14 bytes as one answer from a sender its first byte picks, direct or not by its
  // second: the list stays bounded, in all and at one address.
  kivo::LanHosts hosts;
  const kivo::LanHosts::Clock::time_point t0{};
  for (std::size_t at = 0; at + 14 <= size; at += 14) {
    if (const auto a = kivo::ReadDiscoveryAnswer(in.substr(at, 14))) {
      hosts.Heard(std::to_string(data[at] % 8), *a, at, (data[at + 1] & 1) != 0, t0);
    }
  }
  Check(hosts.Hosts().size() <= kivo::LanHosts::kMaxHosts);
  for (const auto& h : hosts.Hosts()) {
    std::size_t here = 0;
    for (const auto& other : hosts.Hosts()) here += other.address == h.address ? 1 : 0;
    Check(here <= kivo::LanHosts::kMaxPerAddress);
  }
  // Each byte as a query from the sender it names, a millisecond apart: the queue stays
  // bounded and never answers one sender past its share.
  kivo::AnswerQueue queue;
  std::size_t answered = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const auto now = t0 + std::chrono::milliseconds(i);
    queue.Offer(std::to_string(data[i] % 4), 1, data[i], now,
                std::chrono::milliseconds(data[i] % 8));
    answered += queue.Take(now).size();
    Check(queue.Waiting() <= kivo::AnswerQueue::kPendingMost);
  }
  const std::size_t seconds = size / 1000 + 1;
  Check(answered <= 4 * (kivo::AnswerQueue::kBurst + seconds));
  return 0;
}
