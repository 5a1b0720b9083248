#include "port_mapper.h"

#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "default_gateway.h"
#include "device_text.h"
#include "local_address.h"

namespace kivo {

namespace {

const char kDescription[] = "Kivo";
constexpr std::size_t kMaxDescription = std::size_t{64} * 1024;
constexpr std::size_t kMaxSoapAnswer = std::size_t{16} * 1024;
// Entries of the router's table looked through for a mapping this machine left behind.
constexpr int kMaxLeftoverEntries = 32;

std::string Number(unsigned value) { return std::to_string(value); }

}  // namespace

PortMapper::PortMapper(QObject* parent, RouterPlaces places)
    : QObject(parent), places_(std::move(places)) {
  for (QTimer* t : {&renewal_, &deadline_, &askingBound_, &searchWindow_}) t->setSingleShot(true);
  connect(&renewal_, &QTimer::timeout, this, &PortMapper::Ask);
  connect(&deadline_, &QTimer::timeout, this, &PortMapper::FindingOver);
  connect(&askingBound_, &QTimer::timeout, this, &PortMapper::AskingOver);
  connect(&searchWindow_, &QTimer::timeout, this, [this] { FetchNext(); });
}

PortMapper::~PortMapper() { Cancel(); }

PortMappingOutcome PortMapper::Blank(MappingProtocol protocol) const {
  PortMappingOutcome o;
  o.protocol = protocol;
  o.port = port_;
  o.askedPort = wanted_;
  return o;
}

void PortMapper::Cancel() {
  ++round_;
  deadline_.stop();
  askingBound_.stop();
  searchWindow_.stop();
  if (natpmp_) natpmp_->Cancel();
  if (search_) search_->Cancel();
  for (const QPointer<HttpExchange>& h : http_) {
    if (h) h->Cancel();
  }
  for (QObject* o : std::initializer_list<QObject*>{natpmp_, search_}) {
    if (o) o->deleteLater();
  }
  for (const QPointer<HttpExchange>& h : http_) {
    if (h) h->deleteLater();
  }
  natpmp_ = nullptr;
  search_ = nullptr;
  http_.clear();
  natDone_ = natAnswered_ = upnpDone_ = upnpReady_ = adding_ = fetching_ = renewing_ = false;
  natMapping_ = anyTried_ = false;
  upnpOutcome_.reset();
  firstRefusal_.reset();
  waiting_.clear();
  igd_.reset();
  outsideAddress_.clear();
  ports_.clear();
  portIndex_ = 0;
}

void PortMapper::Start(std::uint16_t port, std::uint32_t leaseSeconds, std::uint16_t outsidePort) {
  if (held_ && held_->port != port) held_.reset();  // a listening port never changes in a run
  port_ = port;
  wanted_ = outsidePort != 0 ? outsidePort : port;
  lease_ = std::max<std::uint32_t>(leaseSeconds, 1);
  active_ = true;
  lost_ = false;
  outcome_ = Blank(MappingProtocol::None);
  renewal_.stop();
  Ask();
  emit Changed();
}

void PortMapper::Ask() {
  Cancel();
  askedAt_ = RouterClock::now();
  due_ = askedAt_ + places_.askingBound;
  deadline_.start(places_.deadline);
  askingBound_.start(places_.askingBound);
  gateway_ = places_.gateway ? places_.gateway : DefaultGatewayIPv4();
  const bool renewal = held_ && held_->granted && !lost_;
  // A renewal, or a new search after a lost one, asks first for the outside port the router
  // gave: the player's address stays the same.
  ports_ = OutsidePortsToTry(held_ && held_->granted ? held_->outsidePort : wanted_, port_);
  // What the player reads stays unless the router's answer says otherwise: one without an
  // outside address keeps the last one known.
  if (held_ && held_->granted) outsideAddress_ = outcome_.outsideAddress;
  if (renewal) {
    renewing_ = true;
    ports_.resize(1);
  }
  if (renewal && held_->protocol == MappingProtocol::NatPmp) {
    // To the router that gave the mapping, for the outside port it gave.
    upnpDone_ = true;
    AskNatPmp(held_->gateway, true);
    return;
  }
  if (renewal && held_->protocol == MappingProtocol::Upnp) {
    natDone_ = true;
    igd_ = Igd{QHostAddress(QString::fromStdString(held_->service.control.host)),
               {held_->service},
               0,
               held_->lanAddress,
               firewall_};
    AskService();
    return;
  }
  if (gateway_) {
    AskNatPmp(*gateway_, false);
  } else {
    natDone_ = true;
  }
  Search();
}

void PortMapper::FindingOver() {
  // A router that answered has the rest of the asking's time; a renewal is bounded by it alone.
  if (renewing_ || igd_ || fetching_ || natMapping_) return;
  if (natDone_ && natAnswered_) {
    Unanswered(natOutcome_);
  } else if (upnpOutcome_) {
    Unanswered(*upnpOutcome_);
  } else {
    PortMappingOutcome none = Blank(MappingProtocol::None);
    none.state = MappingState::NoRouter;
    Unanswered(none);
  }
}

void PortMapper::AskingOver() {
  if (renewing_) {
    Relook();
    return;
  }
  if (upnpOutcome_) {
    Unanswered(*upnpOutcome_);
    return;
  }
  PortMappingOutcome o = Blank(natAnswered_ ? MappingProtocol::NatPmp : MappingProtocol::Upnp);
  o.state = MappingState::RouterFault;
  o.outsideAddress = outsideAddress_;
  o.reason = "the router did not finish answering in time";
  Unanswered(o);
}

void PortMapper::AskNatPmp(const QHostAddress& gateway, bool renewal) {
  const std::uint64_t round = round_;
  if (renewal) {
    // The router that gave the mapping answers at once or is not there: a renewal waits no
    // longer than a router is given to be found.
    natDue_ = askedAt_ + places_.deadline;
    natAnswered_ = true;
    MapNatPmp(gateway, 0);
    return;
  }
  // A gateway that neither serves NAT-PMP nor says so gets half the finding time, so that
  // UPnP, which waits for NAT-PMP's answer before it maps, has the other half.
  natDue_ = askedAt_ + places_.deadline / 2;
  natpmp_ = new NatPmpExchange(
      gateway, places_.natPmpPort, NatPmpAddressRequest(), 0, natDue_,
      [this, round, gateway](NatPmpExchange::End end, const std::optional<NatPmpAnswer>& a) {
        if (round != round_) return;
        PortMappingOutcome o = Blank(MappingProtocol::NatPmp);
        if (end != NatPmpExchange::End::Answered) {
          o.state = MappingState::NoRouter;
          NatPmpDone(o, false);
          return;
        }
        natAnswered_ = true;
        natEpoch_ = a->epoch;
        natEpochAt_ = RouterClock::now();
        if (a->result != 0) {
          o.state = MappingState::Refused;
          o.code = a->result;
          o.reason = NatPmpResultText(a->result);
          NatPmpDone(o, true);
          return;
        }
        outsideAddress_ = DottedQuad(a->address);
        natDue_ = due_;  // a NAT-PMP router: the mapping's answer may take the whole time
        MapNatPmp(gateway, 0);
      },
      this);
}

void PortMapper::MapNatPmp(const QHostAddress& gateway, std::size_t portIndex) {
  const std::uint64_t round = round_;
  const std::uint16_t suggested = ports_[portIndex];
  // Asked for from here on: until the router answers, it may hold it.
  if (!held_ || !held_->granted) {
    held_ = Held{MappingProtocol::NatPmp, port_, suggested, gateway, {}, {}, false};
  }
  natMapping_ = true;
  natpmp_ = new NatPmpExchange(
      gateway, places_.natPmpPort, NatPmpMapRequest(port_, suggested, lease_), 2, natDue_,
      [this, round, gateway, portIndex](NatPmpExchange::End end,
                                        const std::optional<NatPmpAnswer>& a) {
        if (round != round_) return;
        natMapping_ = false;
        PortMappingOutcome o = Blank(MappingProtocol::NatPmp);
        o.outsideAddress = outsideAddress_;
        if (end == NatPmpExchange::End::Answered) {
          const bool restarted =
              natEpoch_ &&
              NatPmpRouterRestarted(
                  *natEpoch_, a->epoch,
                  static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                 RouterClock::now() - natEpochAt_)
                                                 .count()));
          natEpoch_ = a->epoch;
          natEpochAt_ = RouterClock::now();
          if (renewing_ && restarted) {
            // The router lost its mappings, and maybe its outside address: asked afresh.
            std::fprintf(stderr, "kivo: the router restarted; asking it again\n");
            if (a->result == 0 && a->lifetime > 0) {
              held_ = Held{MappingProtocol::NatPmp, port_, a->outsidePort, gateway, {}, {}, true};
            }
            lost_ = true;
            Ask();
            return;
          }
        }
        if (end == NatPmpExchange::End::Answered && a->result == 0) {
          if (a->lifetime == 0) {
            // The router says the mapping is gone (it may answer a request so when it is out
            // of ports): nothing is held.
            held_.reset();
            o.state = MappingState::RouterFault;
            o.reason = "the router gave a mapping of no lifetime";
            NatPmpDone(o, true);
            return;
          }
          o.state = MappingState::Mapped;
          o.outsidePort = a->outsidePort;
          o.leaseSeconds = a->lifetime;
          if (renewing_) o.firstRefusal = outcome_.firstRefusal;
          Granted(o, Held{MappingProtocol::NatPmp, port_, a->outsidePort, gateway, {}, {}, true});
          return;
        }
        if (end == NatPmpExchange::End::Answered) {
          if (held_ && !held_->granted) held_.reset();  // refused: nothing was made
          // Another outside port may be allowed where this one is not.
          if (!renewing_ && portIndex + 1 < ports_.size()) {
            MapNatPmp(gateway, portIndex + 1);
            return;
          }
          o.state = MappingState::Refused;
          o.code = a->result;
          o.reason = NatPmpResultText(a->result);
        } else {
          o.state = MappingState::RouterFault;
          o.reason = "no answer to the mapping request in time";
        }
        NatPmpDone(o, true);
      },
      this);
}

