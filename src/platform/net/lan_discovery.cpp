/*
 * Finds hosts on the local networks by UDP query and answer, and writes report lines from a
 * background thread. LanResponder checks and queues each query as it arrives, then answers when
 * its delay is over. LanBrowser sends a round of queries and matches answers to them by nonce; an
 * answer to a broadcast or group query from an address not yet confirmed leads at most to a direct
 * question, and the reply to that confirms the address. Both sides use OwnNetworks to pass over
 * senders outside the attached networks. The sockets and timers work in turns of the event loop,
 * with bounded work in each read.
 */
#include "lan_discovery.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace kivo {

namespace {

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QHostAddress Plain(const QHostAddress& address) {
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  return mapped && address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress(v4) : address;
}

bool Usable(const QNetworkInterface& i) {
  return i.flags().testFlag(QNetworkInterface::IsUp) &&
         i.flags().testFlag(QNetworkInterface::IsRunning);
}

// The next datagram, cut at kLargestDiscoveryDatagram bytes; invalid when none is waiting.
// The first read of a turn (`n` 0) is made even when none seems to wait: a read event can
// announce a datagram that the turn before already took, and Qt reports nothing more on a UDP
// socket until a read follows each readyRead. Skipping that read left a launcher deaf to every
// later answer (seen on a LAN of namespaces); the empty read just fails.
QNetworkDatagram TakeDatagram(QUdpSocket& socket, int n) {
  if (n > 0 && !socket.hasPendingDatagrams()) return {};
  return socket.receiveDatagram(static_cast<qint64>(kLargestDiscoveryDatagram));
}

}  // namespace

std::uint16_t DiscoveryPort() {
  bool ok = false;
  // An unset variable, text that is no number and 65536 all give the default. 0 is let through:
  // the responder's Start and the browser's Query do no discovery on port 0.
  const uint given = qEnvironmentVariable("KIVO_DISCOVERY_PORT").toUInt(&ok);
  return ok && given <= 65535 ? static_cast<std::uint16_t>(given) : kDiscoveryPort;
}

void OwnNetworks::Refresh() {
  // The checks below run for each datagram, so the list of interfaces is reused for a second; a
  // changed address may be noticed that much later.
  if (age_.isValid() && age_.elapsed() <= 1000) return;
  entries_.clear();
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    if (!Usable(i)) continue;
    for (const QNetworkAddressEntry& e : i.addressEntries()) entries_.push_back({i.index(), e});
  }
  age_.start();
}

bool OwnNetworks::Mine(const QHostAddress& address) {
  const QHostAddress plain = Plain(address);
  if (plain.isLoopback()) return true;
  Refresh();
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.entry.ip().isEqual(plain, QHostAddress::TolerantConversion);
  });
}

// Whether a query went to many machines at once, which decides if its answer is delayed. An
// unknown destination counts as many, so the delay is kept in doubt.
bool OwnNetworks::ToMany(const QHostAddress& address) {
  const QHostAddress plain = Plain(address);
  if (plain.isNull() || plain.isMulticast() || plain.isBroadcast()) return true;
  Refresh();
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.entry.broadcast() == plain; });
}

bool OwnNetworks::Contains(const QHostAddress& sender, int interfaceIndex) {
  const QHostAddress plain = Plain(sender);
  if (plain.isNull() || plain.isMulticast() || plain.isBroadcast() ||
      plain == QHostAddress(QHostAddress::AnyIPv4) ||
      plain == QHostAddress(QHostAddress::AnyIPv6)) {
    return false;
  }
  if (plain.isLoopback()) return true;
  Refresh();
  const bool v4 = plain.protocol() == QAbstractSocket::IPv4Protocol;
  const bool linkLocal = plain.isLinkLocal();
  for (const Entry& e : entries_) {
    if (interfaceIndex != 0 && e.interfaceIndex != interfaceIndex) continue;
    const QHostAddress& ip = e.entry.ip();
    if ((ip.protocol() == QAbstractSocket::IPv4Protocol) != v4) continue;
    // A network's broadcast address lies inside its subnet but cannot be a sender, so it is
    // refused before the subnet test.
    if (v4 && e.entry.broadcast() == plain) return false;
    // Link-local addresses have meaning on their own link alone, so having one on the interface is
    // enough and the prefix is not compared.
    if (linkLocal) {
      if (ip.isLinkLocal()) return true;
    } else if (e.entry.prefixLength() > 0 && plain.isInSubnet(ip, e.entry.prefixLength())) {
      // A prefix length of 0 would match every address, and a negative one means that none is
      // known; both are passed over.
      return true;
    }
  }
  return false;
}

