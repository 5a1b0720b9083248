#include "discovery.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace kivo {

namespace {

constexpr std::string_view kQueryMagic = "KVQ1";
constexpr std::string_view kAnswerMagic = "KVA1";
constexpr std::string_view kInstanceAnswerMagic = "KVA2";
constexpr std::uint32_t kNonceKept = 0xFFFFF;  // the low 20 bits

// The top 12 bits of a nonce that asks for the instance id: a mix of the low 20, never 0, so
// that no nonce below 2^20 (0, small counters) asks.
std::uint32_t InstanceCheck(std::uint32_t kept) { return (kept * 0x9E3779B1u >> 12) % 0xFFFu + 1; }

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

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
  if (at + n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3Fu);
  }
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

namespace {

// Calls `take` with each well-formed character of `text` in turn, invalid bytes skipped, until
// it returns false.
template <typename Take>
void EachCharacter(std::string_view text, Take take) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = CharLength(text, at);
    if (n == 0) {
      ++at;
      continue;
    }
    if (!take(text.substr(at, n))) return;
    at += n;
  }
}

}  // namespace

std::string FitHostName(std::string_view name) {
  std::string out;
  EachCharacter(name, [&](std::string_view ch) {
    if (IsControl(ch)) return true;
    if (out.size() + ch.size() > kMaxNameBytes) return false;
    out.append(ch);
    return true;
  });
  return out.empty() ? std::string("Kivo") : out;
}

std::uint32_t InstanceNonce(std::uint32_t random) {
  const std::uint32_t kept = random & kNonceKept;
  return kept | (InstanceCheck(kept) << 20);
}

bool AsksForInstance(std::uint32_t nonce) {
  return nonce >> 20 == InstanceCheck(nonce & kNonceKept);
}

std::string DiscoveryAnswerBytes(const DiscoveryAnswer& answer) {
  const std::string name = FitHostName(answer.name);
  const std::uint32_t instance = answer.instance & kMaxInstance;
  const bool withInstance = instance != 0;
  std::string a(withInstance ? kInstanceAnswerMagic : kAnswerMagic);
  PutU32(a, answer.nonce);
  a.push_back(static_cast<char>(answer.port & 0xFF));
  a.push_back(static_cast<char>(answer.port >> 8));
  a.push_back(static_cast<char>(answer.busy ? 1 : 0));
  if (withInstance) {
    PutU32(a, instance);
    a.pop_back();  // 24 bits of it
  } else {
    a.push_back('\0');
  }
  a.push_back(static_cast<char>(name.size()));
  a += name;
  return a;
}

std::optional<DiscoveryAnswer> ReadDiscoveryAnswer(std::string_view d) {
  if (d.size() < 4) return std::nullopt;
  const bool withInstance = d.substr(0, 4) == kInstanceAnswerMagic;
  const std::size_t header = withInstance ? kInstanceAnswerHeaderBytes : kAnswerHeaderBytes;
  if (d.size() < header + 1 || d.size() > header + kMaxNameBytes ||
      (!withInstance && d.substr(0, 4) != kAnswerMagic)) {
    return std::nullopt;
  }
  DiscoveryAnswer a;
  a.nonce = GetU32(d, 4);
  a.port = static_cast<std::uint16_t>(static_cast<unsigned char>(d[8]) |
                                      (static_cast<unsigned char>(d[9]) << 8));
  const auto flags = static_cast<unsigned char>(d[10]);
  const auto length = static_cast<unsigned char>(d[header - 1]);
  if (withInstance) a.instance = GetU32(d, 11) & kMaxInstance;
  const bool fieldsRight = withInstance ? a.instance != 0 : d[11] == '\0';
  if (a.port == 0 || (flags & ~1u) != 0 || !fieldsRight || length != d.size() - header) {
    return std::nullopt;
  }
  a.busy = (flags & 1u) != 0;
  const std::string_view name = d.substr(header);
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t n = CharLength(name, at);
    if (n == 0 || IsControl(name.substr(at, n))) return std::nullopt;
    at += n;
  }
  a.name = std::string(name);
  return a;
}