void PortMapper::StopNatPmp() {
  if (natpmp_) {
    natpmp_->Cancel();
    natpmp_->deleteLater();
    natpmp_ = nullptr;
  }
  // A request the router never answered made nothing Kivo knows of; if it did, its lease ends
  // it.
  if (held_ && !held_->granted && held_->protocol == MappingProtocol::NatPmp) held_.reset();
  natMapping_ = false;
  natDone_ = true;
  natOutcome_ = Blank(MappingProtocol::NatPmp);
  natOutcome_.state = MappingState::NoRouter;
}

void PortMapper::NatPmpDone(const PortMappingOutcome& outcome, bool answered) {
  natDone_ = true;
  natAnswered_ = natAnswered_ || answered;
  natOutcome_ = outcome;
  if (renewing_) {
    // The router that gave the mapping did not renew it: look for a router afresh.
    Relook();
    return;
  }
  Decide();
}

void PortMapper::Search() {
  const std::uint64_t round = round_;
  search_ = new UpnpSearch(
      places_.ssdpGroup, places_.ssdpPort, gateway_,
      [this, round](const UpnpSearch::Device& device) {
        if (round == round_) Found(device);
      },
      this);
  searchWindow_.start(places_.searchWindow);
}

void PortMapper::Found(const UpnpSearch::Device& device) {
  if (igd_ || upnpDone_) return;
  waiting_.push_back(device);
  // The gateway's own device is asked at once; others wait for the search window to end.
  if (gateway_ && device.address.isEqual(*gateway_)) FetchNext();
}

