// Keeps the listening port forwarded by the home router while the program listens, and shuts
// that door again however the program ends.
//
// Everything runs on the window's thread through its event loop, without blocking: nothing here
// delays a paint or a tick, and nothing is left running that the end of the program would have
// to wait for.
//
// Asking. Start asks the default gateway over NAT-PMP and searches for UPnP gateways at once.
// A NAT-PMP mapping wins; otherwise the gateway's own UPnP IGD is used, and another device of
// the home only when the gateway offers none (the launcher then names it). A router must answer
// within the finding time (RouterPlaces::deadline) or the launcher says that no router answered;
// one that answered has the whole asking's time (askingBound) to finish, each of its requests
// bounded by itself (requestBound), and the launcher says Kivo is still asking meanwhile. Once a
// UPnP gateway answers, NAT-PMP requests still unanswered stop: a router stalled on them gets no
// more. What any device sends is read up to a small limit (router_upnp.h).
//
// Another outside port. A refused outside port (UPnP 606, 718, 729; a NAT-PMP refusal) is
// followed by the next of OutsidePortsToTry, or by IGD v2's AddAnyPortMapping, which lets the
// router choose; 724 by the listening port itself. A WAN connection that cannot map (501, no
// answer) is followed by the description's next one.
//
// Latest wish wins. Start and Stop replace whatever is under way; a burst of them costs one
// asking or one removal, never a queue.
//
// Renewals. A granted mapping is asked for again at half its lease, for the outside port the
// router gave (a router that moved the host to another port keeps it there), and the words stay
// as they were unless the router's answer changed (an answer without an outside address keeps
// the last one). A renewal the router does not answer or refuses starts a new search (a router
// restarted on another HTTP port is found again); a NAT-PMP epoch that went back means the
// router restarted and lost its mappings: it is asked afresh. Until then the words stay, and a
// search that finds nothing is tried again at half the time left.
//
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "mapping_outcome.h"
#include "router_natpmp.h"
#include "router_upnp.h"

namespace kivo {

// Where the router is looked for. The program uses the defaults; tests point them at devices
// of their own on loopback.
struct RouterPlaces {
  std::optional<QHostAddress> gateway;  // nullopt: the system's default IPv4 gateway
  quint16 natPmpPort = kNatPmpPort;
  QHostAddress ssdpGroup = QHostAddress(QStringLiteral("239.255.255.250"));
  quint16 ssdpPort = 1900;
  // From Start until some router has answered; after it, silence means no router.
  std::chrono::milliseconds deadline{4000};
  // The whole asking, for a router that answers but slowly.
  std::chrono::milliseconds askingBound{30000};
  // Each HTTP request to a UPnP device.
  std::chrono::milliseconds requestBound{5000};
  // How long other devices' answers are waited for before one that is not the gateway is taken.
  std::chrono::milliseconds searchWindow{2000};
  // This machine's global IPv6 address; nullopt: GlobalIPv6() (local_address.h).
  std::optional<QString> ipv6;
};

class PortMapper : public QObject {
  Q_OBJECT
 public:
  static constexpr std::uint32_t kDefaultLeaseSeconds = 3600;

  explicit PortMapper(QObject* parent = nullptr, RouterPlaces places = {});
  ~PortMapper() override;

  // Asks the router to forward `outsidePort` (0: the same as `port`) to this machine's `port`,
  // replacing whatever is under way. Outcome() is Asking until the router answers or the
  // deadline passes.
  void Start(std::uint16_t port, std::uint32_t leaseSeconds = kDefaultLeaseSeconds,
             std::uint16_t outsidePort = 0);
  // Stops asking and renewing, and asks the router to remove what it may hold, without waiting;
  // Outcome() keeps the last answer.
  void Stop();
  // Stop, then waits at most `budget` (running the event loop) for the router to confirm the
  // removal. Returns at once when nothing is held.
  void Finish(std::chrono::milliseconds budget);
  bool Active() const { return active_; }
  // The router may forward the port to this machine: asked for, and not yet said to be gone.
  bool Holding() const { return held_.has_value(); }

  const PortMappingOutcome& Outcome() const { return outcome_; }
  // The words for Outcome(), IPv4 only: the IPv6 address's sentence is the launcher's, which
  // knows of both ways to a pinhole (UPnP here, PCP in Ipv6Pinhole).
  QString Status() const;
  // The global IPv6 address the UPnP gateway opened a pinhole for (Outcome().ipv6Pinhole);
  // empty while none is open.
  QString PinholeAddress() const { return outcome_.ipv6Pinhole ? ipv6_ : QString(); }

 signals:
  void Changed();
  // A removal ended: `gone` when the router confirmed it (or nothing was held).
  void Removed(bool gone);

