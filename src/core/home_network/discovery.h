// Finding hosts on the local network: the two datagrams, read strictly, and what the host and
// the launcher keep of them, each with a bound that no sender can push past.
//
// UDP port 28023 (kDiscoveryPort), the same for every Kivo whatever TCP port it listens on.
// A client sends the query by IPv4 broadcast and to the IPv6 link-local group ff02::4b:6976
// (kDiscoveryGroup6); a listening host answers to the query's sender alone. Integers are
// little-endian, like the match's packets.
//
//   query  (exactly 64 bytes)
//   offset  width  field
//   0       4      "KVQ1" (4b 56 51 31)
//   4       4      nonce: any value; the answer carries it back. One made by InstanceNonce
//                  asks for the answer with the instance id.
//   8       56     zero
//
//   answer (14 to 61 bytes: never larger than the query it answers)
//   offset  width  field
//   0       4      "KVA1" (4b 56 41 31)
//   4       4      the query's nonce
//   8       2      the TCP port the host listens on (1..65535)
//   10      1      flags: bit 0 set while the host plays a match (busy); other bits zero
//   11      1      reserved, zero
//   12      1      n, the name's length in bytes, 1..kMaxNameBytes
//   13      n      the host's name, UTF-8, no control characters
//
//   answer with the instance id (16 to 63 bytes), to a query that asks for it
//   0       4      "KVA2" (4b 56 41 32)
//   4       4      the query's nonce
//   8       2      the TCP port, as above
//   10      1      flags, as above
//   11      3      instance id: drawn at random when the program starts, never 0
//   14      1      n, as above
//   15      n      the host's name, as above
//
// A launcher of before reads only "KVA1", and its random nonces ask for "KVA2" once in 4096
// queries: that one answer goes unread, and the launcher asks again within seconds.
//
// The host's address is not in the answer: the client takes the address the answer came from,
// so no datagram can send a client to a third machine. Anything else (another size, other
// magic, non-zero padding, flags or reserved bits, a port of 0, an instance id of 0, a name of
// the wrong length, invalid UTF-8, a control character) is not a Kivo datagram and is dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "phrasebook.h"

namespace kivo {

constexpr std::uint16_t kDiscoveryPort = 28023;
constexpr char kDiscoveryGroup6[] = "ff02::4b:6976";
constexpr std::size_t kQueryBytes = 64;
constexpr std::size_t kAnswerHeaderBytes = 13;
constexpr std::size_t kInstanceAnswerHeaderBytes = 15;
// An instance id is 24 bits: every answer stays smaller than the query, a 48-byte name and all.
constexpr std::uint32_t kMaxInstance = 0xFFFFFF;
constexpr std::size_t kMaxNameBytes = 48;
// What a datagram read from the discovery port may be at most; longer ones are cut by the
// socket read and then fail the size check.
constexpr std::size_t kLargestDiscoveryDatagram = 512;

struct DiscoveryAnswer {
  std::uint32_t nonce = 0;
  std::uint16_t port = 0;
  bool busy = false;
  std::string name;  // UTF-8, 1..kMaxNameBytes bytes, no control characters
  // The answering program's run (see LanHosts::Shown), 1..kMaxInstance; 0 for none, as older
  // hosts answer. Written in the layout with the id when not 0 (bits past kMaxInstance are
  // not sent).
  std::uint32_t instance = 0;
};

// A nonce for a query, from 32 random bits: 20 of them kept, and the top 12 their check, so
// that the host answers with its instance id.
std::uint32_t InstanceNonce(std::uint32_t random);
// Whether a query of `nonce` asks for the answer with the instance id.
bool AsksForInstance(std::uint32_t nonce);

std::string DiscoveryQuery(std::uint32_t nonce);
// The query's nonce, or nullopt when `datagram` is not a query.
std::optional<std::uint32_t> ReadDiscoveryQuery(std::string_view datagram);

// The answer's bytes. The name is made fit first (see FitHostName); an empty name gives "Kivo".
std::string DiscoveryAnswerBytes(const DiscoveryAnswer& answer);
std::optional<DiscoveryAnswer> ReadDiscoveryAnswer(std::string_view datagram);

// A name fit to send: control characters dropped, invalid UTF-8 dropped, cut at a character
// boundary to kMaxNameBytes bytes; "Kivo" when nothing is left.
std::string FitHostName(std::string_view name);

// A share that refills: at most `burst` at once, one more each `every`.
class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;
  TokenBucket(int burst, Clock::duration every) : burst_(burst), every_(every), tokens_(burst) {}
  // Whether one is there to spend now.
  bool Ready(Clock::time_point now);
  void Spend() { tokens_ -= 1.0; }