void PortMapper::FetchNext() {
  if (fetching_ || igd_ || upnpDone_) return;
  const bool windowOver = !searchWindow_.isActive();
  // The gateway's device, at once; any other only once the gateway had its time to answer.
  auto next = std::find_if(waiting_.begin(), waiting_.end(), [this](const UpnpSearch::Device& d) {
    return gateway_ && d.address.isEqual(*gateway_);
  });
  if (next == waiting_.end() && windowOver && !waiting_.empty()) next = waiting_.begin();
  if (next == waiting_.end()) {
    if (windowOver) {
      // Nothing (more) to ask: no UPnP gateway in this home.
      upnpDone_ = true;
      Decide();
    }
    return;
  }
  const UpnpSearch::Device device = *next;
  waiting_.erase(next);
  fetching_ = true;
  const std::uint64_t round = round_;
  http_.push_back(new HttpExchange(
      device.location, HttpGet(device.location), kMaxDescription,
      std::min(due_, RouterClock::now() + places_.requestBound),
      [this, round, device](const HttpExchange::Result& r) {
        if (round != round_) return;
        fetching_ = false;
        Described(device, r);
      },
      this));
}

void PortMapper::Described(const UpnpSearch::Device& device, const HttpExchange::Result& r) {
  // Whatever the status: a router that sends its description with another one still sent it.
  std::vector<IgdService> services;
  if (r.ok) services = ReadIgdDescription(r.body, device.location);
  if (services.empty()) {
    FetchNext();
    return;
  }
  igd_ = Igd{device.address, std::move(services), 0, r.localAddress.toString(),
             ReadIgdFirewall(r.body, device.location)};
  if (search_) search_->Cancel();
  searchWindow_.stop();
  AskService();
}