 private:
  // What the router may be forwarding for this program, and where to ask about it.
  struct Held {
    MappingProtocol protocol = MappingProtocol::None;
    std::uint16_t port = 0;
    std::uint16_t outsidePort = 0;
    QHostAddress gateway;  // NAT-PMP
    IgdService service;    // UPnP
    QString lanAddress;    // UPnP: this machine as the router knows it
    bool granted = false;  // false: asked for, the answer still unknown
  };
  // The UPnP gateway found for this asking, and the WAN connection being asked.
  struct Igd {
    QHostAddress device;
    std::vector<IgdService> services;
    std::size_t index = 0;
    QString lanAddress;
    std::optional<IgdService> firewall;  // its IPv6 firewall, which opens pinholes
    const IgdService& Service() const { return services[index]; }
  };
  // A pinhole open in the router's IPv6 firewall for the listening port.
  struct Pinhole {
    IgdService service;
    std::string id;  // the router's UniqueID for it
  };
  using SoapDone = std::function<void(bool answered, int status, const SoapAnswer&)>;

  void Ask();
  void Cancel();
  void Conclude(PortMappingOutcome outcome);
  void Unanswered(PortMappingOutcome outcome);
  void Granted(PortMappingOutcome outcome, const Held& held);
  void Decide();
  void FindingOver();
  void AskingOver();
  void AskNatPmp(const QHostAddress& gateway, bool renewal);
  void MapNatPmp(const QHostAddress& gateway, std::size_t portIndex);
  void NatPmpDone(const PortMappingOutcome& outcome, bool answered);
  void StopNatPmp();
  void Search();
  void Found(const UpnpSearch::Device& device);
  void FetchNext();
  void Described(const UpnpSearch::Device& device, const HttpExchange::Result& result);
  void AskService();
  void AskPort();
  void AddUpnp(std::uint16_t outside, std::uint32_t lease);
  void AddAnyUpnp(std::uint16_t outside);
  void UpnpRefused(const PortMappingOutcome& outcome, UpnpRefusal next);
  void UpnpDone(const PortMappingOutcome& outcome);
  void Relook();
  void OpenPinhole();
  void TakeFirewall(const std::optional<IgdService>& firewall);
  PortMappingOutcome UpnpOutcome() const;
  void RemoveLeftovers(int index);
  void Remove();
  void Soap(const IgdService& service, const char* action,
            const std::vector<std::pair<std::string, std::string>>& arguments, SoapDone done);
  PortMappingOutcome Blank(MappingProtocol protocol) const;

  RouterPlaces places_;
  bool active_ = false;
  std::uint16_t port_ = 0;
  std::uint16_t wanted_ = 0;  // the outside port asked for first
  std::uint32_t lease_ = kDefaultLeaseSeconds;
  std::optional<Held> held_;
  PortMappingOutcome outcome_;
  QString ipv6_;
  QTimer renewal_;
  QTimer deadline_;
  QTimer askingBound_;
  QTimer searchWindow_;
  std::uint64_t round_ = 0;           // answers to an earlier asking or removal are dropped
  RouterClock::time_point due_{};     // the asking's deadline
  RouterClock::time_point natDue_{};  // NAT-PMP's, within it
  RouterClock::time_point askedAt_{};
  RouterClock::time_point heldUntil_{};

  // This asking's state.
  std::optional<QHostAddress> gateway_;
  bool natDone_ = false;
  bool natAnswered_ = false;
  PortMappingOutcome natOutcome_;
  bool upnpDone_ = false;
  bool upnpReady_ = false;  // the gateway is known and the port free for us: the add may go
  bool adding_ = false;
  bool renewing_ = false;
  std::optional<PortMappingOutcome> upnpOutcome_;
  std::vector<UpnpSearch::Device> waiting_;  // devices not yet asked for their description
  bool fetching_ = false;
  std::optional<Igd> igd_;
  std::string outsideAddress_;
  std::vector<std::uint16_t> ports_;  // the outside ports to ask for, in turn
  std::size_t portIndex_ = 0;
  bool anyTried_ = false;                           // AddAnyPortMapping was asked of this service
  std::optional<PortMappingOutcome> firstRefusal_;  // the answer for the port asked first
  bool natMapping_ = false;                         // a NAT-PMP mapping request is out, unanswered
  // A renewal failed: the next asking searches afresh instead of renewing where it was held.
  bool lost_ = false;
  std::optional<std::uint32_t> natEpoch_;  // the NAT-PMP router's epoch at its last answer
  RouterClock::time_point natEpochAt_{};

  // The UPnP gateway's IPv6 firewall, from the asking that mapped, and the pinhole opened in it.
  std::optional<IgdService> firewall_;
  std::optional<Pinhole> pinhole_;

  QPointer<NatPmpExchange> natpmp_;
  QPointer<UpnpSearch> search_;
  std::vector<QPointer<HttpExchange>> http_;
};

}  // namespace kivo
