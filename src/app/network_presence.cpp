/*
 * Ties the game's listening socket to whatever helps other players reach it: the browser and
 * responder for the local network, the router mapping with its IPv6 pinhole, and the list of
 * recent addresses. Listen creates the socket that most other methods read without a null check,
 * so it has to run before them. The switches for discovery and port mapping take effect only while
 * that socket listens. The remaining methods turn the current state into rows, addresses and
 * sentences for the window or the log. Finish ends it all in a fixed order, and the destructor
 * calls it too.
 */
#include "network_presence.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <chrono>
#include <cstdio>

#include "device_text.h"
#include "error_report.h"
#include "kivo_savegame.h"
#include "lan_discovery.h"
#include "mapping_outcome.h"
#include "router_pinhole.h"
#include "router_wire.h"

// Sets up the browser and its timer without sending a query; the first one goes out with
// StartBrowsing or Browse. The responder, the mapper and the pinhole are made later, when first
// switched on.
NetworkPresence::NetworkPresence(std::uint16_t port, bool portChosen, std::uint16_t fallbackPort,
                                 QObject* parent)
    : QObject(parent), port_(port), portChosen_(portChosen), fallbackPort_(fallbackPort) {
  browser_ = new kivo::LanBrowser(kivo::DiscoveryPort(), this);
  connect(browser_, &kivo::LanBrowser::Changed, this, &NetworkPresence::HostsChanged);
  reports_ = std::make_unique<kivo::ReportLines>();
  browseTimer_ = new QTimer(this);
  connect(browseTimer_, &QTimer::timeout, this, [this] {
    // Whatever interval led up to this tick, the next one is BrowseIntervalMs again.
    browseTimer_->setInterval(BrowseIntervalMs);
    // The callback decides about the query alone. The summary of held-back host lines below runs
    // on every tick, so it comes out even when nobody is looking at the list.
    if (browseWanted_ && browseWanted_()) browser_->Query();
    ReportHeldHosts();
  });
}

// Finish still needs the mapper and the pinhole, so it runs first. Both are then deleted here,
// while this object's members still exist, as their Changed signals lead to code that reads those
// members.
NetworkPresence::~NetworkPresence() {
  Finish();
  delete mapper_;
  mapper_ = nullptr;
  delete pinhole_;
  pinhole_ = nullptr;
}

TKivoSocket* NetworkPresence::Listen(const QString& localAddress) {
  localAddress_ = localAddress;
  link_ = new TKivoSocket(this, port_);
  // A port the player chose rules out falling back to another. Both fallback fields are set before
  // Init runs. The link stays in use here until Finish, so the caller must not delete the pointer
  // it gets.
  link_->MayFallBack = !portChosen_;
  link_->FallbackPort = fallbackPort_;
  link_->Init(this);
  return link_;
}

void NetworkPresence::StartBrowsing(std::function<bool()> wanted) {
  // The first query goes out at once, without asking `wanted`, so that the list need not wait a
  // whole interval.
  browseWanted_ = std::move(wanted);
  browser_->Query();
  browseTimer_->start(BrowseIntervalMs);
}

void NetworkPresence::Browse() { browser_->Query(); }

// Switching on without a listening socket counts as switching off and stops the responder.
// AnsweringChanged comes on both paths, even when the start failed, so a receiver has to ask
// Answering() for the result.
void NetworkPresence::SetDiscovery(bool on) {
  if (on && link_->Listening()) {
    if (responder_ == nullptr) {
      responder_ = new kivo::LanResponder(kivo::DiscoveryPort(), this);
      // Name, port and match state are read when the function is called, not when it is set, so a
      // later change of LanName or a match begun since shows in the next answer.
      responder_->Describe = [this] {
        kivo::DiscoveryAnswer a;
        a.name = (LanName.isEmpty() ? QHostInfo::localHostName() : LanName).toStdString();
        a.port = link_->ListeningPort();
        a.busy = link_->Connected;
        return a;
      };
    }
    const bool started = responder_->Start();
    // The two flags tell which address families were bound. With v4 true and v6 false the message
    // says "over IPv4 only" and gives the IPv6 error; with both true nothing is written. A failed
    // start on discovery port 0 is passed over silently.
    const kivo::BindOutcome& b = responder_->Bound();
    if (!started && kivo::DiscoveryPort() != 0) {
      std::fprintf(stderr,
                   "kivo: cannot answer players on this network: UDP port %u is not "
                   "free\n",
                   unsigned{kivo::DiscoveryPort()});
    } else if (started && b.v4 != b.v6) {
      // Launchers of the other family do not find this game: the player should know why.
      std::fprintf(stderr,
                   "kivo: answering players on this network over %s only: UDP port %u on %s: "
                   "%s\n",
                   b.v4 ? "IPv4" : "IPv6", unsigned{kivo::DiscoveryPort()}, b.v4 ? "IPv6" : "IPv4",
                   qPrintable(b.v4 ? b.v6Error : b.v4Error));
    }
    emit AnsweringChanged();
    return;
  }
  if (responder_ != nullptr) responder_->Stop();
  emit AnsweringChanged();
}