// The outcome of a UPnP request to the service being asked, before its answer is known.
PortMappingOutcome PortMapper::UpnpOutcome() const {
  PortMappingOutcome o = Blank(MappingProtocol::Upnp);
  o.outsideAddress = outsideAddress_;
  if (gateway_ && igd_ && !igd_->device.isEqual(*gateway_)) {
    o.device = igd_->device.toString().toStdString();
  }
  return o;
}

void PortMapper::AskService() {
  const std::uint64_t round = round_;
  Soap(igd_->Service(), "GetExternalIPAddress", {},
       [this, round](bool answered, int status, const SoapAnswer& a) {
         if (round != round_) return;
         const auto it = a.values.find("NewExternalIPAddress");
         if (answered && a.Succeeded(status) && it != a.values.end() && !it->second.empty()) {
           outsideAddress_ = it->second;
         } else if (renewing_ && !answered) {
           Relook();  // the router is not where it was
           return;
         } else if (!renewing_ && igd_->index + 1 < igd_->services.size()) {
           // A WAN connection that is down answers so: the next one may be up.
           ++igd_->index;
           AskService();
           return;
         }
         upnpReady_ = true;
         if (renewing_) {
           AskPort();
         } else {
           Decide();
         }
       });
}

void PortMapper::AskPort() {
  adding_ = true;
  const std::uint16_t outside = ports_[portIndex_];
  if (renewing_) {
    AddUpnp(outside, lease_);
    return;
  }
  if (igd_->Service().version >= 2 && !anyTried_) {
    AddAnyUpnp(outside);
    return;
  }
  // A port the router already forwards to another machine is left alone.
  const std::uint64_t round = round_;
  Soap(igd_->Service(), "GetSpecificPortMappingEntry",
       {{"NewRemoteHost", ""}, {"NewExternalPort", Number(outside)}, {"NewProtocol", "TCP"}},
       [this, round, outside](bool answered, int status, const SoapAnswer& entry) {
         if (round != round_) return;
         const auto client = entry.values.find("NewInternalClient");
         if (answered && entry.Succeeded(status) && client != entry.values.end() &&
             client->second != igd_->lanAddress.toStdString()) {
           PortMappingOutcome o = UpnpOutcome();
           o.state = MappingState::HeldByOther;
           o.holder = client->second;
           UpnpRefused(o, UpnpRefusal::OtherPort);
           return;
         }
         AddUpnp(outside, lease_);
       });
}

std::vector<std::pair<std::string, std::string>> MappingArguments(std::uint16_t outside,
                                                                  std::uint16_t port,
                                                                  const QString& lanAddress,
                                                                  std::uint32_t lease) {
  return {{"NewRemoteHost", ""},
          {"NewExternalPort", Number(outside)},
          {"NewProtocol", "TCP"},
          {"NewInternalPort", Number(port)},
          {"NewInternalClient", lanAddress.toStdString()},
          {"NewEnabled", "1"},
          {"NewPortMappingDescription", kDescription},
          {"NewLeaseDuration", Number(lease)}};
}