template <typename Entry>
Entry* AnswerQueue::Find(Table<Entry>& table, const std::string& key, Clock::time_point now) {
  auto found = table.byKey.find(key);
  if (found != table.byKey.end()) {
    table.order.splice(table.order.end(), table.order, found->second.place);
    return &found->second;
  }
  // The ones heard longest ago come first: those silent for a while go.
  while (!table.order.empty()) {
    const auto oldest = table.byKey.find(table.order.front());
    if (oldest->second.waiting > 0 || now - oldest->second.seen < kNoisyFor) break;
    table.byKey.erase(oldest);
    table.order.pop_front();
  }
  if (table.byKey.size() >= kSendersKept) {
    // Still full: one of the first heard long ago that nothing waits for makes room, never a
    // sender answered lately, so that a flood of new sources cannot push out the senders known.
    // Only the first few are looked at: if they all count, the new one waits.
    auto candidate = table.order.begin();
    for (int looked = 0; candidate != table.order.end() && looked < 64; ++candidate, ++looked) {
      const Entry& e = table.byKey.find(*candidate)->second;
      if (e.waiting == 0 && !Valued(e, now)) break;
    }
    if (candidate == table.order.end() || std::distance(table.order.begin(), candidate) >= 64) {
      return nullptr;
    }
    table.byKey.erase(*candidate);
    table.order.erase(candidate);
  }
  table.order.push_back(key);
  Entry& e = table.byKey.emplace(key, Entry{}).first->second;
  e.place = std::prev(table.order.end());
  return &e;
}

bool AnswerQueue::Valued(const Sender& s, Clock::time_point now) {
  return s.answeredOnce && now - s.answered < kEstablishedFor;
}

bool AnswerQueue::Valued(const Address&, Clock::time_point) { return false; }

void AnswerQueue::Drop(const Pending& p) {
  // Neither goes while a query of it waits.
  --senders_.byKey.find(p.sender)->second.waiting;
  --addresses_.byKey.find(p.address)->second.waiting;
}

bool AnswerQueue::Offer(const std::string& address, std::uint16_t port, std::uint32_t nonce,
                        Clock::time_point now, Clock::duration delay, std::uint64_t tag) {
  const std::string sender = address + '#' + std::to_string(port);
  Address* a = Find(addresses_, address, now);
  if (a == nullptr) return false;
  a->seen = now;
  // A sender not known yet is kept only when its address's share lets it ask: forged ports
  // at one address add a few senders a second, not one each.
  if (senders_.byKey.count(sender) == 0 && !a->share.Ready(now)) return false;
  Sender* s = Find(senders_, sender, now);
  if (s == nullptr) return false;
  if (s->seen == Clock::time_point{}) {
    // A sender never answered ranks as one answered when it was first heard: behind the ones
    // that have waited longer, so that a flood of new sources cannot go ahead of them.
    s->answered = now;
  }
  s->seen = now;
  if (!s->share.Ready(now)) {
    s->noisyUntil = now + kNoisyFor;
    return false;
  }
  const bool established =
      s->answeredOnce && now - s->answered < kEstablishedFor && now >= s->noisyUntil;
  if (!established && !a->share.Ready(now)) return false;
  // Ranked as things stand now: quiet before noisy, then the one answered longest ago.
  const Pending::Rank rank{now < s->noisyUntil, s->answered, now};
  if (pending_.size() >= kPendingMost) {
    // Full: this one takes the place of the last in line, if it ranks before it.
    const auto worst =
        std::max_element(pending_.begin(), pending_.end(),
                         [&](const Pending& x, const Pending& y) { return x.rank < y.rank; });
    if (!(rank < worst->rank)) return false;
    Drop(*worst);
    pending_.erase(worst);
  }
  s->share.Spend();
  if (!established) a->share.Spend();
  ++s->waiting;
  ++a->waiting;
  pending_.push_back({sender, address, nonce, tag, now + delay, now, rank});
  return true;
}

