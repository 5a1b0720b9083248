#include "port_mapper.h"

#include <QNetworkInterface>
#include <algorithm>

namespace kivo {

PortMapper::PortMapper(QObject* parent) : QObject(parent) {
  worker_ = new QObject;
  worker_->moveToThread(&thread_);
  thread_.setObjectName(QStringLiteral("Kivo router"));
  thread_.start();
  renewal_.setSingleShot(true);
  connect(&renewal_, &QTimer::timeout, this, &PortMapper::Ask);
}

PortMapper::~PortMapper() {
  renewal_.stop();
  // Queued after whatever the worker still has to do, so a mapping being made now is taken away
  // too; the thread ends once it has run.
  QMetaObject::invokeMethod(
      worker_,
      [this] {
        client_.Remove();
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
  thread_.wait();
  delete worker_;
}

void PortMapper::Start(std::uint16_t port, std::uint32_t leaseSeconds) {
  port_ = port;
  lease_ = std::max<std::uint32_t>(leaseSeconds, 1);
  active_ = true;
  outcome_ = PortMappingOutcome{};
  outcome_.port = port;
  Ask();
  emit Changed();
}

void PortMapper::Stop() {
  if (!active_) return;
  active_ = false;
  ++generation_;
  renewal_.stop();
  QMetaObject::invokeMethod(
      worker_, [this] { client_.Remove(); }, Qt::QueuedConnection);
}

void PortMapper::Finish(std::chrono::milliseconds /*budget*/) {
  // So far this only queues the removal, as Stop does, and returns at once; the destructor
  // still waits for the router until the removal has run.
  Stop();
}

void PortMapper::Ask() {
  askedAt_ = std::chrono::steady_clock::now();
  const std::uint64_t generation = ++generation_;
  const std::uint16_t port = port_;
  const std::uint32_t lease = lease_;
  QMetaObject::invokeMethod(
      worker_,
      [this, generation, port, lease] {
        const PortMappingOutcome outcome = client_.Map(port, lease);
        const QString ipv6 = GlobalIPv6();
        QMetaObject::invokeMethod(
            this, [this, generation, outcome, ipv6] { Deliver(generation, outcome, ipv6); },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

void PortMapper::Deliver(std::uint64_t generation, const PortMappingOutcome& outcome,
                         const QString& ipv6) {
  if (generation != generation_ || !active_) return;
  using namespace std::chrono;
  const auto now = steady_clock::now();
  const bool unanswered =
      outcome.state == MappingState::NoRouter || outcome.state == MappingState::RouterFault;
  if (unanswered && outcome_.state == MappingState::Mapped) {
    const auto left = duration_cast<milliseconds>(heldUntil_ - now).count();
    if (left >= 2000) {
      renewal_.start(static_cast<int>(std::min<qint64>(left / 2, 24LL * 3600 * 1000)));
      return;
    }
  }
  outcome_ = outcome;
  ipv6_ = ipv6;
  heldUntil_ = {};
  if (outcome.state == MappingState::Mapped && outcome.leaseSeconds > 0) {
    heldUntil_ = askedAt_ + seconds(outcome.leaseSeconds);
    // Half the lease leaves the router time to answer a renewal, and the renewal time to be
    // tried afresh, before the mapping lapses.
    const auto ms = std::max<qint64>(qint64{outcome.leaseSeconds} * 500, 500);
    renewal_.start(static_cast<int>(std::min<qint64>(ms, 24LL * 3600 * 1000)));
  }
  emit Changed();
}

QString PortMapper::Status() const {
  return QString::fromStdString(DescribePortMapping(outcome_, ipv6_.toStdString()));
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