// The instance id is drawn again while it is 0, because 0 in an answer means that no id is given.
LanResponder::LanResponder(std::uint16_t udpPort, QObject* parent)
    : QObject(parent), port_(udpPort), timer_(new QTimer(this)) {
  while (instance_ == 0) instance_ = QRandomGenerator::system()->generate() & kMaxInstance;
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &LanResponder::AnswerDue);
}

LanResponder::~LanResponder() = default;

// Binds each family by itself, so that one can serve when the other fails; bound_ keeps the error
// text of the one that did. It may be called again, as it first drops everything from an earlier
// start.
bool LanResponder::Start() {
  Stop();
  bound_ = {};
  if (port_ == 0) return false;
  // Shared: several programs on one machine (tests, two players) can each answer; a broadcast
  // or multicast query reaches all of them.
  const auto mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
  auto v4 = std::make_unique<QUdpSocket>();
  if (v4->bind(QHostAddress::AnyIPv4, port_, mode)) {
    bound_.v4 = true;
    sockets_.push_back(std::move(v4));
  } else {
    bound_.v4Error = v4->errorString();
  }
  auto v6 = std::make_unique<QUdpSocket>();
  if (v6->bind(QHostAddress::AnyIPv6, port_, mode)) {
    bound_.v6 = true;
    const QHostAddress group(QString::fromLatin1(kDiscoveryGroup6));
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
      // Group membership belongs to an interface, so the group is joined on each one that is up
      // now.
      if (Usable(i) && i.flags().testFlag(QNetworkInterface::CanMulticast)) {
        v6->joinMulticastGroup(group, i);
      }
    }
    sockets_.push_back(std::move(v6));
  } else {
    bound_.v6Error = v6->errorString();
  }
  for (const auto& s : sockets_) {
    QUdpSocket* socket = s.get();
    connect(socket, &QUdpSocket::readyRead, this, [this, socket] { Read(socket); });
  }
  return Active();
}

// replies_ holds plain pointers to the sockets, so it is emptied along with them.
void LanResponder::Stop() {
  timer_->stop();
  replies_.clear();
  queue_ = AnswerQueue();
  sockets_.clear();
}

void LanResponder::Read(QUdpSocket* socket) {
  const auto now = AnswerQueue::Clock::now();
  for (int n = 0; n < kDatagramsPerTurn; ++n) {
    const QNetworkDatagram d = TakeDatagram(*socket, n);
    if (!d.isValid()) break;
    const auto nonce = ReadDiscoveryQuery(View(d.data()));
    const QHostAddress from = Plain(d.senderAddress());
    if (!nonce || d.senderPort() <= 0 ||
        !networks_.Contains(from, static_cast<int>(d.interfaceIndex()))) {
      ++dropped_;
      continue;
    }
    const bool toMany = networks_.ToMany(d.destinationAddress());
    // Hosts that hear the same broadcast spread their answers over a random delay instead of
    // sending together; a query to this machine alone is answered without delay. bounded() leaves
    // out its upper end, hence the + 1.
    const auto delay = std::chrono::milliseconds(
        toMany ? QRandomGenerator::global()->bounded(kLeastDelayMs, kMostDelayMs + 1) : 0);
    // The tag links the queue's entry to its reply address. It goes up even when the queue
    // refuses, so no tag is used twice.
    if (!queue_.Offer(from.toString().toStdString(), static_cast<std::uint16_t>(d.senderPort()),
                      *nonce, now, delay, ++nextTag_)) {
      ++dropped_;
      continue;
    }
    replies_[nextTag_] = {socket, d.senderAddress(), static_cast<quint16>(d.senderPort())};
    // Those the queue let go unanswered: no more than it can hold.
    while (replies_.size() > AnswerQueue::kPendingMost) replies_.erase(replies_.begin());
  }
  ArmTimer();
  if (!socket->hasPendingDatagrams()) return;
  // More wait: the rest in a later turn of the event loop, after the ticks due.
  const QPointer<QUdpSocket> alive = socket;
  // Stop may destroy the socket before that turn comes; the QPointer is null then.
  QTimer::singleShot(0, this, [this, alive] {
    if (alive) Read(alive);
  });
}