void PortMapper::AddAnyUpnp(std::uint16_t outside) {
  anyTried_ = true;
  const Igd igd = *igd_;
  if (!held_ || !held_->granted) {
    held_ = Held{MappingProtocol::Upnp, port_, outside, {}, igd.Service(), igd.lanAddress, false};
  }
  const std::uint64_t round = round_;
  Soap(igd.Service(), "AddAnyPortMapping", MappingArguments(outside, port_, igd.lanAddress, lease_),
       [this, round, igd](bool answered, int status, const SoapAnswer& a) {
         if (round != round_) return;
         const auto it = a.values.find("NewReservedPort");
         unsigned long given = 0;
         if (it != a.values.end()) given = std::strtoul(it->second.c_str(), nullptr, 10);
         if (answered && a.Succeeded(status) && given > 0 && given <= 65535) {
           PortMappingOutcome o = UpnpOutcome();
           o.state = MappingState::Mapped;
           o.outsidePort = static_cast<std::uint16_t>(given);
           o.leaseSeconds = lease_;
           TakeFirewall(igd.firewall);
           Granted(o, Held{MappingProtocol::Upnp,
                           port_,
                           o.outsidePort,
                           {},
                           igd.Service(),
                           igd.lanAddress,
                           true});
           RemoveLeftovers(0);
           OpenPinhole();
           return;
         }
         // Not offered after all, or refused: the ports one by one.
         if (held_ && !held_->granted) held_.reset();
         if (!answered) {
           PortMappingOutcome o = UpnpOutcome();
           o.state = MappingState::RouterFault;
           o.reason = "no answer in time";
           UpnpRefused(o, UpnpRefusal::OtherService);
           return;
         }
         AskPort();
       });
}

void PortMapper::AddUpnp(std::uint16_t outside, std::uint32_t lease) {
  const Igd igd = *igd_;
  if (!held_ || !held_->granted) {
    held_ = Held{MappingProtocol::Upnp, port_, outside, {}, igd.Service(), igd.lanAddress, false};
  }
  const std::uint64_t round = round_;
  Soap(
      igd.Service(), "AddPortMapping", MappingArguments(outside, port_, igd.lanAddress, lease),
      [this, round, igd, lease, outside](bool answered, int status, const SoapAnswer& a) {
        if (round != round_) return;
        PortMappingOutcome o = UpnpOutcome();
        if (answered && a.Succeeded(status)) {
          o.state = MappingState::Mapped;
          o.outsidePort = outside;
          o.leaseSeconds = lease;
          if (renewing_) {
            o.firstRefusal = outcome_.firstRefusal;
          } else if (firstRefusal_) {
            o.firstRefusal =
                firstRefusal_->state == MappingState::HeldByOther ? 718 : firstRefusal_->code;
          }
          const bool renewal = renewing_;
          if (!renewal) TakeFirewall(igd.firewall);
          Granted(
              o,
              Held{MappingProtocol::Upnp, port_, outside, {}, igd.Service(), igd.lanAddress, true});
          if (!renewal) RemoveLeftovers(0);
          OpenPinhole();
          return;
        }
        if (answered && a.errorCode == 725 && lease != 0) {
          AddUpnp(outside, 0);  // OnlyPermanentLeasesSupported: one that lasts until removed
          return;
        }
        if (held_ && !held_->granted) held_.reset();  // refused: nothing was made
        if (answered && a.errorCode != 0) {
          if (a.errorCode == 718) {
            o.state = MappingState::HeldByOther;
          } else {
            o.state = MappingState::Refused;
            o.code = a.errorCode;
            const std::string meaning = UpnpErrorText(a.errorCode);
            o.reason = meaning.empty() ? a.errorDescription : meaning;
            if (o.reason.empty()) o.reason = "unknown error";
          }
          UpnpRefused(o, ClassifyUpnpRefusal(a.errorCode));
          return;
        }
        o.state = MappingState::RouterFault;
        o.reason = !answered ? "no answer in time"
                   : a.fault ? "a fault without an error code"
                             : "HTTP status " + std::to_string(status);
        UpnpRefused(o, UpnpRefusal::OtherService);
      });
}

