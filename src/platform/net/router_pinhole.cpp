#include "router_pinhole.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

#include "default_gateway_ipv6.h"
#include "local_address.h"

namespace kivo {

namespace {

constexpr qint64 kLongestWaitMs = 24LL * 3600 * 1000;

int TimerMs(qint64 ms) { return static_cast<int>(std::clamp<qint64>(ms, 0, kLongestWaitMs)); }

Ipv6Bytes BytesOf(const QHostAddress& address) {
  const Q_IPV6ADDR a = address.toIPv6Address();
  Ipv6Bytes bytes;
  std::copy(std::begin(a.c), std::end(a.c), bytes.begin());
  return bytes;
}

}  // namespace

Ipv6Pinhole::Ipv6Pinhole(QObject* parent, PinholePlaces places)
    : QObject(parent), places_(std::move(places)) {
  next_.setSingleShot(true);
  connect(&next_, &QTimer::timeout, this, &Ipv6Pinhole::Ask);
}

Ipv6Pinhole::~Ipv6Pinhole() { Cancel(); }

std::int64_t Ipv6Pinhole::Seconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(RouterClock::now().time_since_epoch())
      .count();
}

void Ipv6Pinhole::Cancel() {
  ++round_;
  removing_ = false;
  if (exchange_) {
    exchange_->Cancel();
    exchange_->deleteLater();
  }
  exchange_ = nullptr;
}

QHostAddress Ipv6Pinhole::Address() const {
  const QHostAddress a = places_.address ? places_.address() : QHostAddress(GlobalIPv6());
  return a.protocol() == QAbstractSocket::IPv6Protocol ? a : QHostAddress();
}

void Ipv6Pinhole::Start(std::uint16_t port, std::uint32_t lifetime) {
  if (held_ && held_->ask.internalPort != port) held_.reset();  // the port never changes in a run
  port_ = port;
  lifetime_ = std::max<std::uint32_t>(lifetime, 1);
  active_ = true;
  next_.stop();
  Cancel();
  outcome_ = PinholeOutcome{};
  outcome_.state = PinholeState::Asking;
  outcome_.port = port;
  outcome_.address = Address().toString().toStdString();
  Ask();
  emit Changed();
}

void Ipv6Pinhole::Ask() {
  Cancel();
  const QHostAddress address = Address();
  const std::string text = address.toString().toStdString();
  if (held_ && !held_->address.isEqual(address)) {
    // Another address, or none: the pinhole held leads nowhere now and lapses with its
    // lifetime; a new one, under a new nonce, is for the new address.
    held_.reset();
    open_ = false;
  }
  if (address.isNull()) {
    outcome_.address.clear();
    Conclude(PinholeState::NoAddress);
    next_.start(TimerMs(places_.retry.count()));
    return;
  }
  if (outcome_.address != text) {
    PinholeOutcome o;
    o.state = PinholeState::Asking;
    o.address = text;
    o.port = port_;
    Say(o);
  }
  const std::optional<QHostAddress> gateway =
      places_.gateway ? places_.gateway : DefaultGatewayIPv6();
  if (!gateway) {
    Lapsed();
    return;
  }
  if (!held_) {
    Held h;
    h.address = address;
    h.ask.client = BytesOf(h.address);
    h.ask.internalPort = port_;
    // The router tells pinholes apart by their nonce; nobody else may guess it and remove ours.
    for (std::uint8_t& b : h.ask.nonce) {
      b = static_cast<std::uint8_t>(QRandomGenerator::system()->bounded(256));
    }
    held_ = h;
  }
  // A renewal goes where the default route now leads: the router may have been changed, and
  // another router's epoch says nothing about this one's.
  if (!held_->gateway.isEqual(*gateway)) epoch_.Forget();
  held_->gateway = *gateway;
  held_->ask.lifetime = lifetime_;
  const std::uint64_t round = round_;
  exchange_ = new PcpExchange(
      held_->address, held_->gateway, places_.pcpPort, held_->ask,
      RouterClock::now() + places_.deadline,
      [this, round](PcpExchange::End end, const std::optional<PcpMapAnswer>& a) {
        if (round == round_) Answered(end, a);
      },
      this);
}

