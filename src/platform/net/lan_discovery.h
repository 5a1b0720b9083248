// Finding hosts on the local network over Qt's UDP sockets (the datagrams and their bounds are
// in discovery.h): the host's answering side and the launcher's asking side. Both live on the
// window's thread and never block it.
//
// Only machines of this machine's own networks count, both ways: a sender whose address is on
// a subnet of the interface the datagram came in on, a link-local address on an interface with
// one, or this machine itself. Everything else is dropped unread. Each read event takes at most
// kDatagramsPerTurn datagrams, each cut at kLargestDiscoveryDatagram bytes, before the event loop
// runs again, so a flood cannot hold up the game's ticks.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "discovery.h"

namespace kivo {

constexpr int kDatagramsPerTurn = 64;

// The UDP port of the discovery exchange: kDiscoveryPort, or KIVO_DISCOVERY_PORT for tests that
// run programs side by side on one machine; 0 there turns finding hosts off altogether (the
// tests of other things, which must send nothing beyond loopback).
std::uint16_t DiscoveryPort();

// This machine's networks, looked up at most once a second.
class OwnNetworks {
 public:
  // Whether `sender` is a machine that may talk to this one here, the datagram having come in
  // on interface `interfaceIndex` (0: not known): this machine itself, or a machine on one of
  // that interface's subnets. A link-local sender (169.254.0.0/16, fe80::/10) counts only on an
  // interface with a link-local address of its own family: such an address means nothing past
  // the link, and a router's other side is not the link. Never a broadcast, multicast or
  // unspecified address, nor a subnet's broadcast address.
  bool Contains(const QHostAddress& sender, int interfaceIndex = 0);
  // Whether `address` is one of this machine's own.
  bool Mine(const QHostAddress& address);
  // Whether `address` is a broadcast or multicast address here (a query sent to many).
  bool ToMany(const QHostAddress& address);

 private:
  struct Entry {
    int interfaceIndex = 0;
    QNetworkAddressEntry entry;
  };
  void Refresh();
  std::vector<Entry> entries_;
  QElapsedTimer age_;
};

// Which families took the discovery port, and for each that did not, why (the socket's words):
// a host bound on one family alone says so, since launchers of the other do not find it.
struct BindOutcome {
  bool v4 = false, v6 = false;
  QString v4Error, v6Error;
};

// Answers queries while started. The answer is what Describe gives at that moment (the nonce is
// filled in here, and the instance id when the query asks for it: launchers of before read the
// older layout alone), sent to the query's sender alone, when AnswerQueue lets it: a query sent to
// many (broadcast, multicast) waits a random kLeastDelay..kMostDelay first, so that the hosts of
// a network do not all answer at once and a flood's queries meet in the queue, where each
// sender gets its share.
class LanResponder : public QObject {
  Q_OBJECT
 public:
  static constexpr int kLeastDelayMs = 10;
  static constexpr int kMostDelayMs = 120;

  explicit LanResponder(std::uint16_t udpPort, QObject* parent = nullptr);
  ~LanResponder() override;

  std::function<DiscoveryAnswer()> Describe;
  // Binds IPv4 (broadcasts) and IPv6 (the link-local group on every interface that can
  // multicast); false when neither could bind. Started twice, it binds afresh (and joins the
  // group on interfaces that came up since). Bound() says which family took the port.
  bool Start();
  void Stop();
  bool Active() const { return !sockets_.empty(); }
  const BindOutcome& Bound() const { return bound_; }
  // Answers sent since the start of the program, and queries dropped (not from this network,
  // over the budget, or not a query).
  int Answers() const { return answers_; }
  int Dropped() const { return dropped_; }
  // This responder's instance id, drawn when it is made: one per program run, 1..kMaxInstance.
  std::uint32_t Instance() const { return instance_; }

 private:
  struct Reply {
    QUdpSocket* socket = nullptr;
    QHostAddress to;
    quint16 port = 0;
  };
  void Read(QUdpSocket* socket);
  void AnswerDue();
  void ArmTimer();

