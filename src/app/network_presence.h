// The program's presence on the network: the link, the home router's forwarding and IPv6
// pinhole, answering and looking for games on the local network, and the last addresses
// connected to. The windows show what it tells them through its signals; the program's end
// runs its Finish.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "discovery.h"
#include "kivo_networking.h"
#include "pcp_wire.h"
#include "port_mapper.h"

namespace kivo {
class Ipv6Pinhole;
class LanResponder;
class LanBrowser;
class ReportLines;
}  // namespace kivo

class NetworkPresence : public QObject {
  Q_OBJECT
 public:
  // The words a window shows are translated; standard error keeps English.
  enum Language { Shown, English };

  // `port` is listened on and connected to; unless the player chose it (`portChosen`), the link
  // listens on `fallbackPort` when it cannot have `port`.
  explicit NetworkPresence(std::uint16_t port = TKivoSocket::kDefaultPort, bool portChosen = true,
                           std::uint16_t fallbackPort = TKivoSocket::kFallbackPort,
                           QObject* parent = nullptr);
  // Finishes first if the program's end has not.
  ~NetworkPresence() override;

  // Creates the link and starts listening; once, before anything else here is used.
  // `localAddress` is this machine's address as the launcher shows it (it is offered to other
  // players on this network).
  TKivoSocket* Listen(const QString& localAddress);
  TKivoSocket* Link() const { return link_; }

  // Answering players on the local network who look for games: while the link listens and the
  // player lets it.
  void SetDiscovery(bool on);
  // The name in this side's answers; empty: the machine's host name.
  QString LanName;
  // Looks for games on the local network now, and every BrowseIntervalMs while `wanted` says so
  // (the launcher: while it is shown).
  void StartBrowsing(std::function<bool()> wanted);
  void Browse();
  int BrowseIntervalMs = 3000;

  // One row of the launcher's host list: the host's identity (address, port and name, to find
  // the row again), its words and the address it connects to.
  struct HostRow {
    QString key, text, address;
  };
  // The hosts found on this machine's networks, this very program left out. Says on standard
  // error what the list gained, changed or lost since the last call, one line each:
  // `kivo: found "NAME" at ADDRESS[ (in a match)]` for a host new or changed,
  // `kivo: gone "NAME" at ADDRESS` for one no longer listed. NAME is the name as the row shows
  // it (without its isolate), control characters, backslashes and quotes escaped. Written by a
  // thread of its own, as many lines as kivo::ReportBudget lets; the others are counted and
  // summarised, "kivo: 12 more hosts found or gone (not each written: too many changes)".
  std::vector<HostRow> HostRows();

  // The last addresses connected to, most recent first.
  const kivo::RecentAddresses& Recent() const { return recent_; }
  // Reads the last addresses; the ones of no use (no text, no address, a repeat) are dropped
  // with one line on standard error for all of them, and the list is stored again without them.
  void LoadAddresses();
  // Puts `address` first among the last addresses and stores the list.
  void RememberAddress(const QString& address);

  // Asks the home router to forward the port the link listens on (lease in seconds), or takes
  // the forwarding away. Nothing is asked when the link does not listen, or when this build has
  // no router support.
  void SetPortMapping(bool on, std::uint32_t leaseSeconds);
  // Where the router is looked for; tests point it at routers of their own.
  kivo::RouterPlaces Routers;
  // The router's client, from the first time the router is asked; null before.
  kivo::PortMapper* Mapper() const { return mapper_; }

  // The addresses another player can use to reach this side, best first, each with who can
  // use it: the router's outside address and port when the router forwards the port and that
  // address is a public one, the IPv6 address while a pinhole lets players in to it, then this
  // machine's address on its network with the port listened on (left out when it is the
  // default port, 23). Empty while this side does not listen.
  // Who is in the window's language (Shown) or English (for standard error).
  QList<std::pair<QString, QString>> ShareableAddresses(Language language = Shown) const;
  // Where this side hosts, in the launcher's words; empty when it hosts on its own port.
  QString HostingWords(Language language = Shown) const;
  // Whether this side answers players on the local network who look for games.
  bool Answering() const;
  // Who can reach this side, in the launcher's short words: two lines, the internet's (what
  // the router did for it) and this network's (whether players here find this game); one line
  // while this side does not host. Each line is short enough for the launcher's width.
  QStringList ReachLines() const;

  // The presence's part of the program's orderly end, run once; later calls do nothing. In this
  // order: Finishing is emitted (what acts on the link stops); the listening port is given up
  // at once, and answering players on the network who look for games stops with it; the link's
  // connections close as at every end of the program (the peer sees the connection drop); the
  // router's forwarding is taken away, waiting for the router 700 ms at the most.
  void Finish();
  bool Finished() const { return finished_; }

  // The responder and the browser, for the tests that look at them; null before their use.
  kivo::LanResponder* Responder() const { return responder_; }
  kivo::LanBrowser* Browser() const { return browser_; }

 signals:
  // The hosts found or the last addresses changed.
  void HostsChanged();
  // What the router answered, in the player's words; empty: the router is not asked.
  void RouterWordsChanged(const QString& words);
  // Answering players on the local network started or stopped.
  void AnsweringChanged();
  // The program's end has begun: nothing may act on the link any more.
  void Finishing();

 private:
  // The IPv6 address's way in: open when either the UPnP gateway (the mapper) or PCP
  // (pinhole_) opened a pinhole.
  kivo::PinholeOutcome Ipv6Outcome() const;
  // Whether a host found is this very program.
  bool IsSelf(const kivo::LanHosts::Host& host) const;
  void ReportHosts(const std::map<std::string, std::string>& listed);
  // Writes the summary of host lines held back, when one is due.
  void ReportHeldHosts();

  std::uint16_t port_;
  bool portChosen_;
  std::uint16_t fallbackPort_;
  QString localAddress_;
  TKivoSocket* link_ = nullptr;
  kivo::PortMapper* mapper_ = nullptr;
  kivo::Ipv6Pinhole* pinhole_ = nullptr;  // with mapper_: the way in to the IPv6 address
  kivo::LanResponder* responder_ = nullptr;
  kivo::LanBrowser* browser_ = nullptr;
  QTimer* browseTimer_ = nullptr;
  std::function<bool()> browseWanted_;
  kivo::RecentAddresses recent_;
  std::unique_ptr<kivo::ReportLines> reports_;
  kivo::ReportBudget reportBudget_;
  std::map<std::string, std::string> reported_;
  bool finished_ = false;
};