void PortMapper::UpnpRefused(const PortMappingOutcome& outcome, UpnpRefusal next) {
  adding_ = false;
  if (renewing_) {
    // The router no longer takes the mapping where it was: a new search, from the start.
    Relook();
    return;
  }
  // What the player reads if nothing else works: the answer about the port asked for.
  if (!firstRefusal_) firstRefusal_ = outcome;
  const PortMappingOutcome shown = *firstRefusal_;
  switch (next) {
    case UpnpRefusal::OtherPort:
      if (portIndex_ + 1 < ports_.size()) {
        ++portIndex_;
        AskPort();
        return;
      }
      break;
    case UpnpRefusal::SamePort: {
      const auto same = std::find(ports_.begin() + static_cast<std::ptrdiff_t>(portIndex_) + 1,
                                  ports_.end(), port_);
      if (same != ports_.end()) {
        portIndex_ = static_cast<std::size_t>(same - ports_.begin());
        AskPort();
        return;
      }
      break;
    }
    case UpnpRefusal::OtherService:
      if (igd_->index + 1 < igd_->services.size()) {
        ++igd_->index;
        portIndex_ = 0;
        anyTried_ = false;
        AskService();
        return;
      }
      break;
    case UpnpRefusal::Final:
      break;
  }
  UpnpDone(shown);
}

void PortMapper::UpnpDone(const PortMappingOutcome& outcome) {
  upnpDone_ = true;
  upnpOutcome_ = outcome;
  Decide();
}

void PortMapper::Relook() {
  // The words stay while the new search runs (Unanswered keeps them until the lease ends).
  lost_ = true;
  Ask();
}

void PortMapper::Decide() {
  if (natDone_ && natOutcome_.state == MappingState::Mapped) return;
  if (!natDone_) {
    // NAT-PMP first: no UPnP mapping while its answer may still come, unless the UPnP gateway
    // has answered already. Then a router that stalls on NAT-PMP gets no more of its requests.
    if (!upnpReady_) return;
    StopNatPmp();
  }
  if (upnpReady_ && !adding_ && !upnpOutcome_) {
    AskPort();
    return;
  }
  // Silence and faults leave the words of a mapping the router may still hold; a refusal is
  // the router's own answer.
  const auto end = [this](const PortMappingOutcome& o) {
    if (o.state == MappingState::NoRouter || o.state == MappingState::RouterFault) {
      Unanswered(o);
    } else {
      Conclude(o);
    }
  };
  if (upnpOutcome_) {
    end(*upnpOutcome_);
    return;
  }
  if (upnpDone_) {
    // No UPnP gateway: what NAT-PMP said, if it said anything.
    if (natAnswered_) {
      end(natOutcome_);
    } else {
      PortMappingOutcome none = Blank(MappingProtocol::None);
      none.state = MappingState::NoRouter;
      end(none);
    }
  }
}

void PortMapper::RemoveLeftovers(int index) {
  if (index >= kMaxLeftoverEntries || !held_ || held_->protocol != MappingProtocol::Upnp) return;
  const Held h = *held_;
  const std::uint64_t round = round_;
  Soap(h.service, "GetGenericPortMappingEntry", {{"NewPortMappingIndex", Number(unsigned(index))}},
       [this, round, h, index](bool answered, int status, const SoapAnswer& a) {
         if (round != round_ || !answered || status != 200) return;  // the table's end
         const auto value = [&a](const char* name) {
           const auto it = a.values.find(name);
           return it == a.values.end() ? std::string() : it->second;
         };
         const std::string external = value("NewExternalPort");
         const bool leftover = value("NewPortMappingDescription") == kDescription &&
                               value("NewInternalClient") == h.lanAddress.toStdString() &&
                               value("NewProtocol") == "TCP" && value("NewLeaseDuration") == "0" &&
                               external != Number(h.outsidePort);
         if (!leftover) {
           RemoveLeftovers(index + 1);
           return;
         }
         std::fprintf(stderr, "kivo: removing the forwarding of port %s that Kivo left behind\n",
                      PlainDeviceText(external, 8).c_str());
         // The table closes up behind a removed entry: the same index is read again.
         Soap(h.service, "DeletePortMapping",
              {{"NewRemoteHost", ""}, {"NewExternalPort", external}, {"NewProtocol", "TCP"}},
              [this, round, index](bool, int, const SoapAnswer&) {
                if (round == round_) RemoveLeftovers(index);
              });
       });
}