int AnswerQueue::TotalNow(Clock::time_point now) {
  // Counted at most ten times a second: the whole table is read.
  if (totalCounted_ != Clock::time_point{} && now >= totalCounted_ &&
      now - totalCounted_ < std::chrono::milliseconds(100)) {
    return total_;
  }
  totalCounted_ = now;
  return total_ = CountTotal(now);
}

int AnswerQueue::CountTotal(Clock::time_point now) const {
  int quiet = 0;
  for (const auto& [name, s] : senders_.byKey) {
    if (now - s.seen < kNoisyFor && now >= s.noisyUntil) ++quiet;
  }
  return static_cast<int>(std::min<long long>(
      kTotalMost, kTotalBase + static_cast<long long>(kPerQuietSender) * quiet));
}

std::vector<AnswerQueue::Due> AnswerQueue::Take(Clock::time_point now) {
  std::vector<Due> out;
  if (now - windowStart_ >= std::chrono::seconds(1) || now < windowStart_) {
    windowStart_ = now;
    windowCount_ = 0;
  }
  // Expired ones go; the due ones are ranked, the rest keep waiting.
  std::vector<Pending> due, later;
  for (Pending& p : pending_) {
    if (now - p.offered >= kPendingFor) {
      Drop(p);
    } else if (p.due <= now) {
      due.push_back(std::move(p));
    } else {
      later.push_back(std::move(p));
    }
  }
  std::stable_sort(due.begin(), due.end(),
                   [&](const Pending& a, const Pending& b) { return a.rank < b.rank; });
  const int total = TotalNow(now);
  for (Pending& p : due) {
    if (windowCount_ >= total) {
      later.push_back(std::move(p));  // next second, unless it expires first
      continue;
    }
    ++windowCount_;
    Drop(p);
    Sender& s = senders_.byKey.find(p.sender)->second;
    s.answered = now;
    s.answeredOnce = true;
    out.push_back({std::move(p.address), p.nonce, p.tag});
  }
  pending_ = std::move(later);
  return out;
}

std::optional<AnswerQueue::Clock::time_point> AnswerQueue::NextDue(Clock::time_point now) const {
  std::optional<Clock::time_point> next;
  for (const Pending& p : pending_) {
    if (!next || p.due < *next) next = p.due;
  }
  // One due already waits for this second's budget to end, if it is spent; if not, it goes now.
  if (next && *next <= now && windowCount_ >= total_) {
    next = std::max(now, windowStart_ + std::chrono::seconds(1));
  }
  return next;
}

bool LanHosts::Heard(const std::string& address, const DiscoveryAnswer& answer, std::uint64_t round,
                     bool direct, Clock::time_point now) {
  // One program listens on an address and port: an answer of another name there that anyone
  // could have sent says nothing, and a direct one outranks such a row.
  const auto samePlace = [&](const Host& h) {
    return h.address == address && h.port == answer.port && h.name != answer.name;
  };
  if (!direct && std::any_of(hosts_.begin(), hosts_.end(), samePlace)) return false;
  const bool dropped =
      direct && std::erase_if(hosts_, [&](const Host& h) { return samePlace(h) && !h.direct; }) > 0;
  std::size_t atAddress = 0;
  for (Host& h : hosts_) {
    if (h.address != address) continue;
    ++atAddress;
    if (h.port != answer.port || h.name != answer.name) continue;
    if (h.direct && !direct) return dropped;  // what any machine could have sent
    h.seen = std::max(h.seen, now);
    h.direct = h.direct || direct;
    if (round <= h.round) return dropped;
    h.round = round;
    const bool changed = h.busy != answer.busy || h.instance != answer.instance;
    h.busy = answer.busy;
    h.instance = answer.instance;
    return changed || dropped;
  }
  if (hosts_.size() >= kMaxHosts || atAddress >= kMaxPerAddress) return dropped;
  Host h{address, answer.port, answer.name, answer.busy, direct, answer.instance, round, now, now};
  const auto at =
      std::upper_bound(hosts_.begin(), hosts_.end(), h, [](const Host& a, const Host& b) {
        return std::tie(a.name, a.address, a.port) < std::tie(b.name, b.address, b.port);
      });
  hosts_.insert(at, std::move(h));
  return true;
}

