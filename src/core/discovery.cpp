/*
 * Builds and parses the two discovery datagrams, rations a host's answers, and keeps the lists of
 * heard hosts and recent addresses. Writer and reader share the integer and character helpers, so
 * a name that FitHostName lets through also passes ReadDiscoveryAnswer. The reader refuses a bad
 * name outright, while the writer repairs it. No socket or clock is touched here: callers hand in
 * the bytes and the current time, and entries expire only during such calls.
 */
#include "discovery.h"

#include <algorithm>
#include <tuple>

namespace kivo {

namespace {

constexpr std::string_view kQueryMagic = "KVQ1";
constexpr std::string_view kAnswerMagic = "KVA1";

// Lowest byte first, whatever the machine's own order: 0x01020304 is appended as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller must have checked that four bytes exist at `at`. The cast through unsigned char keeps
// a byte such as 0xFF from sign-extending over the higher bytes.
std::uint32_t GetU32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  }
  return v;
}

// The length of the well-formed UTF-8 character at `text[at]`, or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t CharLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char b0 = byte(0);
  std::size_t n = 0;
  std::uint32_t cp = 0;
  if (b0 < 0x80) return 1;
  // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a character cut short.
  if (at + n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3Fu);
  }
  // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below 0x800, and ED A0 80
  // decodes to the surrogate D800.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return n;
}

// C0 and C1 controls and DEL: nothing a name needs, and what could change how a line shows.
bool IsControl(std::string_view ch) {
  const auto b0 = static_cast<unsigned char>(ch[0]);
  if (ch.size() == 1) return b0 < 0x20 || b0 == 0x7F;
  // U+0080 to U+009F are encoded as C2 80 to C2 9F, hence the limit on the second byte.
  return ch.size() == 2 && b0 == 0xC2 && static_cast<unsigned char>(ch[1]) < 0xA0;
}

}  // namespace

std::string DiscoveryQuery(std::uint32_t nonce) {
  std::string q(kQueryMagic);
  PutU32(q, nonce);
  q.resize(kQueryBytes, '\0');
  return q;
}

std::optional<std::uint32_t> ReadDiscoveryQuery(std::string_view d) {
  if (d.size() != kQueryBytes || d.substr(0, 4) != kQueryMagic) return std::nullopt;
  if (d.find_first_not_of('\0', 8) != std::string_view::npos) return std::nullopt;
  return GetU32(d, 4);
}

std::string FitHostName(std::string_view name) {
  std::string out;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t n = CharLength(name, at);
    if (n == 0) {
      // Skips a single byte, so valid text after a bad one survives: 'A', FF, 'B' becomes "AB".
      ++at;
      continue;
    }
    const std::string_view ch = name.substr(at, n);
    at += n;
    if (IsControl(ch)) continue;
    // Stops instead of trying later, shorter characters, so no gap appears inside the name. With
    // 47 bytes kept, a two-byte character ends it at 47.
    if (out.size() + n > kMaxNameBytes) break;
    out.append(ch);
  }
  return out.empty() ? std::string("Kivo") : out;
}

std::string DiscoveryAnswerBytes(const DiscoveryAnswer& answer) {
  const std::string name = FitHostName(answer.name);
  std::string a(kAnswerMagic);
  PutU32(a, answer.nonce);
  a.push_back(static_cast<char>(answer.port & 0xFF));
  a.push_back(static_cast<char>(answer.port >> 8));
  a.push_back(static_cast<char>(answer.busy ? 1 : 0));
  a.push_back('\0');
  a.push_back(static_cast<char>(name.size()));
  a += name;
  return a;
}

std::optional<DiscoveryAnswer> ReadDiscoveryAnswer(std::string_view d) {
  // The minimum size also makes the fixed offsets read below valid.
  if (d.size() < kAnswerHeaderBytes + 1 || d.size() > kAnswerHeaderBytes + kMaxNameBytes ||
      d.substr(0, 4) != kAnswerMagic) {
    return std::nullopt;
  }
  DiscoveryAnswer a;
  a.nonce = GetU32(d, 4);
  a.port = static_cast<std::uint16_t>(static_cast<unsigned char>(d[8]) |
                                      (static_cast<unsigned char>(d[9]) << 8));
  const auto flags = static_cast<unsigned char>(d[10]);
  const auto length = static_cast<unsigned char>(d[12]);
  if (a.port == 0 || (flags & ~1u) != 0 || d[11] != '\0' ||
      length != d.size() - kAnswerHeaderBytes) {
    return std::nullopt;
  }
  a.busy = (flags & 1u) != 0;
  const std::string_view name = d.substr(kAnswerHeaderBytes);
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t n = CharLength(name, at);
    if (n == 0 || IsControl(name.substr(at, n))) return std::nullopt;
    at += n;
  }
  a.name = std::string(name);
  return a;
}