// Tells whether a found host is this very game. The port must match as well as the address, so a
// second game on the same machine, listening on another port, stays in the list.
bool NetworkPresence::IsSelf(const kivo::LanHosts::Host& host) const {
  if (responder_ == nullptr || !responder_->Active() || host.port != link_->ListeningPort()) {
    return false;
  }
  const QHostAddress from(QString::fromStdString(host.address));
  if (from.isLoopback()) return true;
  for (const QHostAddress& mine : QNetworkInterface::allAddresses()) {
    if (mine.isEqual(from, QHostAddress::TolerantConversion)) return true;
  }
  return false;
}

// Builds the rows for the window and, as a side effect, reports to the log what changed since the
// previous call. This game's own entry is left out of both.
std::vector<NetworkPresence::HostRow> NetworkPresence::HostRows() {
  std::vector<HostRow> rows;
  std::map<std::string, std::string> listed;
  for (const kivo::LanHosts::Host& h : browser_->Shown()) {
    if (IsSelf(h)) continue;
    const std::string address = kivo::HostAddressText(h.address, h.port, link_->Port());
    // The key is address plus name, without the match state. A renamed host therefore counts as
    // one gone and another found, while a host that starts a match keeps its key.
    const std::string key = address + '\n' + h.name;
    rows.push_back({QString::fromStdString(key),
                    QString::fromStdString(kivo::HostRowText(h.name, address, h.busy)),
                    QString::fromStdString(address)});
    // Quotes escaped besides what PlainDeviceText escapes, so that a name cannot end its own
    // quotes and pose as another line's address.
    std::string line = "\"";
    for (const char c : kivo::PlainDeviceText(kivo::ShownHostName(h.name), kivo::kMaxNameBytes)) {
      if (c == '"') line += '\\';
      line += c;
    }
    line += "\" at ";
    line += address;
    if (h.busy) line += " (in a match)";
    listed[key] = std::move(line);
  }
  ReportHosts(listed);
  return rows;
}

// Compares the new list with the one reported last: missing keys are written as "gone" first, then
// new or changed ones as "found". A host that enters a match gains " (in a match)" in its words,
// so it is written as "found" again with no "gone" before it.
void NetworkPresence::ReportHosts(const std::map<std::string, std::string>& listed) {
  const auto now = kivo::ReportBudget::Clock::now();
  const auto say = [&](const char* what, const std::string& words) {
    if (reportBudget_.Allow(now)) reports_->Post(std::string("kivo: ") + what + " " + words);
  };
  for (const auto& [key, words] : reported_) {
    if (listed.count(key) == 0) say("gone", words);
  }
  for (const auto& [key, words] : listed) {
    const auto before = reported_.find(key);
    if (before == reported_.end() || before->second != words) say("found", words);
  }
  // Replaced even when the budget held lines back, so a withheld change is not tried again; it
  // shows up in the summary count instead.
  reported_ = listed;
  ReportHeldHosts();
}

void NetworkPresence::ReportHeldHosts() {
  const int held = reportBudget_.Summary(kivo::ReportBudget::Clock::now());
  if (held > 0) {
    std::string line = "kivo: ";
    line += std::to_string(held);
    line += " more hosts found or gone (not each written: too many changes)";
    reports_->Post(std::move(line));
  }
}

