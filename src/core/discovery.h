// Finding hosts on the local network: the two datagrams, read strictly, and what the host and
// the launcher keep of them, each with a bound that no sender can push past.
//
// UDP port 28023 (kDiscoveryPort), the same for every Kivo whatever TCP port it listens on.
// A client sends the query by IPv4 broadcast, and to the IPv6 link-local group ff02::4b:6976
// (kDiscoveryGroup6) on networks that IPv4 broadcast does not reach; a listening host answers
// to the query's sender alone. Integers are
// little-endian, like the match's packets.
//
//   query  (exactly 64 bytes)
//   offset  width  field
//   0       4      "KVQ1" (4b 56 51 31)
//   4       4      nonce: any value; the answer carries it back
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
// The host's address is not in the answer: the client takes the address the answer came from,
// so no datagram can send a client to a third machine. Anything else (another size, other
// magic, non-zero padding, flags or reserved bits, a port of 0, a name of the wrong length,
// invalid UTF-8, a control character) is not a Kivo datagram and is dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

constexpr std::uint16_t kDiscoveryPort = 28023;
constexpr char kDiscoveryGroup6[] = "ff02::4b:6976";
constexpr std::size_t kQueryBytes = 64;
constexpr std::size_t kAnswerHeaderBytes = 13;
constexpr std::size_t kMaxNameBytes = 48;
// What a datagram read from the discovery port may be at most; longer ones are cut by the
// socket read and then fail the size check.
constexpr std::size_t kLargestDiscoveryDatagram = 512;

struct DiscoveryAnswer {
  std::uint32_t nonce = 0;
  std::uint16_t port = 0;
  bool busy = false;
  std::string name;  // UTF-8, 1..kMaxNameBytes bytes, no control characters
};

std::string DiscoveryQuery(std::uint32_t nonce);
// The query's nonce, or nullopt when `datagram` is not a query.
std::optional<std::uint32_t> ReadDiscoveryQuery(std::string_view datagram);

// The answer's bytes. The name is made fit first (see FitHostName); an empty name gives "Kivo".
std::string DiscoveryAnswerBytes(const DiscoveryAnswer& answer);
std::optional<DiscoveryAnswer> ReadDiscoveryAnswer(std::string_view datagram);

// A name fit to send: control characters dropped, invalid UTF-8 dropped, cut at a character
// boundary to kMaxNameBytes bytes; "Kivo" when nothing is left.
std::string FitHostName(std::string_view name);

// Whether the host may answer another query now: at most kPerSender answers a second to one
// sender and kTotal a second to all of them together, whatever the queries' sources say. A
// flood from forged sources costs at most kTotal answers a second, each no larger than the
// query that asked for it.
class AnswerBudget {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kPerSender = 4;
  static constexpr int kTotal = 32;
  static constexpr std::size_t kSendersKept = 256;

  bool Allow(const std::string& sender, Clock::time_point now);

 private:
  struct Window {
    Clock::time_point start{};
    int count = 0;
  };
  static void Refresh(Window& w, Clock::time_point now);
  Window total_;
  std::map<std::string, Window> senders_;
};

// The hosts a client has heard, newest answer kept per address and port, at most kMaxHosts of
// them; a host that has not answered for kForgetAfter is dropped. Ordered by name, then
// address, for a list that does not jump about.
class LanHosts {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxHosts = 32;
  static constexpr std::chrono::seconds kForgetAfter{10};

  struct Host {
    std::string address;  // as the answer's source gave it, IPv6 without brackets
    std::uint16_t port = 0;
    std::string name;
    bool busy = false;
    Clock::time_point seen{};
  };

  // Takes an answer from `address`; true when the list changed (a new host, or one whose name
  // or state changed). A new host beyond kMaxHosts is not taken.
  bool Heard(const std::string& address, const DiscoveryAnswer& answer, Clock::time_point now);
  // Drops hosts not heard since kForgetAfter; true when any went.
  bool Forget(Clock::time_point now);
  const std::vector<Host>& Hosts() const { return hosts_; }

 private:
  std::vector<Host> hosts_;
};

// What the launcher's box takes for a host: "192.0.2.5:2323", "[2001:db8::5]:23", "name:port";
// the port is left out when it is `defaultPort`.
std::string HostAddressText(const std::string& address, std::uint16_t port,
                            std::uint16_t defaultPort);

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

 private:
  std::deque<std::string> list_;
};

}  // namespace kivo