  std::uint16_t port_;
  std::vector<std::unique_ptr<QUdpSocket>> sockets_;
  AnswerQueue queue_;
  std::map<std::uint64_t, Reply> replies_;  // by the tag of each query that waits
  std::uint64_t nextTag_ = 0;
  QTimer* timer_ = nullptr;
  OwnNetworks networks_;
  BindOutcome bound_;
  std::uint32_t instance_ = 0;
  int answers_ = 0;
  int dropped_ = 0;
};

// Sends queries and keeps the hosts that answer them, over each family it could bind: IPv4
// broadcast and the IPv6 group, so that a host bound on one family alone is found as well, and
// a host answering both is one row (LanHosts::Shown). A host is listed from direct answers
// alone: an answer to a broadcast or multicast query only makes its sender worth asking, and
// the browser then asks that address alone (the first kProbesAtOnce new addresses of a round at
// once, the others heard within kCandidatesWaitMs together in a random order, at most
// kProbesPerRound a round, none again within kProbeQuietFor: a flood of forged sources spends
// its addresses' questions and then gets none); once an address answered that, its broadcast
// answers count too, for programs beside the one that answers direct queries there. Every listed
// address is asked directly each round. An answer counts only when its nonce is that of a query
// this browser sent from the socket it came in on within kQueryLife, and, for a direct query, it
// comes from the address asked. An answer from one of this machine's own addresses is listed
// at the loopback address, where the same program answers too: one row, and one that works.
// An answer without an instance id (a Kivo of before) to the IPv6 group asked on an interface
// that IPv4 broadcast reached too is passed over: that host answers both from two addresses,
// and cannot be told to be one program.
class LanBrowser : public QObject {
  Q_OBJECT
 public:
  static constexpr int kProbesAtOnce = 8;
  static constexpr int kProbesPerRound = 128;
  static constexpr int kCandidatesWaitMs = 200;
  static constexpr std::size_t kCandidatesKept = 256;
  static constexpr std::chrono::seconds kProbeQuietFor{30};
  static constexpr std::chrono::seconds kConfirmedFor{30};
  static constexpr std::chrono::seconds kQueryLife{6};
  static constexpr std::size_t kQueriesKept = 512;
  static constexpr std::chrono::milliseconds kTwinWait{1000};

  explicit LanBrowser(std::uint16_t udpPort, QObject* parent = nullptr);
  ~LanBrowser() override;

  // Sends one query to every network of this machine: IPv4 broadcast on each interface that
  // has an IPv4 broadcast address (and to this machine itself), the IPv6 group on each one
  // that can multicast and has an IPv6 address, and one to each address heard. Also forgets
  // hosts that no longer answer.
  void Query();
  const LanHosts& Hosts() const { return hosts_; }
  // The rows to show now (LanHosts::Shown): while IPv4 broadcasts go out, an IPv6 host waits
  // kTwinWait for its program's IPv4 answer; Changed follows when it shows.
  std::vector<LanHosts::Host> Shown() const;
  int Sent() const { return sent_; }
  // Asks this machine alone (tests, which send nothing beyond loopback).
  bool LoopbackOnly = false;

 signals:
  // The list of hosts changed.
  void Changed();

 private:
  using Clock = std::chrono::steady_clock;
  struct SentQuery {
    std::uint32_t nonce = 0;
    QUdpSocket* socket = nullptr;
    QHostAddress to;  // the address asked, for a direct query
    bool direct = false;
    // Sent to the IPv6 group on an interface that an IPv4 broadcast of the round reached.
    bool besideBroadcast = false;
    std::uint64_t round = 0;
    Clock::time_point at{};
  };
  void Read(QUdpSocket* socket);
  bool Open();
  void Send(QUdpSocket* socket, const QHostAddress& to, bool direct, bool besideBroadcast = false);
  // A source worth asking directly, at `at` as listed and `to` as asked.
  void Candidate(const std::string& at, const QHostAddress& to);
  void Probe(const std::string& at, const QHostAddress& to);
  void ProbeCandidates();
  // The address a host at `sender` is listed at.
  std::string ListedAt(const QHostAddress& sender);

  std::uint16_t port_;
  // Broadcast and multicast queries go from v4_ and v6_, which every machine there sees; direct
  // ones from sockets of their own, whose ports a device elsewhere does not see, so that it
  // cannot use up their share at a host by forging queries in their name.
  QUdpSocket* DirectSocket(const QHostAddress& to) const;
  std::unique_ptr<QUdpSocket> v4_, v6_, direct4_, direct6_;
  std::deque<SentQuery> queries_;
  std::uint64_t round_ = 0;
  int probesThisRound_ = 0;
  std::vector<std::pair<std::string, QHostAddress>> candidates_;
  QTimer* probeTimer_;
  QTimer* twinTimer_;
  bool broadcastSent_ = false;  // in the last round
  Clock::duration TwinWait() const;
  std::map<std::string, Clock::time_point> probed_, confirmed_;
  LanHosts hosts_;
  OwnNetworks networks_;
  int sent_ = 0;
};

// Lines for standard error written by a thread of their own, so that a slow reader (a full
// pipe, a journal that stalls) never holds the thread that posts them. At most kQueued lines
// wait; lines posted beyond that are counted and said as one line once there is room. Ending,
// it waits at most kEndWaitMs for the writer; a writer still stuck in a write then is left to
// the program's end.
class ReportLines {
 public:
  static constexpr std::size_t kQueued = 64;
  static constexpr int kEndWaitMs = 200;
  ReportLines();
  ~ReportLines();
  ReportLines(const ReportLines&) = delete;
  ReportLines& operator=(const ReportLines&) = delete;
  // Queues `line` (without its newline); never waits.
  void Post(std::string line);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace kivo