// Reads the numbered values from 1 to kMaxRecent and skips gaps. Needs the link, whose port serves
// to parse the addresses. When the key cannot be opened, the list stays as it is and HostsChanged
// is not sent.
void NetworkPresence::LoadAddresses() {
  kivo::RegistryKey key;
  if (!key.OpenKey(false)) return;
  std::vector<kivo::RecentAddresses::Stored> stored;
  for (std::size_t i = 1; i <= kivo::RecentAddresses::kMaxRecent; ++i) {
    const QString name = kivo::StoredAddressName(i);
    if (!key.ValueExists(name)) continue;
    // The text starts out unset and stays so when reading throws. The entry is still handed to
    // Load, which can then count it among the dropped ones.
    kivo::RecentAddresses::Stored s{name.toStdString(), std::nullopt};
    // A value of another kind is of no use here, like a text that is no address: dropped, with
    // the others, in one line.
    try {
      s.text = key.ReadString(name).toStdString();
    } catch (const kivo::KivoError&) {
    }
    stored.push_back(std::move(s));
  }
  // ParseAddress serves purely as a yes-or-no test here; the host and port it fills in are thrown
  // away.
  const auto loaded = recent_.Load(stored, [this](std::string_view a) {
    QString host;
    std::uint16_t port = 0;
    return TKivoSocket::ParseAddress(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                                     link_->Port(), host, port);
  });
  if (!loaded.Clean()) {
    std::fprintf(stderr, "%s\n", kivo::RecentAddresses::LoadReport(loaded).c_str());
    // Stored again at once, so that the next start finds a clean list and says nothing.
    try {
      kivo::StoreAddresses(key, recent_.Addresses());
    } catch (const kivo::KivoError& e) {
      std::fprintf(stderr, "kivo: the last addresses stay as they were: %s\n", e.what());
    }
  }
  emit HostsChanged();
}

// The list in memory changes before the store is tried. Trimming keeps the same address, typed
// with spaces around it, from becoming a second entry.
void NetworkPresence::RememberAddress(const QString& address) {
  recent_.Connected(address.trimmed().toStdString());
  kivo::RegistryKey key;
  kivo::RunReportingErrors([&] { kivo::StoreAddresses(key, recent_.Addresses()); });
  emit HostsChanged();
}

// An open pinhole of PCP's own comes first; the gateway's address is used when that one is not
// open. Before port mapping was first switched on there is no pinhole object, and a default
// outcome is returned.
kivo::PinholeOutcome NetworkPresence::Ipv6Outcome() const {
  if (pinhole_ == nullptr) return {};
  // Either way in counts: the UPnP gateway's pinhole (the mapper's) or PCP's.
  if (pinhole_->Outcome().state != kivo::PinholeState::Open && mapper_ != nullptr &&
      !mapper_->PinholeAddress().isEmpty()) {
    return {kivo::PinholeState::Open, mapper_->PinholeAddress().toStdString(),
            link_->ListeningPort(), 0};
  }
  return pinhole_->Outcome();
}

namespace {

// A text marked for the catalogues (context NetworkPresence), translated or as written.
QString Words(NetworkPresence::Language language, const char* english) {
  // The lookup happens at run time with a variable, which the translation tools cannot collect, so
  // each text passed in has to be marked with a NOOP macro where it is written.
  return language == NetworkPresence::Shown ? NetworkPresence::tr(english)
                                            : QString::fromUtf8(english);
}

}  // namespace

// Lists the addresses from the widest reach to the narrowest: outside IPv4, IPv6, then this
// machine's own. Each is left out when it would not work or is not known, so the list can be
// empty.
QList<std::pair<QString, QString>> NetworkPresence::ShareableAddresses(Language language) const {
  QList<std::pair<QString, QString>> list;
  if (!link_->Listening()) return list;
  const std::uint16_t port = link_->ListeningPort();
  // A shared (carrier-grade NAT), private or unset outside address leads nowhere from the
  // internet, whatever the router forwards.
  if (mapper_ != nullptr && mapper_->Active() &&
      mapper_->Outcome().state == kivo::MappingState::Mapped &&
      kivo::ClassifyIPv4(mapper_->Outcome().outsideAddress) == kivo::AddressKind::Public) {
    // The port shown is the router's, which may differ from the local one: listening on 2323 with
    // outsidePort 23 gives 23, while outsidePort 0 gives 2323.
    const kivo::PortMappingOutcome& o = mapper_->Outcome();
    list.append({Words(language, QT_TR_NOOP("the outside address, for players anywhere")),
                 QString::fromStdString(kivo::HostAddressText(
                     o.outsideAddress, o.outsidePort != 0 ? o.outsidePort : port, 0))});
  }
  // Over IPv6 only through an open pinhole: home routers let nobody in otherwise.
  if (const kivo::PinholeOutcome p = Ipv6Outcome(); p.state == kivo::PinholeState::Open) {
    list.append({Words(language, QT_TR_NOOP("the IPv6 address, for players anywhere on IPv6")),
                 QString::fromStdString(kivo::HostAddressText(p.address, p.port, 0))});
  }
  const std::string local = localAddress_.toStdString();
  if (!local.empty()) {
    list.append(
        {Words(language, QT_TR_NOOP("this machine's address, for players on this network")),
         QString::fromStdString(kivo::HostAddressText(local, port, TKivoSocket::kDefaultPort))});
  }
  return list;
}