void LanResponder::ArmTimer() {
  const auto now = AnswerQueue::Clock::now();
  const auto next = queue_.NextDue(now);
  if (!next) {
    // With nothing left in the queue, no tag can come back to claim these.
    replies_.clear();
    timer_->stop();
    return;
  }
  // Rounded up: 0.3 ms cut to 0 would fire the timer before the answer is due, again and again
  // until it was. A time already past counts as no wait.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
      std::max(*next - now, AnswerQueue::Clock::duration{}));
  // A timer that fires earlier is left alone, since AnswerDue arms it again for what remains.
  if (!timer_->isActive() || timer_->remainingTime() > wait.count()) {
    timer_->start(static_cast<int>(wait.count()));
  }
}

void LanResponder::AnswerDue() {
  for (const AnswerQueue::Due& due : queue_.Take(AnswerQueue::Clock::now())) {
    const auto reply = replies_.find(due.tag);
    if (reply == replies_.end()) continue;
    // Copied, because the erase ends the entry's life.
    const Reply r = reply->second;
    replies_.erase(reply);
    const bool alive = std::any_of(sockets_.begin(), sockets_.end(),
                                   [&](const auto& s) { return s.get() == r.socket; });
    if (!alive || !Describe) continue;
    // Asked for at sending time, so the answer tells the state after the delay and not that at the
    // query's arrival.
    DiscoveryAnswer answer = Describe();
    answer.nonce = due.nonce;
    // The nonce itself shows whether the asker wants the id; LanBrowser::Send makes its nonces
    // with InstanceNonce.
    answer.instance = AsksForInstance(due.nonce) ? instance_ : 0;
    const std::string bytes = DiscoveryAnswerBytes(answer);
    if (r.socket->writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()), r.to, r.port) >
        0) {
      ++answers_;
    }
  }
  ArmTimer();
}

LanBrowser::LanBrowser(std::uint16_t udpPort, QObject* parent)
    : QObject(parent), port_(udpPort), probeTimer_(new QTimer(this)), twinTimer_(new QTimer(this)) {
  probeTimer_->setSingleShot(true);
  connect(probeTimer_, &QTimer::timeout, this, &LanBrowser::ProbeCandidates);
  twinTimer_->setSingleShot(true);
  // What Shown returns depends on the clock, so it can change with no new answer. While hosts
  // still wait, this repeats every quarter of kTwinWait.
  connect(twinTimer_, &QTimer::timeout, this, [this] {
    emit Changed();
    if (hosts_.Waiting(Clock::now(), TwinWait())) twinTimer_->start(kTwinWait / 4);
  });
}

// Hosts are held back only if the last round over the networks had an IPv4 broadcast to send;
// otherwise the wait is zero.
LanBrowser::Clock::duration LanBrowser::TwinWait() const {
  return broadcastSent_ ? Clock::duration(kTwinWait) : Clock::duration::zero();
}