 private:
  int burst_;
  Clock::duration every_;
  double tokens_;
  Clock::time_point refilled_{};
  bool started_ = false;
};

// The host's answers, shared fairly however many queries arrive and whatever their sources
// claim. A sender is an address and a port (one socket of one program). Each has a share:
// kBurst answers, refilled by one every kRefillEvery; a query beyond it is dropped at no cost to
// anyone else, and the sender counts as noisy for kNoisyFor. A sender not yet established (not
// answered within kEstablishedFor, or noisy) also draws on its address's share, kAddressBurst
// refilled by one every kAddressRefillEvery: forged ports at one address (a victim's, for a
// reflection) get that much in all, while a program already answered there keeps its own share
// whatever arrives in its address's name. The answers of one second in all are at most
// kTotalBase, plus kPerQuietSender for each sender heard lately that was never noisy, up to
// kTotalMost: a flood from a few senders does not raise it, and a launcher asking at its normal
// pace (one query in 3 s, a few more when its list opens) never meets its own limit. Queries
// wait for their due time (the caller's random delay for broadcast ones); then quiet senders go
// first, the one answered longest ago first (a new one as if answered when first heard), and
// noisy ones after, so no flood of senders old or new goes ahead of the others.
class AnswerQueue {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kBurst = 4;
  static constexpr std::chrono::milliseconds kRefillEvery{1000};
  static constexpr int kAddressBurst = 8;
  static constexpr std::chrono::milliseconds kAddressRefillEvery{500};
  static constexpr std::chrono::seconds kNoisyFor{10};
  static constexpr std::chrono::seconds kEstablishedFor{30};
  static constexpr int kTotalBase = 16;
  static constexpr int kPerQuietSender = 2;
  static constexpr int kTotalMost = 512;
  static constexpr std::size_t kSendersKept = 1024;
  static constexpr std::size_t kPendingMost = 512;
  // A query not answered by then is dropped: its asker has asked again.
  static constexpr std::chrono::seconds kPendingFor{2};

  struct Due {
    std::string address;
    std::uint32_t nonce = 0;
    std::uint64_t tag = 0;  // the caller's, given back as it was offered
  };

  // Takes a query from `address` and `port`, due at `now + delay`; false when it is dropped at
  // once (over a share, or no room).
  bool Offer(const std::string& address, std::uint16_t port, std::uint32_t nonce,
             Clock::time_point now, Clock::duration delay, std::uint64_t tag = 0);
  // The queries to answer now, in the order to answer them; the rest wait or expire.
  std::vector<Due> Take(Clock::time_point now);
  // When Take has more to give, or nullopt when nothing waits: the next due time, or the end
  // of the second when due ones wait for its budget.
  std::optional<Clock::time_point> NextDue(Clock::time_point now) const;
  // The answers allowed in one second at present.
  int TotalNow(Clock::time_point now);
  std::size_t Waiting() const { return pending_.size(); }