bool LanHosts::Listed(const std::string& address, std::uint16_t port, std::string_view name) const {
  return std::any_of(hosts_.begin(), hosts_.end(), [&](const Host& h) {
    return h.address == address && h.port == port && h.name == name;
  });
}

std::vector<bool> LanHosts::Hidden(Clock::time_point now, Clock::duration twinWait) const {
  const auto v6 = [](const Host& h) { return h.address.find(':') != std::string::npos; };
  const auto sameProgram = [](const Host& a, const Host& b) {
    return a.instance == b.instance && a.port == b.port && a.name == b.name;
  };
  std::vector<bool> hidden(hosts_.size(), false);
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    if (hosts_[i].instance == 0) continue;
    // Each program once, from its first host; its one host of each family, if it has that.
    const auto at = hosts_.begin() + static_cast<std::ptrdiff_t>(i);
    if (std::any_of(hosts_.begin(), at, [&](const Host& h) { return sameProgram(h, *at); })) {
      continue;
    }
    std::size_t four = 0, six = 0, fours = 0, sixes = 0;
    for (std::size_t j = i; j < hosts_.size(); ++j) {
      if (!sameProgram(hosts_[j], *at)) continue;
      (v6(hosts_[j]) ? six : four) = j;
      ++(v6(hosts_[j]) ? sixes : fours);
    }
    if (fours == 0 && sixes == 1) {
      hidden[six] = twinWait > Clock::duration::zero() && now - hosts_[six].first < twinWait;
    } else if (fours == 1 && sixes == 1) {
      const Clock::time_point a = hosts_[four].first, b = hosts_[six].first;
      const bool together = (a > b ? a - b : b - a) <= kMergeWindow;
      hidden[together || a <= b ? six : four] = true;
    }
  }
  return hidden;
}

std::vector<LanHosts::Host> LanHosts::Shown(Clock::time_point now, Clock::duration twinWait) const {
  const std::vector<bool> hidden = Hidden(now, twinWait);
  std::vector<Host> shown;
  for (std::size_t i = 0; i < hosts_.size() && shown.size() < kMaxRows; ++i) {
    if (!hidden[i]) shown.push_back(hosts_[i]);
  }
  return shown;
}

bool LanHosts::Waiting(Clock::time_point now, Clock::duration twinWait) const {
  const std::vector<bool> hidden = Hidden(now, twinWait);
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    if (hidden[i] && now - hosts_[i].first < twinWait) return true;
  }
  return false;
}

bool LanHosts::Forget(Clock::time_point now) {
  return std::erase_if(hosts_, [&](const Host& h) { return now - h.seen >= kForgetAfter; }) > 0;
}

namespace {

std::uint32_t CodePoint(std::string_view ch) {
  const auto b = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(ch[i]));
  };
  switch (ch.size()) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    case 3:
      return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    default:
      return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) |
             (b(3) & 0x3Fu);
  }
}