namespace {

QString RefusalWords(NetworkPresence::Language language, TKivoSocket::ListenRefusal refusal,
                     std::uint16_t port) {
  // Gives a fragment without a full stop, as the callers set it into longer sentences. The context
  // is spelled out in the macros because a free function has no class to take it from.
  switch (refusal) {
    case TKivoSocket::ListenRefusal::Privilege:
      return Words(language, QT_TRANSLATE_NOOP("NetworkPresence", "port %1 needs a privilege"))
          .arg(port);
    case TKivoSocket::ListenRefusal::InUse:
      return Words(language, QT_TRANSLATE_NOOP("NetworkPresence", "another program uses port %1"))
          .arg(port);
    default:
      return Words(language, QT_TRANSLATE_NOOP("NetworkPresence", "port %1 cannot be listened on"))
          .arg(port);
  }
}

}  // namespace

// Empty when the link's own port was had without trouble. Otherwise it says why not, and where the
// game listens instead: with 23 refused for want of a privilege and 2323 in use, "Hosting on port
// 2323: port 23 needs a privilege."
QString NetworkPresence::HostingWords(Language language) const {
  using Refusal = TKivoSocket::ListenRefusal;
  const std::uint16_t own = link_->Port();
  if (link_->Refusal() == Refusal::None) return {};
  if (!link_->Listening()) {
    const QString refusal = RefusalWords(language, link_->Refusal(), own);
    // The hint about the fallback port makes sense only if a chosen port ruled it out; when
    // falling back was allowed, it has been open to the link already.
    if (!link_->MayFallBack && link_->Refusal() == Refusal::Privilege) {
      return Words(language, QT_TR_NOOP("Not hosting: %1. Without a chosen port Kivo hosts on %2."))
          .arg(refusal)
          .arg(fallbackPort_);
    }
    return Words(language, QT_TR_NOOP("Not hosting: %1.")).arg(refusal);
  }
  const std::uint16_t port = link_->ListeningPort();
  const QString refusal = RefusalWords(language, link_->Refusal(), own);
  // Listening on neither the own port nor the fallback means that both were refused, so both
  // reasons are given.
  if (port != fallbackPort_ && link_->FallbackRefusal() != Refusal::None) {
    return Words(language, QT_TR_NOOP("Hosting on port %1: %2, and %3."))
        .arg(port)
        .arg(refusal, RefusalWords(language, link_->FallbackRefusal(), fallbackPort_));
  }
  return Words(language, QT_TR_NOOP("Hosting on port %1: %2.")).arg(port).arg(refusal);
}

bool NetworkPresence::Answering() const { return responder_ != nullptr && responder_->Active(); }