void AnswerBudget::Refresh(Window& w, Clock::time_point now) {
  // A time earlier than the start also opens a new window, so a count cannot stay stuck.
  if (now - w.start >= std::chrono::seconds(1) || now < w.start) {
    w.start = now;
    w.count = 0;
  }
}

bool AnswerBudget::Allow(const std::string& sender, Clock::time_point now) {
  Refresh(total_, now);
  auto found = senders_.find(sender);
  if (found == senders_.end()) {
    if (senders_.size() >= kSendersKept) {
      // Forget the senders whose second is over; if all are recent, the total alone rules.
      std::erase_if(senders_, [&](const auto& s) {
        return now - s.second.start >= std::chrono::seconds(1);
      });
    }
    // With the table still full, a new sender gets no entry of its own, which keeps memory
    // bounded.
    if (senders_.size() >= kSendersKept) {
      if (total_.count >= kTotal) return false;
      ++total_.count;
      return true;
    }
    found = senders_.emplace(sender, Window{now, 0}).first;
  }
  Window& mine = found->second;
  // A known sender's entry may date from an earlier second, so its count is renewed before the
  // test.
  Refresh(mine, now);
  // A refusal costs neither budget.
  if (mine.count >= kPerSender || total_.count >= kTotal) return false;
  ++mine.count;
  ++total_.count;
  return true;
}

bool LanHosts::Heard(const std::string& address, const DiscoveryAnswer& answer,
                     Clock::time_point now) {
  for (Host& h : hosts_) {
    if (h.address == address && h.port == answer.port) {
      // Compared before the fields are overwritten. A repeat answer still renews `seen` but
      // returns false, so the caller sees no change.
      const bool changed = h.name != answer.name || h.busy != answer.busy;
      h.name = answer.name;
      h.busy = answer.busy;
      h.seen = now;
      if (changed) {
        // The name is part of the sort key, so a renamed host may have to move. Afterwards `h` may
        // refer to another host.
        std::stable_sort(hosts_.begin(), hosts_.end(), [](const Host& a, const Host& b) {
          return std::tie(a.name, a.address, a.port) < std::tie(b.name, b.address, b.port);
        });
      }
      return changed;
    }
  }
  if (hosts_.size() >= kMaxHosts) return false;
  Host h{address, answer.port, answer.name, answer.busy, now};
  // Uses the same key as the sort above; the search relies on that order.
  const auto at = std::upper_bound(hosts_.begin(), hosts_.end(), h, [](const Host& a,
                                                                        const Host& b) {
    return std::tie(a.name, a.address, a.port) < std::tie(b.name, b.address, b.port);
  });
  hosts_.insert(at, std::move(h));
  return true;
}

bool LanHosts::Forget(Clock::time_point now) {
  return std::erase_if(hosts_, [&](const Host& h) { return now - h.seen >= kForgetAfter; }) > 0;
}

std::string HostAddressText(const std::string& address, std::uint16_t port,
                            std::uint16_t defaultPort) {
  // Appended piece by piece: GCC 12 for MinGW warns (-Wrestrict) of an overlap that cannot be
  // inside `"[" + address`.
  std::string text;
  const bool v6 = address.find(':') != std::string::npos;
  // Brackets keep the address's own colons apart from the one before the port.
  if (v6) text += '[';
  text += address;
  if (v6) text += ']';
  if (port != defaultPort) {
    text += ':';
    text += std::to_string(port);
  }
  return text;
}

bool RecentAddresses::Acceptable(std::string_view address) {
  if (address.empty() || address.size() > kMaxLength) return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Compared as unsigned, so UTF-8 bytes from 0x80 up are not taken for negative values and
    // refused.
    return b <= 0x20 || b == 0x7F;
  });
}

void RecentAddresses::Connected(std::string_view address) {
  if (!Acceptable(address)) return;
  // Removing the old copy first keeps entries unique. The list then outgrows its limit only for a
  // new address, and the oldest drops off the back.
  std::erase(list_, std::string(address));
  list_.emplace_front(address);
  if (list_.size() > kMaxRecent) list_.pop_back();
}

bool RecentAddresses::Add(std::string_view address) {
  if (!Acceptable(address) || list_.size() >= kMaxRecent ||
      std::find(list_.begin(), list_.end(), address) != list_.end()) {
    return false;
  }
  // Appending keeps the order of loading, so addresses must be added most recent first. A full
  // list refuses more instead of dropping one.
  list_.emplace_back(address);
  return true;
}

}  // namespace kivo