// Characters that are not seen, or that change how the text around them is ordered or joined:
// Unicode's format characters (general category Cf) and the line and paragraph separators.
bool Invisible(std::uint32_t c) {
  constexpr std::pair<std::uint32_t, std::uint32_t> kRanges[] = {
      {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
      {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
      {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
      {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
      {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F}};
  return std::any_of(std::begin(kRanges), std::end(kRanges),
                     [c](const auto& r) { return c >= r.first && c <= r.second; });
}

}  // namespace

std::string ShownHostName(std::string_view name) {
  std::string out;
  EachCharacter(name, [&](std::string_view ch) {
    if (!IsControl(ch) && !Invisible(CodePoint(ch))) out.append(ch);
    return true;
  });
  // Spaces alone show as nothing: as good as no name.
  return out.find_first_not_of(' ') == std::string::npos ? std::string("Kivo") : out;
}

std::string HostRowText(std::string_view name, std::string_view addressText, bool busy,
                        Phrasebook book) {
  // The first-strong isolate (U+2068) and its end (U+2069) are one literal, the name put between
  // them: no literal here holds an isolate that it does not close.
  constexpr std::string_view kPopIsolate = "\u2069";
  std::string isolated = "\u2068\u2069";
  isolated.insert(isolated.size() - kPopIsolate.size(), ShownHostName(name));
  return busy ? Phrase(book, "HostRow", KIVO_PHRASE("HostRow", "%1 - %2 (in a match)"),
                       {isolated, addressText})
              : Phrase(book, "HostRow", KIVO_PHRASE("HostRow", "%1 - %2"), {isolated, addressText});
}

bool TokenBucket::Ready(Clock::time_point now) {
  if (!started_) {
    started_ = true;
    refilled_ = now;
  } else if (now > refilled_) {
    tokens_ = std::min<double>(burst_, tokens_ + std::chrono::duration<double>(now - refilled_) /
                                                     std::chrono::duration<double>(every_));
    refilled_ = now;
  }
  return tokens_ >= 1.0;
}

bool ReportBudget::Allow(Clock::time_point now) {
  if (lines_.Ready(now)) {
    lines_.Spend();
    return true;
  }
  ++held_;
  return false;
}

int ReportBudget::Summary(Clock::time_point now) {
  if (held_ == 0 || (summarisedOnce_ && now - summarised_ < kSummaryEvery)) return 0;
  summarisedOnce_ = true;
  summarised_ = now;
  return std::exchange(held_, 0);
}

bool RecentAddresses::Acceptable(std::string_view address) {
  if (address.empty() || address.size() > kMaxLength) return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 || b == 0x7F;
  });
}

void RecentAddresses::Connected(std::string_view address) {
  if (!Acceptable(address)) return;
  std::erase(list_, std::string(address));
  list_.emplace_front(address);
  if (list_.size() > kMaxRecent) list_.pop_back();
}

bool RecentAddresses::Add(std::string_view address) {
  if (!Acceptable(address) || list_.size() >= kMaxRecent ||
      std::find(list_.begin(), list_.end(), address) != list_.end()) {
    return false;
  }
  list_.emplace_back(address);
  return true;
}

}  // namespace kivo

namespace kivo {

RecentAddresses::Loaded RecentAddresses::Load(const std::vector<Stored>& stored,
                                              const std::function<bool(std::string_view)>& usable) {
  Loaded loaded;
  list_.clear();
  for (const Stored& s : stored) {
    if (s.text && s.text->empty()) continue;
    if (!s.text || !Acceptable(*s.text) || !usable(*s.text)) {
      loaded.unusable.push_back(s.name);
    } else if (std::find(list_.begin(), list_.end(), *s.text) != list_.end()) {
      loaded.repeated.push_back(s.name);
    } else if (list_.size() < kMaxRecent) {
      list_.push_back(*s.text);
    }
  }
  return loaded;
}

std::string RecentAddresses::LoadReport(const Loaded& loaded) {
  if (loaded.Clean()) return {};
  // Appended piece by piece: GCC 12 for MinGW warns (-Wrestrict) of an overlap that cannot be
  // inside `" " + text`.
  std::string line = "kivo: last addresses dropped:";
  const auto say = [&](const std::vector<std::string>& names, const char* why) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      line += i == 0 ? " " : ", ";
      line += names[i];
    }
    line += why;
  };
  if (!loaded.unusable.empty()) say(loaded.unusable, " (not an address)");
  if (!loaded.unusable.empty() && !loaded.repeated.empty()) line += ';';
  if (!loaded.repeated.empty()) say(loaded.repeated, " (repeats an earlier one)");
  return line;
}

}  // namespace kivo