// Gives one line when not hosting, otherwise two: the internet first, then the local network.
QStringList NetworkPresence::ReachLines() const {
  if (!link_->Listening()) {
    return {tr("Not hosting: %1").arg(RefusalWords(Shown, link_->Refusal(), link_->Port()))};
  }
  QString internet;
  const bool ipv6Open = Ipv6Outcome().state == kivo::PinholeState::Open;
  // Asked before the IPv6 state, as the pinhole is started and stopped together with the mapper.
  if (mapper_ == nullptr || !mapper_->Active()) {
    internet = tr("Internet: router not asked");
  } else {
    const kivo::PortMappingOutcome& o = mapper_->Outcome();
    const bool publicOutside = kivo::ClassifyIPv4(o.outsideAddress) == kivo::AddressKind::Public;
    if (o.state == kivo::MappingState::Mapped && publicOutside) {
      internet = tr("Internet: open");
    } else if (ipv6Open) {
      internet = tr("Internet: open over IPv6");
    } else {
      // There is no default, so a state without a case here would leave the internet line empty.
      switch (o.state) {
        case kivo::MappingState::Asking:
          internet = tr("Internet: asking the router...");
          break;
        case kivo::MappingState::Mapped:
          internet = tr("Internet: closed, another router in front");
          break;
        case kivo::MappingState::NoRouter:
          internet = tr("Internet: closed, no router answered");
          break;
        case kivo::MappingState::Refused:
          internet = tr("Internet: closed, the router said no");
          break;
        case kivo::MappingState::HeldByOther:
          internet = tr("Internet: closed, port used by another machine");
          break;
        case kivo::MappingState::RouterFault:
          internet = tr("Internet: closed, the router failed");
          break;
      }
    }
  }
  QString lan;
  if (link_->ListeningPort() != link_->Port()) {
    lan = (Answering() ? tr("This network: visible, on port %1")
                       : tr("This network: hidden, on port %1"))
              .arg(link_->ListeningPort());
  } else {
    lan = Answering() ? tr("This network: visible to others")
                      : tr("This network: hidden from others");
  }
  return {internet, lan};
}

// Switching on without a listening socket counts as switching off. The mapper and the pinhole are
// made once and kept, so their signals are connected a single time however often the setting
// changes. Switching off sends empty words, which clears the text shown.
void NetworkPresence::SetPortMapping(bool on, std::uint32_t leaseSeconds) {
  if (on && link_->Listening()) {
    if (mapper_ == nullptr) {
      mapper_ = new kivo::PortMapper(this, Routers);
      pinhole_ = new kivo::Ipv6Pinhole(this);
      // The IPv4 words, then the IPv6 address's sentence when this machine has one.
      const auto show = [this] {
        // Either object's change rebuilds the whole text from both outcomes, which is why both are
        // created before the signals are connected.
        const kivo::PinholeOutcome pinhole = Ipv6Outcome();
        const std::string ipv6 = kivo::DescribeIPv6Pinhole(pinhole);
        emit RouterWordsChanged(QString::fromStdString(
            kivo::DescribePortMapping(mapper_->Outcome(),
                                      pinhole.state == kivo::PinholeState::Open) +
            (ipv6.empty() ? std::string() : " " + ipv6)));
      };
      connect(mapper_, &kivo::PortMapper::Changed, this, show);
      connect(pinhole_, &kivo::Ipv6Pinhole::Changed, this, show);
    }
    // Listening elsewhere than on its own port, this side asks the router for its own port
    // outside: a player out there connects to plain 23 as ever.
    const std::uint16_t listening = link_->ListeningPort();
    // With own port 23 and listening on 2323 this passes 2323 and 23; listening on 23 itself it
    // passes 23 and 0.
    mapper_->Start(listening, leaseSeconds, listening != link_->Port() ? link_->Port() : 0);
    // IPv6 has no address translation: the pinhole is for the port this side listens on.
    pinhole_->Start(listening, leaseSeconds);
    return;
  }
  if (mapper_ != nullptr && mapper_->Active()) {
    // Taken away on the router's thread; the window goes on at once.
    mapper_->Stop();
    pinhole_->Stop();
    std::fputs("kivo: port mapping off: the router is not asked\n", stderr);
  }
  emit RouterWordsChanged(QString());
}

void NetworkPresence::Finish() {
  if (finished_) return;
  // Set before the signal goes out, so a receiver of Finishing that calls back in here, or the
  // destructor later, returns at once.
  finished_ = true;
  emit Finishing();
  if (link_ != nullptr) link_->End();
  // With the port gone, nobody on the network is told that this side listens, and nothing
  // more is asked.
  if (responder_ != nullptr) responder_->Stop();
  browseTimer_->stop();
  // The pinhole's removal goes out beside the mapping's; both share the one budget.
  const auto routerDone = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
  // Stop comes before the mapper's wait, so both removals are under way during it. If the mapper
  // takes 500 of the 700 ms, the pinhole is left 200; the remainder can shrink to zero or below.
  if (pinhole_ != nullptr) pinhole_->Stop();
  if (mapper_ != nullptr) mapper_->Finish(std::chrono::milliseconds(700));
  if (pinhole_ != nullptr) {
    pinhole_->Finish(std::chrono::duration_cast<std::chrono::milliseconds>(
        routerDone - std::chrono::steady_clock::now()));
  }
}