void PortMapper::Granted(PortMappingOutcome outcome, const Held& held) {
  held_ = held;
  lost_ = false;
  // A pinhole stays open through renewals until the router says otherwise.
  outcome.ipv6Pinhole = pinhole_.has_value() && held.protocol == MappingProtocol::Upnp;
  heldUntil_ = {};
  renewal_.stop();
  if (outcome.leaseSeconds > 0) heldUntil_ = askedAt_ + std::chrono::seconds(outcome.leaseSeconds);
  // Half the lease leaves the router time to answer a renewal, and the renewal time to be tried
  // afresh, before the mapping lapses. A permanent mapping is asked for again as often as a
  // leased one would be, so that one removed behind Kivo's back comes back.
  const std::uint32_t lease = outcome.leaseSeconds > 0 ? outcome.leaseSeconds : lease_;
  const auto ms = std::max<qint64>(qint64{lease} * 500, 500);
  renewal_.start(static_cast<int>(std::min<qint64>(ms, 24LL * 3600 * 1000)));
  Conclude(outcome);
}

void PortMapper::Unanswered(PortMappingOutcome outcome) {
  if (held_ && held_->granted && outcome_.state == MappingState::Mapped) {
    // The router forwards the port until the lease it granted ends: the words stay, and the
    // renewal is tried again at half the time left while there is time.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(heldUntil_ - RouterClock::now())
            .count();
    if (heldUntil_ == RouterClock::time_point{} || left >= 2000) {
      Cancel();
      const qint64 wait = heldUntil_ == RouterClock::time_point{} ? qint64{lease_} * 500 : left / 2;
      renewal_.start(static_cast<int>(std::min<qint64>(wait, 24LL * 3600 * 1000)));
      return;
    }
  }
  Conclude(std::move(outcome));
}

void PortMapper::Conclude(PortMappingOutcome outcome) {
  Cancel();
  if (outcome.state != MappingState::Mapped) renewal_.stop();
  outcome_ = std::move(outcome);
  ipv6_ = places_.ipv6 ? *places_.ipv6 : GlobalIPv6();
  emit Changed();
}

void PortMapper::Stop() {
  renewal_.stop();
  const bool was = active_;
  active_ = false;
  Cancel();
  if (held_) {
    Remove();
  } else if (was) {
    emit Removed(true);
  }
}

void PortMapper::Remove() {
  // Each request below gives up at the deadline by itself, as unanswered.
  const Held h = *held_;
  const std::uint64_t round = round_;
  due_ = RouterClock::now() + places_.deadline;
  // The pinhole goes with the mapping; Removed waits for both answers, and says whether the
  // mapping is gone.
  auto pending = std::make_shared<int>(1);
  auto mappingGone = std::make_shared<bool>(false);
  const auto settle = [this, round, pending, mappingGone] {
    if (round != round_ || --*pending > 0) return;
    emit Removed(*mappingGone);
  };
  if (pinhole_) {
    ++*pending;
    const Pinhole p = *pinhole_;
    Soap(p.service, "DeletePinhole", {{"UniqueID", p.id}},
         [this, round, settle](bool answered, int status, const SoapAnswer& a) {
           if (round != round_) return;
           // 704 NoSuchEntry: it lapsed already.
           if (answered && (a.Succeeded(status) || a.errorCode == 704)) pinhole_.reset();
           settle();
         });
  }
  const auto done = [this, round, h, settle, mappingGone](bool gone) {
    if (round != round_) return;
    if (gone) {
      held_.reset();
      std::fprintf(stderr, "kivo: the router no longer forwards port %u\n",
                   unsigned{h.outsidePort});
    }
    *mappingGone = gone;
    settle();
  };
  if (h.protocol == MappingProtocol::NatPmp) {
    // A lifetime of 0 deletes the mapping of this internal port.
    natpmp_ = new NatPmpExchange(
        h.gateway, places_.natPmpPort, NatPmpMapRequest(h.port, 0, 0), 2, due_,
        [done](NatPmpExchange::End end, const std::optional<NatPmpAnswer>& a) {
          done(end == NatPmpExchange::End::Answered && a->result == 0);
        },
        this);
    return;
  }
  Soap(h.service, "DeletePortMapping",
       {{"NewRemoteHost", ""}, {"NewExternalPort", Number(h.outsidePort)}, {"NewProtocol", "TCP"}},
       [done](bool answered, int status, const SoapAnswer& a) {
         // 714 NoSuchEntryInArray: it is gone already (it lapsed, or was never made).
         done(answered && (a.Succeeded(status) || a.errorCode == 714));
       });
}