std::vector<LanHosts::Host> LanBrowser::Shown() const {
  return hosts_.Shown(Clock::now(), TwinWait());
}

LanBrowser::~LanBrowser() = default;

// Broadcast and group queries have their own sockets, apart from the questions to single
// addresses, so a burst of answers to the former does not fill the receive buffer of the latter. A
// family that cannot be bound stays null, which Send passes over; if both v4_ and v6_ fail, the
// next Query tries again.
bool LanBrowser::Open() {
  if (v4_ || v6_) return true;
  const auto bound = [](const QHostAddress& any) {
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(any, 0)) socket.reset();
    return socket;
  };
  v4_ = bound(QHostAddress(QHostAddress::AnyIPv4));
  direct4_ = bound(QHostAddress(QHostAddress::AnyIPv4));
  v6_ = bound(QHostAddress(QHostAddress::AnyIPv6));
  direct6_ = bound(QHostAddress(QHostAddress::AnyIPv6));
  for (QUdpSocket* socket : {v4_.get(), v6_.get(), direct4_.get(), direct6_.get()}) {
    if (socket != nullptr) {
      connect(socket, &QUdpSocket::readyRead, this, [this, socket] { Read(socket); });
    }
  }
  return v4_ || v6_;
}

QUdpSocket* LanBrowser::DirectSocket(const QHostAddress& to) const {
  return to.protocol() == QAbstractSocket::IPv4Protocol ? direct4_.get() : direct6_.get();
}

void LanBrowser::Send(QUdpSocket* socket, const QHostAddress& to, bool direct,
                      bool besideBroadcast) {
  if (socket == nullptr) return;
  // Each datagram has its own nonce, so an answer can be traced to one query, its socket and the
  // address asked.
  const std::uint32_t nonce = InstanceNonce(QRandomGenerator::global()->generate());
  const QByteArray query = QByteArray::fromStdString(DiscoveryQuery(nonce));
  if (socket->writeDatagram(query, to, port_) != query.size()) return;
  ++sent_;
  // The oldest goes first; an answer to it is then passed over as unknown.
  if (queries_.size() >= kQueriesKept) queries_.pop_front();
  queries_.push_back({nonce, socket, to, direct, besideBroadcast, round_, Clock::now()});
}

std::string LanBrowser::ListedAt(const QHostAddress& sender) {
  const QHostAddress plain = Plain(sender);
  if (networks_.Mine(plain)) {
    return plain.protocol() == QAbstractSocket::IPv4Protocol ? "127.0.0.1" : "::1";
  }
  return plain.toString().toStdString();
}

// Runs one round: old entries go first, then this machine is asked, then the hosts already known,
// then every network. A new round also resets the probe count and drops candidates still waiting
// from the one before.
void LanBrowser::Query() {
  const auto now = Clock::now();
  if (hosts_.Forget(now)) emit Changed();
  if (port_ == 0 || !Open()) return;
  ++round_;
  probesThisRound_ = 0;
  candidates_.clear();
  // An address that never replied may be probed again after this time, and a confirmed one must
  // prove itself anew once its time is over.
  std::erase_if(probed_, [&](const auto& p) { return now - p.second >= kProbeQuietFor; });
  std::erase_if(confirmed_, [&](const auto& c) { return now - c.second >= kConfirmedFor; });
  // This machine itself: a host started beside the launcher.
  Send(direct4_.get(), QHostAddress(QHostAddress::LocalHost), true);
  if (LoopbackOnly) return;
  // Each host heard, asked alone: what keeps its row (and the other address of a program
  // listed once).
  std::vector<std::string> asked{"127.0.0.1"};
  for (const LanHosts::Host& h : hosts_.Hosts()) {
    if (std::find(asked.begin(), asked.end(), h.address) != asked.end()) continue;
    asked.push_back(h.address);
    const QHostAddress to(QString::fromStdString(h.address));
    Send(DirectSocket(to), to, true);
  }
  const QHostAddress group(QString::fromLatin1(kDiscoveryGroup6));
  broadcastSent_ = false;
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    if (!Usable(i) || i.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
    bool hasIPv6 = false, broadcast = false;
    for (const QNetworkAddressEntry& e : i.addressEntries()) {
      if (v4_ && e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.broadcast().isNull()) {
        Send(v4_.get(), e.broadcast(), false);
        broadcast = broadcastSent_ = true;
      }
      hasIPv6 = hasIPv6 || e.ip().protocol() == QAbstractSocket::IPv6Protocol;
    }
    // The IPv6 group too, where IPv4 reaches: a host that could bind IPv6 alone answers there
    // only, and one of both families is one row by its instance id.
    if (v6_ && hasIPv6 && i.flags().testFlag(QNetworkInterface::CanMulticast)) {
      // Set again for each interface, as the socket sends group datagrams through one at a time.
      v6_->setMulticastInterface(i);
      QHostAddress scoped = group;
      scoped.setScopeId(i.name());
      Send(v6_.get(), scoped, false, broadcast);
    }
  }
}