 private:
  using Order = std::list<std::string>;
  struct Sender {
    Order::iterator place;
    TokenBucket share{kBurst, kRefillEvery};
    Clock::time_point seen{}, answered{}, noisyUntil{};
    bool answeredOnce = false;
    int waiting = 0;
  };
  struct Address {
    Order::iterator place;
    TokenBucket share{kAddressBurst, kAddressRefillEvery};
    Clock::time_point seen{};
    int waiting = 0;
  };
  struct Pending {
    // The order of answering: quiet before noisy, then the one answered longest ago, then the
    // one that asked first. Taken when the query comes.
    using Rank = std::tuple<bool, Clock::time_point, Clock::time_point>;
    std::string sender, address;
    std::uint32_t nonce = 0;
    std::uint64_t tag = 0;
    Clock::time_point due{}, offered{};
    Rank rank{};
  };
  // Entries by key, and their keys from the one heard longest ago to the latest.
  template <typename Entry>
  struct Table {
    std::map<std::string, Entry> byKey;
    Order order;
  };
  // The entry of `key` in `table`, now the latest heard, made when there is room; null when
  // the table is full of entries that count.
  template <typename Entry>
  Entry* Find(Table<Entry>& table, const std::string& key, Clock::time_point now);
  void Drop(const Pending& p);
  // Whether an entry is worth more than others heard as long ago: a sender answered lately.
  static bool Valued(const Sender& s, Clock::time_point now);
  static bool Valued(const Address& a, Clock::time_point now);

  Table<Sender> senders_;
  Table<Address> addresses_;
  std::vector<Pending> pending_;
  Clock::time_point windowStart_{};
  int windowCount_ = 0;
  int CountTotal(Clock::time_point now) const;
  Clock::time_point totalCounted_{};
  int total_ = kTotalBase;
};

// The hosts a client heard, at most kMaxHosts, and at most kMaxPerAddress at one address (one
// machine cannot fill the list); a host not heard for kForgetAfter is dropped. A host is its
// address, port and name together: an answer of other words is another host, never a change
// of one listed. Answers are direct (to a query sent to that address alone, which a device
// elsewhere on the network does not see and cannot answer in its place) or not (to a broadcast
// or multicast query, whose nonce every machine there saw). A host once heard directly changes
// only by direct answers. One program listens on an address and port: an indirect answer does
// not add a name there beside a listed one, and a direct answer removes an indirect row of
// another name there. Of two answers, the one to the later query (`round`) is fresher; an
// older one never undoes a newer. Ordered by name, then address and port.
//
// One program reached over IPv4 and IPv6 is one row (Shown): two hosts of one instance id,
// port and name, one of each family, are shown once. At the IPv4 address when both were first
// heard within kMergeWindow of each other (the launcher asks both families at once, so a
// program that answers on both is heard on both within it); otherwise at the one heard first,
// so that an answer that copies a listed program's id (anyone may ask a host for it) never
// takes that program's row to another address once the row has stood for kMergeWindow. Where
// more than one host of a family claims the id, none of them is folded: a copy within a
// family hides nothing.
class LanHosts {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxHosts = 64;
  static constexpr std::size_t kMaxRows = 32;
  static constexpr std::size_t kMaxPerAddress = 4;
  static constexpr std::chrono::seconds kForgetAfter{10};
  static constexpr std::chrono::seconds kMergeWindow{10};

  struct Host {
    std::string address;  // as the answer's source gave it, IPv6 without brackets
    std::uint16_t port = 0;
    std::string name;
    bool busy = false;
    bool direct = false;
    std::uint32_t instance = 0;  // 0: the host gave none
    std::uint64_t round = 0;
    Clock::time_point seen{};
    Clock::time_point first{};  // when it was first heard
  };

