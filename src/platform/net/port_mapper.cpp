#include "port_mapper.h"

#include <QEventLoop>
#include <QNetworkInterface>
#include <algorithm>
#include <cstdio>

#include "default_gateway.h"

namespace kivo {

namespace {

const char kDescription[] = "Kivo";
constexpr std::size_t kMaxDescription = 64 * 1024;
constexpr std::size_t kMaxSoapAnswer = 16 * 1024;
// Entries of the router's table looked through for a mapping this machine left behind.
constexpr int kMaxLeftoverEntries = 32;

std::string Number(unsigned value) { return std::to_string(value); }

}  // namespace

PortMapper::PortMapper(QObject* parent, RouterPlaces places)
    : QObject(parent), places_(std::move(places)) {
  for (QTimer* t : {&renewal_, &deadline_, &searchWindow_}) t->setSingleShot(true);
  connect(&renewal_, &QTimer::timeout, this, &PortMapper::Ask);
  connect(&deadline_, &QTimer::timeout, this, [this] {
    // Whatever a router said in time counts; otherwise no router answered in time.
    if (natDone_ && natAnswered_) {
      Unanswered(natOutcome_);
    } else if (upnpOutcome_) {
      Unanswered(*upnpOutcome_);
    } else {
      PortMappingOutcome none = Blank(MappingProtocol::None);
      none.state = MappingState::NoRouter;
      Unanswered(none);
    }
  });
  connect(&searchWindow_, &QTimer::timeout, this, [this] { FetchNext(); });
}

PortMapper::~PortMapper() { Cancel(); }

PortMappingOutcome PortMapper::Blank(MappingProtocol protocol) const {
  PortMappingOutcome o;
  o.protocol = protocol;
  o.port = port_;
  return o;
}

void PortMapper::Cancel() {
  ++round_;
  deadline_.stop();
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
  upnpOutcome_.reset();
  waiting_.clear();
  igd_.reset();
  outsideAddress_.clear();
}

void PortMapper::Start(std::uint16_t port, std::uint32_t leaseSeconds, std::uint16_t outsidePort) {
  if (held_ && held_->port != port) held_.reset();  // a listening port never changes in a run
  port_ = port;
  wanted_ = outsidePort != 0 ? outsidePort : port;
  lease_ = std::max<std::uint32_t>(leaseSeconds, 1);
  active_ = true;
  outcome_ = Blank(MappingProtocol::None);
  renewal_.stop();
  Ask();
  emit Changed();
}

void PortMapper::Ask() {
  Cancel();
  askedAt_ = RouterClock::now();
  due_ = askedAt_ + places_.deadline;
  deadline_.start(places_.deadline);
  gateway_ = places_.gateway ? places_.gateway : DefaultGatewayIPv4();
  if (held_ && held_->granted && held_->protocol == MappingProtocol::NatPmp) {
    // A renewal, to the router that gave the mapping, for the outside port it gave.
    renewing_ = true;
    upnpDone_ = true;
    AskNatPmp(held_->gateway, true);
    return;
  }
  if (held_ && held_->granted && held_->protocol == MappingProtocol::Upnp) {
    renewing_ = true;
    natDone_ = true;
    igd_ = Igd{QHostAddress(QString::fromStdString(held_->service.control.host)), held_->service,
               held_->lanAddress};
    upnpReady_ = true;
    AddUpnp(lease_);
    return;
  }
  if (gateway_) {
    AskNatPmp(*gateway_, false);
  } else {
    natDone_ = true;
  }
  Search();
}

void PortMapper::AskNatPmp(const QHostAddress& gateway, bool renewal) {
  const std::uint64_t round = round_;
  const auto map = [this, round, gateway, renewal] {
    // Asked for from here on: until the router answers, it may hold it.
    if (!held_) {
      held_ = Held{MappingProtocol::NatPmp, port_, wanted_, gateway, {}, {}, false};
    }
    const std::uint16_t suggested =
        held_->protocol == MappingProtocol::NatPmp && held_->granted ? held_->outsidePort : wanted_;
    natpmp_ = new NatPmpExchange(
        gateway, places_.natPmpPort, NatPmpMapRequest(port_, suggested, lease_), 2, natDue_,
        [this, round, gateway](NatPmpExchange::End end, const std::optional<NatPmpAnswer>& a) {
          if (round != round_) return;
          PortMappingOutcome o = Blank(MappingProtocol::NatPmp);
          o.outsideAddress = outsideAddress_;
          if (end == NatPmpExchange::End::Answered && a->result == 0) {
            o.state = MappingState::Mapped;
            o.outsidePort = a->outsidePort;
            o.leaseSeconds = a->lifetime;
            Held h{MappingProtocol::NatPmp, port_, a->outsidePort, gateway, {}, {}, true};
            if (a->lifetime == 0) {
              // The router says the mapping is gone (it may answer a request so when it is out
              // of ports): nothing is held.
              held_.reset();
              o.state = MappingState::RouterFault;
              o.reason = "the router gave a mapping of no lifetime";
              NatPmpDone(o, true);
              return;
            }
            Granted(o, h);
            return;
          }
          if (end == NatPmpExchange::End::Answered) {
            if (held_ && !held_->granted) held_.reset();  // refused: nothing was made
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
  };
  if (renewal) {
    natDue_ = due_;
    outsideAddress_ = outcome_.outsideAddress;
    natAnswered_ = true;
    map();
    return;
  }
  // A gateway that neither serves NAT-PMP nor says so gets half the time, so that UPnP, which
  // waits for NAT-PMP's answer before it maps, has the other half.
  natDue_ = renewal ? due_ : askedAt_ + places_.deadline / 2;
  natpmp_ = new NatPmpExchange(
      gateway, places_.natPmpPort, NatPmpAddressRequest(), 0, natDue_,
      [this, round, map](NatPmpExchange::End end, const std::optional<NatPmpAnswer>& a) {
        if (round != round_) return;
        PortMappingOutcome o = Blank(MappingProtocol::NatPmp);
        if (end != NatPmpExchange::End::Answered) {
          o.state = MappingState::NoRouter;
          NatPmpDone(o, false);
          return;
        }
        natAnswered_ = true;
        if (a->result != 0) {
          o.state = MappingState::Refused;
          o.code = a->result;
          o.reason = NatPmpResultText(a->result);
          NatPmpDone(o, true);
          return;
        }
        outsideAddress_ = DottedQuad(a->address);
        natDue_ = due_;  // a NAT-PMP router: the mapping's answer may take the whole time
        map();
      },
      this);
}

void PortMapper::NatPmpDone(const PortMappingOutcome& outcome, bool answered) {
  natDone_ = true;
  natAnswered_ = natAnswered_ || answered;
  natOutcome_ = outcome;
  if (renewing_) {
    // The router that gave the mapping did not renew it: look for a router afresh next time,
    // keeping what is held until a router says it is gone.
    if (outcome.state == MappingState::Refused) {
      Conclude(outcome);
      return;
    }
    Unanswered(outcome);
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
      device.location, HttpGet(device.location), kMaxDescription, due_,
      [this, round, device](const HttpExchange::Result& r) {
        if (round != round_) return;
        fetching_ = false;
        Described(device, r);
      },
      this));
}

void PortMapper::Described(const UpnpSearch::Device& device, const HttpExchange::Result& r) {
  std::optional<IgdService> service;
  if (r.ok && r.status == 200) service = ReadIgdDescription(r.body, device.location);
  if (!service) {
    FetchNext();
    return;
  }
  igd_ = Igd{device.address, *service, r.localAddress.toString()};
  if (search_) search_->Cancel();
  searchWindow_.stop();
  const std::uint64_t round = round_;
  Soap(igd_->service, "GetExternalIPAddress", {}, [this, round](bool, int, const SoapAnswer& a) {
    if (round != round_) return;
    const auto it = a.values.find("NewExternalIPAddress");
    if (it != a.values.end()) outsideAddress_ = it->second;
    // A port the router already forwards to another machine is left alone.
    Soap(igd_->service, "GetSpecificPortMappingEntry",
         {{"NewRemoteHost", ""}, {"NewExternalPort", Number(wanted_)}, {"NewProtocol", "TCP"}},
         [this, round](bool answered, int status, const SoapAnswer& entry) {
           if (round != round_) return;
           const auto client = entry.values.find("NewInternalClient");
           if (answered && status == 200 && client != entry.values.end() &&
               client->second != igd_->lanAddress.toStdString()) {
             PortMappingOutcome o = Blank(MappingProtocol::Upnp);
             o.state = MappingState::HeldByOther;
             o.holder = client->second;
             o.outsideAddress = outsideAddress_;
             UpnpDone(o);
             return;
           }
           upnpReady_ = true;
           Decide();
         });
  });
}

void PortMapper::UpnpDone(const PortMappingOutcome& outcome) {
  upnpDone_ = true;
  upnpOutcome_ = outcome;
  if (renewing_) {
    if (outcome.state == MappingState::Refused || outcome.state == MappingState::HeldByOther) {
      Conclude(outcome);
    } else {
      Unanswered(outcome);
    }
    return;
  }
  Decide();
}

void PortMapper::Decide() {
  if (natDone_ && natOutcome_.state == MappingState::Mapped) return;
  if (!natDone_) return;  // NAT-PMP first: no UPnP mapping while its answer may still come
  if (upnpReady_ && !adding_ && !upnpOutcome_) {
    AddUpnp(lease_);
    return;
  }
  if (upnpOutcome_) {
    Conclude(*upnpOutcome_);
    return;
  }
  if (upnpDone_) {
    // No UPnP gateway: what NAT-PMP said, if it said anything.
    if (natAnswered_) {
      Conclude(natOutcome_);
    } else {
      PortMappingOutcome none = Blank(MappingProtocol::None);
      none.state = MappingState::NoRouter;
      Conclude(none);
    }
  }
}

void PortMapper::AddUpnp(std::uint32_t lease) {
  adding_ = true;
  const Igd igd = *igd_;
  if (!held_) {
    held_ = Held{MappingProtocol::Upnp, port_, wanted_, {}, igd.service, igd.lanAddress, false};
  }
  const std::uint64_t round = round_;
  Soap(igd.service, "AddPortMapping",
       {{"NewRemoteHost", ""},
        {"NewExternalPort", Number(wanted_)},
        {"NewProtocol", "TCP"},
        {"NewInternalPort", Number(port_)},
        {"NewInternalClient", igd.lanAddress.toStdString()},
        {"NewEnabled", "1"},
        {"NewPortMappingDescription", kDescription},
        {"NewLeaseDuration", Number(lease)}},
       [this, round, igd, lease](bool answered, int status, const SoapAnswer& a) {
         if (round != round_) return;
         PortMappingOutcome o = Blank(MappingProtocol::Upnp);
         o.outsideAddress = outsideAddress_;
         if (gateway_ && !igd.device.isEqual(*gateway_))
           o.device = igd.device.toString().toStdString();
         if (answered && status == 200) {
           o.state = MappingState::Mapped;
           o.outsidePort = wanted_;
           o.leaseSeconds = lease;
           Granted(o, Held{MappingProtocol::Upnp, port_, wanted_, {}, igd.service, igd.lanAddress,
                           true});
           if (!renewing_) RemoveLeftovers(0);
           return;
         }
         if (answered && a.errorCode == 725 && lease != 0) {
           AddUpnp(0);  // OnlyPermanentLeasesSupported: one that lasts until removed
           return;
         }
         if (answered && a.errorCode != 0) {
           if (held_ && !held_->granted) held_.reset();  // refused: nothing was made
           if (a.errorCode == 718) {
             o.state = MappingState::HeldByOther;
           } else {
             o.state = MappingState::Refused;
             o.code = a.errorCode;
             const std::string meaning = UpnpErrorText(a.errorCode);
             o.reason = meaning.empty() ? a.errorDescription : meaning;
             if (o.reason.empty()) o.reason = "unknown error";
           }
         } else {
           o.state = MappingState::RouterFault;
           o.reason = answered ? "HTTP status " + std::to_string(status) : "no answer in time";
         }
         UpnpDone(o);
       });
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
  Conclude(outcome);
}

void PortMapper::Conclude(PortMappingOutcome outcome) {
  Cancel();
  if (outcome.state != MappingState::Mapped) renewal_.stop();
  outcome_ = std::move(outcome);
  ipv6_ = GlobalIPv6();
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
  const auto done = [this, round, h](bool gone) {
    if (round != round_) return;
    if (gone) {
      held_.reset();
      std::fprintf(stderr, "kivo: the router no longer forwards port %u\n",
                   unsigned{h.outsidePort});
    }
    emit Removed(gone);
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
         done(answered && (status == 200 || a.errorCode == 714));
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
                      std::vector<std::pair<std::string, std::string>> arguments, SoapDone done) {
  http_.push_back(new HttpExchange(
      service.control, SoapRequest(service.control, service.serviceType, action, arguments),
      kMaxSoapAnswer, due_,
      [done](const HttpExchange::Result& r) {
        if (!r.ok) {
          done(false, 0, {});
          return;
        }
        done(true, r.status, ReadSoapAnswer(r.body));
      },
      this));
}

QString PortMapper::Status() const {
  return QString::fromStdString(DescribePortMapping(outcome_, {}));  // IPv6: Ipv6Pinhole
}

QString PortMapper::GlobalIPv6() {
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack)) {
      continue;
    }
    for (const QNetworkAddressEntry& e : i.addressEntries()) {
      const QHostAddress a = e.ip();
      if (a.protocol() != QAbstractSocket::IPv6Protocol || !a.isGlobal()) continue;
      // Qt counts unique-local and site-local addresses as global; nobody outside reaches them.
      if (a.isUniqueLocalUnicast() || a.isSiteLocal() || a.isLinkLocal()) continue;
      bool mappedIPv4 = false;
      a.toIPv4Address(&mappedIPv4);
      if (a.isMulticast() || mappedIPv4) continue;
      QHostAddress plain = a;
      plain.setScopeId(QString());
      return plain.toString();
    }
  }
  return {};
}

}  // namespace kivo
