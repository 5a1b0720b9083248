// Fuzz target for what any machine of the local network may send to the discovery port or
// back to a client's query.
//
// Besides the sanitizers' findings, the target aborts when a reader breaks its word: a query or
// answer read that does not write back to the same bytes, an answer larger than a query, a name
// fitted for sending that its own reader refuses, a name shown with an invisible or reordering
// character, a list of hosts past its bounds, rows shown that fold a program of two families
// into two or a host into nothing it was not heard beside, a sender answered past its share.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>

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
    Check(in.size() < kivo::kQueryBytes);
  }
  // The same bytes as a host's own name.
  kivo::DiscoveryAnswer mine{1, 23, false, std::string(in)};
  const std::string sent = kivo::DiscoveryAnswerBytes(mine);
  Check(sent.size() < kivo::kQueryBytes);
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
  // The same bytes as the instance id of a host's answer, in the layout that carries it.
  if (size >= 4) {
    std::uint32_t id = 0;
    for (int i = 3; i >= 0; --i) id = (id << 8) | data[i];
    const std::string withId = kivo::DiscoveryAnswerBytes({1, 23, false, shown, id});
    Check(withId.size() < kivo::kQueryBytes);
    const auto back = kivo::ReadDiscoveryAnswer(withId);
    Check(back.has_value() && back->instance == (id & kivo::kMaxInstance));
  }
  // Every 17 bytes as one answer (of either layout) from a sender its first byte picks, IPv4
  // or IPv6, direct or not by its second, a second after the one before: the list stays
  // bounded, in all and at one address, and the rows shown are hosts heard, a program of one
  // host of each family once.
  using Host = kivo::LanHosts::Host;
  kivo::LanHosts hosts;
  const kivo::LanHosts::Clock::time_point t0{};
  std::size_t step = 0;
  for (std::size_t at = 0; at + 17 <= size; at += 17, ++step) {
    if (const auto a = kivo::ReadDiscoveryAnswer(in.substr(at, 17))) {
      const int who = data[at] % 8;
      const std::string from =
          who < 4 ? "192.0.2." + std::to_string(who) : "fe80::" + std::to_string(who);
      hosts.Heard(from, *a, at, (data[at + 1] & 1) != 0, t0 + std::chrono::seconds(step));
    }
  }
  Check(hosts.Hosts().size() <= kivo::LanHosts::kMaxHosts);
  for (const auto& h : hosts.Hosts()) {
    std::size_t here = 0;
    for (const auto& other : hosts.Hosts()) here += other.address == h.address ? 1 : 0;
    Check(here <= kivo::LanHosts::kMaxPerAddress);
  }
  const auto rows = hosts.Shown(t0 + std::chrono::seconds(step));
  Check(rows.size() <= kivo::LanHosts::kMaxRows);
  const auto sameHost = [](const Host& a, const Host& b) {
    return std::tie(a.address, a.port, a.name) == std::tie(b.address, b.port, b.name);
  };
  const auto sameProgram = [](const Host& a, const Host& b) {
    return a.instance != 0 &&
           std::tie(a.instance, a.port, a.name) == std::tie(b.instance, b.port, b.name);
  };
  for (const Host& row : rows) {
    std::size_t heard = 0, again = 0, four = 0, six = 0;
    for (const Host& h : hosts.Hosts()) {
      heard += sameHost(h, row) ? 1 : 0;
      if (sameProgram(h, row)) ++(h.address.find(':') == std::string::npos ? four : six);
    }
    for (const Host& other : rows) again += sameProgram(other, row) ? 1 : 0;
    Check(heard == 1);
    // Two rows of one program only where a family holds more than one host of it.
    Check(again <= 1 || four > 1 || six > 1);
  }
  // A host left out is the other family's host of a program shown.
  if (hosts.Hosts().size() <= kivo::LanHosts::kMaxRows) {
    for (const Host& h : hosts.Hosts()) {
      Check(std::any_of(rows.begin(), rows.end(),
                        [&](const Host& row) { return sameHost(row, h) || sameProgram(row, h); }));
    }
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