void LanBrowser::Read(QUdpSocket* socket) {
  bool changed = false;
  const auto now = Clock::now();
  for (int n = 0; n < kDatagramsPerTurn; ++n) {
    const QNetworkDatagram d = TakeDatagram(*socket, n);
    if (!d.isValid()) break;
    const auto answer = ReadDiscoveryAnswer(View(d.data()));
    if (!answer || !networks_.Contains(d.senderAddress(), static_cast<int>(d.interfaceIndex()))) {
      continue;
    }
    // The answer must carry the nonce of a recent query and arrive at the socket that sent it.
    const auto query = std::find_if(queries_.begin(), queries_.end(), [&](const SentQuery& q) {
      return q.nonce == answer->nonce && q.socket == socket && now - q.at < kQueryLife;
    });
    if (query == queries_.end()) continue;
    const QHostAddress from = Plain(d.senderAddress());
    const std::string at = ListedAt(from);
    if (query->direct) {
      // From the address asked; this machine's own answers to 127.0.0.1 may come from any of
      // its addresses.
      const QHostAddress asked = Plain(query->to);
      if (!asked.isEqual(from, QHostAddress::TolerantConversion) &&
          !(asked.isLoopback() && networks_.Mine(from))) {
        continue;
      }
      // Only a reply to a direct question confirms an address: it shows that something there
      // received the nonce.
      confirmed_[at] = now;
      // Heard comes before the || so that it runs even when changed is already true; the other way
      // round, later answers in the turn would be skipped.
      changed = hosts_.Heard(at, *answer, query->round, true, now) || changed;
      continue;
    }
    // A host of before that answers both families, from two addresses, cannot be told to be
    // one program: it is listed where IPv4 reaches it.
    if (query->besideBroadcast && answer->instance == 0) continue;
    // A confirmed address is taken at its word, an unknown one becomes a candidate, and one probed
    // lately is passed over until it replies to the probe.
    if (confirmed_.count(at) != 0) {
      changed = hosts_.Heard(at, *answer, query->round, false, now) || changed;
    } else if (probed_.count(at) == 0) {
      Candidate(at, at == "127.0.0.1" || at == "::1" ? QHostAddress(QString::fromStdString(at))
                                                     : d.senderAddress());
    }
  }
  if (changed) emit Changed();
  if (changed && !twinTimer_->isActive() && hosts_.Waiting(now, TwinWait())) {
    twinTimer_->start(kTwinWait);
  }
  if (socket->hasPendingDatagrams()) {
    const QPointer<QUdpSocket> alive = socket;
    QTimer::singleShot(0, this, [this, alive] {
      if (alive) Read(alive);
    });
  }
}