  // Takes an answer from `address`; true when the list changed (a new host, or one whose state
  // changed). A new host beyond the bounds is not taken.
  bool Heard(const std::string& address, const DiscoveryAnswer& answer, std::uint64_t round,
             bool direct, Clock::time_point now);
  // Drops hosts not heard since kForgetAfter; true when any went.
  bool Forget(Clock::time_point now);
  // Every host heard, each of its own address (the ones to keep asking).
  const std::vector<Host>& Hosts() const { return hosts_; }
  // The rows to show at `now`: Hosts() with each program of two families once, at most
  // kMaxRows, in the same order. An IPv6 host with an instance id and no IPv4 one of its
  // program waits until heard for `twinWait` (the time its IPv4 answer, asked at the same time,
  // may take): a program of both families is first shown where it stays.
  std::vector<Host> Shown(Clock::time_point now, Clock::duration twinWait = {}) const;
  // Whether a host waits so at `now`.
  bool Waiting(Clock::time_point now, Clock::duration twinWait) const;
  bool Listed(const std::string& address, std::uint16_t port, std::string_view name) const;

 private:
  // Which hosts Shown leaves out.
  std::vector<bool> Hidden(Clock::time_point now, Clock::duration twinWait) const;
  std::vector<Host> hosts_;
};

// A host's name as a list row shows it: invisible format characters (zero-width spaces and
// joiners, direction marks, embeddings, overrides and isolates, the byte-order mark, soft
// hyphens, tags) and line or paragraph separators removed, so that a name cannot pass for
// another nor turn the row around; "Kivo" when nothing is left. UTF-8 in, UTF-8 out.
std::string ShownHostName(std::string_view name);
// The list row: "NAME - ADDRESS", " (in a match)" after it for a busy host. The name is shown as
// ShownHostName gives it, inside a first-strong isolate (U+2068 .. U+2069): a right-to-left
// name reads right to left within its place and the row still reads name, dash, address. The
// row's words come from `book` (English without one).
std::string HostRowText(std::string_view name, std::string_view addressText, bool busy,
                        Phrasebook book = nullptr);

// Lines of a report that a flood could multiply: at most kBurst at once and one more each
// kRefillEvery after; those held back are counted, for one summary line at most each
// kSummaryEvery.
class ReportBudget {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kBurst = 20;
  static constexpr std::chrono::milliseconds kRefillEvery{1000};
  static constexpr std::chrono::seconds kSummaryEvery{5};

  // Whether one more line may be written now; when not, it is counted as held back.
  bool Allow(Clock::time_point now);
  // The number of lines held back to summarise now (and forgets them), or 0 when there are
  // none or the last summary was too recent.
  int Summary(Clock::time_point now);

 private:
  TokenBucket lines_{kBurst, kRefillEvery};
  Clock::time_point summarised_{};
  bool summarisedOnce_ = false;
  int held_ = 0;
};

// The last addresses connected to, most recent first, at most kMaxRecent, each once.
class RecentAddresses {
 public:
  static constexpr std::size_t kMaxRecent = 5;
  static constexpr std::size_t kMaxLength = 255;

  // Puts `address` first (moving it up when it is there already). Empty or overlong addresses,
  // and ones holding control characters or spaces, are not kept.
  void Connected(std::string_view address);
  // For loading: appends `address` after the ones there, when it passes the same checks, is
  // new and there is room; false when it was passed over.
  bool Add(std::string_view address);
  const std::deque<std::string>& Addresses() const { return list_; }
  static bool Acceptable(std::string_view address);

  // One stored entry as read: its name, and its text, or nullopt when it holds no text.
  struct Stored {
    std::string name;
    std::optional<std::string> text;
  };
  // What loading passed over: the entries of no use (no text, or no address as `usable`
  // judges it), by name, and the repeats of an entry already taken.
  struct Loaded {
    std::vector<std::string> unusable;
    std::vector<std::string> repeated;
    bool Clean() const { return unusable.empty() && repeated.empty(); }
  };
  // Replaces the list by the stored entries in order, empty texts skipped (an unused place).
  Loaded Load(const std::vector<Stored>& stored,
              const std::function<bool(std::string_view)>& usable);
  // The one line that tells what `loaded` passed over, or "" when nothing was.
  static std::string LoadReport(const Loaded& loaded);

 private:
  std::deque<std::string> list_;
};

}  // namespace kivo