void PortMapper::TakeFirewall(const std::optional<IgdService>& firewall) {
  // A pinhole at another firewall than this gateway's (a router found again elsewhere) is no
  // longer known to be open.
  const auto same = [](const HttpUrl& a, const HttpUrl& b) {
    return a.host == b.host && a.port == b.port && a.path == b.path;
  };
  if (pinhole_ && !(firewall && same(pinhole_->service.control, firewall->control))) {
    pinhole_.reset();
  }
  firewall_ = firewall;
}

// Opens a pinhole for this machine's IPv6 address and the listening port at the UPnP gateway's
// firewall, or renews the one open; what came of it is said without changing anything else.
void PortMapper::OpenPinhole() {
  if (!firewall_ || ipv6_.isEmpty()) return;
  const std::uint64_t round = round_;
  due_ = RouterClock::now() + places_.requestBound;
  // The firewall's leases are 1 s to a day.
  const std::string lease = Number(std::clamp<std::uint32_t>(lease_, 1, 86400));
  const auto said = [this](bool open) {
    if (outcome_.ipv6Pinhole == open || outcome_.state != MappingState::Mapped) return;
    outcome_.ipv6Pinhole = open;
    emit Changed();
  };
  if (pinhole_) {
    Soap(pinhole_->service, "UpdatePinhole", {{"UniqueID", pinhole_->id}, {"NewLeaseTime", lease}},
         [this, round](bool answered, int status, const SoapAnswer& a) {
           if (round != round_ || !answered) return;  // unanswered: it may still be open
           if (a.Succeeded(status)) return;
           pinhole_.reset();  // gone (the router restarted): a new one
           OpenPinhole();
         });
    return;
  }
  const IgdService service = *firewall_;
  Soap(service, "AddPinhole",
       {{"RemoteHost", ""},
        {"RemotePort", "0"},
        {"InternalClient", ipv6_.toStdString()},
        {"InternalPort", Number(port_)},
        {"Protocol", "6"},
        {"LeaseTime", lease}},
       [this, round, said, service](bool answered, int status, const SoapAnswer& a) {
         if (round != round_) return;
         const auto id = a.values.find("UniqueID");
         if (answered && a.Succeeded(status) && id != a.values.end() && !id->second.empty()) {
           pinhole_ = Pinhole{service, id->second};
           said(true);
           return;
         }
         said(false);
       });
}

void PortMapper::Finish(std::chrono::milliseconds budget) {
  const bool holding = held_.has_value();
  std::optional<bool> result;
  const QMetaObject::Connection c =
      connect(this, &PortMapper::Removed, this, [&result](bool gone) { result = gone; });
  Stop();
  if (holding && !result) {
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &PortMapper::Removed, &loop, &QEventLoop::quit);
    limit.start(budget);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  disconnect(c);
  if (holding && !(result && *result) && held_) {
    std::fprintf(stderr,
                 "kivo: the router did not confirm in time that port %u is closed; the "
                 "forwarding lapses with its lease\n",
                 unsigned{held_->outsidePort});
  }
  Cancel();
}

void PortMapper::Soap(const IgdService& service, const char* action,
                      const std::vector<std::pair<std::string, std::string>>& arguments,
                      SoapDone done) {
  http_.push_back(new HttpExchange(
      service.control, SoapRequest(service.control, service.serviceType, action, arguments),
      kMaxSoapAnswer, std::min(due_, RouterClock::now() + places_.requestBound),
      [done = std::move(done)](const HttpExchange::Result& r) {
        if (!r.ok) {
          done(false, 0, {});
          return;
        }
        done(true, r.status, ReadSoapAnswer(r.body));
      },
      this));
}

QString PortMapper::Status() const { return QString::fromStdString(DescribePortMapping(outcome_)); }

}  // namespace kivo