void LanBrowser::Candidate(const std::string& at, const QHostAddress& to) {
  // The first few at once, as a quiet network has; the rest of a round's together, in a random
  // order, so that the answers a flood sends first do not take every question.
  if (probesThisRound_ < kProbesAtOnce) {
    Probe(at, to);
    return;
  }
  // A host left out here can come up again when it answers the next round.
  if (candidates_.size() >= kCandidatesKept ||
      std::any_of(candidates_.begin(), candidates_.end(),
                  [&](const auto& c) { return c.first == at; })) {
    return;
  }
  candidates_.emplace_back(at, to);
  // The first candidate starts the wait and later ones join its batch without making it longer.
  if (!probeTimer_->isActive()) probeTimer_->start(kCandidatesWaitMs);
}

// Limits the questions that answers can cause, both in a round and in addresses remembered;
// probed_ shrinks only in Query. The address is marked before the send, so a failed send also
// keeps it quiet for a while.
void LanBrowser::Probe(const std::string& at, const QHostAddress& to) {
  if (probesThisRound_ >= kProbesPerRound || probed_.size() >= kCandidatesKept * 4) return;
  ++probesThisRound_;
  probed_[at] = Clock::now();
  Send(DirectSocket(to), to, true);
}

void LanBrowser::ProbeCandidates() {
  std::vector<std::pair<std::string, QHostAddress>> batch;
  batch.swap(candidates_);
  // A shuffle from the end: with three entries, the last swaps with one of all three, then the
  // second with one of the first two. Probe stops at the round's limit, so chance decides which
  // are asked.
  for (std::size_t i = batch.size(); i > 1; --i) {
    std::swap(batch[i - 1], batch[QRandomGenerator::global()->bounded(static_cast<quint32>(i))]);
  }
  for (const auto& [at, to] : batch) {
    if (probed_.count(at) == 0) Probe(at, to);
  }
}

// Shared by the ReportLines object and its thread, each with its own shared_ptr, so the thread can
// outlive the object. The mutex guards all the other fields.
struct ReportLines::State {
  std::mutex mutex;
  std::condition_variable wake, done;
  std::deque<std::string> lines;
  std::size_t lost = 0;
  bool ending = false, ended = false;
};

ReportLines::ReportLines() : state_(std::make_shared<State>()) {
  std::thread([state = state_] {
    std::unique_lock lock(state->mutex);
    for (;;) {
      state->wake.wait(lock,
                       [&] { return state->ending || !state->lines.empty() || state->lost > 0; });
      // Tested after the wait and not by ending alone, so lines posted before the end are still
      // written.
      if (state->lines.empty() && state->lost == 0) break;
      std::string text;
      while (!state->lines.empty()) {
        text += state->lines.front();
        text += '\n';
        state->lines.pop_front();
      }
      if (state->lost > 0) {
        text += "kivo: ";
        text += std::to_string(std::exchange(state->lost, 0));
        text += " more lines not written: standard error is slow\n";
      }
      // The write may block for long; with the lock released, Post does not wait for it.
      lock.unlock();
      std::fwrite(text.data(), 1, text.size(), stderr);
      std::fflush(stderr);
      lock.lock();
    }
    state->ended = true;
    state->done.notify_all();
  }).detach();
}

// Gives the thread a limited time to write what is queued, so that a stuck standard error cannot
// hold up the program's end. wait_for releases the mutex, which the thread needs to finish.
ReportLines::~ReportLines() {
  std::unique_lock lock(state_->mutex);
  state_->ending = true;
  state_->wake.notify_all();
  state_->done.wait_for(lock, std::chrono::milliseconds(kEndWaitMs), [&] { return state_->ended; });
}

void ReportLines::Post(std::string line) {
  {
    const std::lock_guard lock(state_->mutex);
    if (state_->ending) return;
    // A full queue drops the new line and counts it instead of making the caller wait; the thread
    // reports the count with its next write.
    if (state_->lines.size() >= kQueued) {
      ++state_->lost;
    } else {
      state_->lines.push_back(std::move(line));
    }
  }
  state_->wake.notify_one();
}

}  // namespace kivo