void Ipv6Pinhole::Answered(PcpExchange::End end, const std::optional<PcpMapAnswer>& a) {
  Cancel();
  if (end != PcpExchange::End::Answered) {
    // A router that says nothing serves the port made nothing; silence may have made it.
    if (end == PcpExchange::End::Unserved && !open_) held_.reset();
    Lapsed();
    return;
  }
  const bool kept = epoch_.Observe(a->epoch, Seconds());
  const bool speaksNoPcp =
      a->version != 2 || a->result == kPcpUnsupportedVersion || a->result == kPcpUnsupportedOpcode;
  if (a->result == kPcpSuccess && a->lifetime > 0) {
    if (!kept && open_) {
      // The router lost its pinholes (a restart); this very answer made ours again.
      std::fputs("kivo: the router started again; it opened the IPv6 pinhole anew\n", stderr);
    }
    open_ = true;
    openUntil_ = RouterClock::now() + std::chrono::seconds(a->lifetime);
    // Half the lifetime leaves a failed renewal the other half to be tried again.
    next_.start(TimerMs(std::max<qint64>(qint64{a->lifetime} * 500, 500)));
    PinholeOutcome o = outcome_;
    o.state = PinholeState::Open;
    o.code = 0;
    o.port = a->outsidePort != 0 ? a->outsidePort : port_;
    Say(o);
    return;
  }
  held_.reset();  // an answer other than a grant: the router holds nothing for us
  open_ = false;
  if (a->result == kPcpSuccess || speaksNoPcp) {
    Conclude(PinholeState::NotOffered);
    next_.start(TimerMs(places_.retry.count()));
    return;
  }
  Conclude(PinholeState::Refused, a->result);
  // The router says how long its answer holds; one that may pass is asked again then.
  const qint64 holds = qint64{a->lifetime} * 1000;
  next_.start(TimerMs(PcpResultPasses(a->result) ? std::clamp<qint64>(holds, 30000, 1800000)
                                                 : std::max<qint64>(holds, places_.retry.count())));
}

void Ipv6Pinhole::Lapsed() {
  if (open_) {
    const qint64 left =
        std::chrono::duration_cast<std::chrono::milliseconds>(openUntil_ - RouterClock::now())
            .count();
    if (left >= 2000) {
      // The pinhole lasts until its lifetime ends: the words stay, and the router is looked for
      // and asked again at half the time left.
      next_.start(TimerMs(left / 2));
      return;
    }
  }
  open_ = false;
  Conclude(PinholeState::NotOffered);
  next_.start(TimerMs(places_.retry.count()));
}

void Ipv6Pinhole::Conclude(PinholeState state, int code) {
  PinholeOutcome o = outcome_;
  o.state = state;
  o.code = code;
  Say(o);
}

void Ipv6Pinhole::Say(const PinholeOutcome& outcome) {
  const std::string was = DescribeIPv6Pinhole(outcome_);
  outcome_ = outcome;
  // A renewal that changes nothing says nothing.
  if (DescribeIPv6Pinhole(outcome_) != was) emit Changed();
}

void Ipv6Pinhole::Stop() {
  next_.stop();
  if (!active_ && removing_) return;  // the removal under way is the one to wait for
  const bool was = active_;
  active_ = false;
  open_ = false;  // from here on, only its removal is asked for
  Cancel();
  if (held_) {
    Remove();
  } else if (was) {
    emit Removed(true);
  }
}

void Ipv6Pinhole::Remove() {
  removing_ = true;
  PcpMapAsk ask = held_->ask;
  ask.lifetime = 0;  // the same nonce and port with no lifetime: the pinhole goes
  const std::uint64_t round = round_;
  const std::uint16_t port = port_;
  exchange_ = new PcpExchange(
      held_->address, held_->gateway, places_.pcpPort, ask, RouterClock::now() + places_.deadline,
      [this, round, port](PcpExchange::End end, const std::optional<PcpMapAnswer>& a) {
        if (round != round_) return;
        removing_ = false;
        // A router that speaks no PCP after all holds nothing to remove.
        const bool gone =
            end == PcpExchange::End::Answered &&
            (a->result == kPcpSuccess || a->version != 2 || a->result == kPcpUnsupportedVersion);
        if (gone) {
          held_.reset();
          open_ = false;
          std::fprintf(stderr, "kivo: the router no longer lets players in to port %u over IPv6\n",
                       unsigned{port});
        }
        emit Removed(gone);
      },
      this);
}

void Ipv6Pinhole::Finish(std::chrono::milliseconds budget) {
  const bool holding = held_.has_value();
  std::optional<bool> result;
  const QMetaObject::Connection c =
      connect(this, &Ipv6Pinhole::Removed, this, [&result](bool gone) { result = gone; });
  Stop();
  if (holding && !result && budget.count() > 0) {
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &Ipv6Pinhole::Removed, &loop, &QEventLoop::quit);
    limit.start(budget);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  disconnect(c);
  if (holding && !(result && *result) && held_) {
    std::fprintf(stderr,
                 "kivo: the router did not confirm in time that the IPv6 pinhole to port %u is "
                 "closed; it lapses with its lifetime\n",
                 unsigned{port_});
  }
  Cancel();
}

QString Ipv6Pinhole::Status() const {
  return QString::fromStdString(DescribeIPv6Pinhole(outcome_));
}

}  // namespace kivo
