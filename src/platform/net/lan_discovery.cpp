#include "lan_discovery.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

namespace kivo {

namespace {

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QHostAddress Plain(const QHostAddress& address) {
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  return mapped && address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress(v4)
                                                                       : address;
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
  const uint given = qEnvironmentVariable("KIVO_DISCOVERY_PORT").toUInt(&ok);
  return ok && given <= 65535 ? static_cast<std::uint16_t>(given) : kDiscoveryPort;
}

bool OwnNetworks::Contains(const QHostAddress& raw) {
  const QHostAddress sender = Plain(raw);
  if (sender.isLoopback() || sender.isLinkLocal()) return true;
  if (!age_.isValid() || age_.elapsed() > 1000) {
    entries_.clear();
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
      if (!Usable(i)) continue;
      for (const QNetworkAddressEntry& e : i.addressEntries()) entries_.push_back(e);
    }
    age_.start();
  }
  for (const QNetworkAddressEntry& e : entries_) {
    if (e.prefixLength() > 0 && sender.isInSubnet(e.ip(), e.prefixLength())) return true;
  }
  return false;
}

LanResponder::LanResponder(std::uint16_t udpPort, QObject* parent)
    : QObject(parent), port_(udpPort) {}

LanResponder::~LanResponder() = default;

bool LanResponder::Start() {
  Stop();
  if (port_ == 0) return false;
  // Shared: several programs on one machine (tests, two players) can each answer; a broadcast
  // or multicast query reaches all of them.
  const auto mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
  auto v4 = std::make_unique<QUdpSocket>();
  if (v4->bind(QHostAddress::AnyIPv4, port_, mode)) sockets_.push_back(std::move(v4));
  auto v6 = std::make_unique<QUdpSocket>();
  if (v6->bind(QHostAddress::AnyIPv6, port_, mode)) {
    const QHostAddress group(QString::fromLatin1(kDiscoveryGroup6));
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
      if (Usable(i) && i.flags().testFlag(QNetworkInterface::CanMulticast)) {
        v6->joinMulticastGroup(group, i);
      }
    }
    sockets_.push_back(std::move(v6));
  }
  for (const auto& s : sockets_) {
    QUdpSocket* socket = s.get();
    connect(socket, &QUdpSocket::readyRead, this, [this, socket] { Read(socket); });
  }
  return Active();
}

void LanResponder::Stop() { sockets_.clear(); }

void LanResponder::Read(QUdpSocket* socket) {
  for (int n = 0; n < kDatagramsPerTurn; ++n) {
    const QNetworkDatagram d = TakeDatagram(*socket, n);
    if (!d.isValid()) return;
    const auto nonce = ReadDiscoveryQuery(View(d.data()));
    if (!nonce || !d.isValid() || !networks_.Contains(d.senderAddress()) ||
        !budget_.Allow(Plain(d.senderAddress()).toString().toStdString(),
                       AnswerBudget::Clock::now()) ||
        !Describe) {
      ++dropped_;
      continue;
    }
    DiscoveryAnswer answer = Describe();
    answer.nonce = *nonce;
    const std::string bytes = DiscoveryAnswerBytes(answer);
    socket->writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()), d.senderAddress(),
                          static_cast<quint16>(d.senderPort()));
    ++answers_;
  }
  if (!socket->hasPendingDatagrams()) return;
  // More wait: the rest in a later turn of the event loop, after the ticks due.
  const QPointer<QUdpSocket> alive = socket;
  QTimer::singleShot(0, this, [this, alive] {
    if (alive) Read(alive);
  });
}

LanBrowser::LanBrowser(std::uint16_t udpPort, QObject* parent) : QObject(parent), port_(udpPort) {}

LanBrowser::~LanBrowser() = default;

bool LanBrowser::Open() {
  if (v4_ || v6_) return true;
  v4_ = std::make_unique<QUdpSocket>();
  if (!v4_->bind(QHostAddress::AnyIPv4, 0)) v4_.reset();
  v6_ = std::make_unique<QUdpSocket>();
  if (!v6_->bind(QHostAddress::AnyIPv6, 0)) v6_.reset();
  for (QUdpSocket* socket : {v4_.get(), v6_.get()}) {
    if (socket != nullptr) {
      connect(socket, &QUdpSocket::readyRead, this, [this, socket] { Read(socket); });
    }
  }
  return v4_ || v6_;
}

void LanBrowser::Query() {
  if (hosts_.Forget(LanHosts::Clock::now())) emit Changed();
  if (port_ == 0 || !Open()) return;
  previousNonce_ = nonce_;
  nonce_ = QRandomGenerator::global()->generate();
  const QByteArray query = QByteArray::fromStdString(DiscoveryQuery(nonce_));
  const auto send = [&](QUdpSocket* socket, const QHostAddress& to) {
    if (socket != nullptr && socket->writeDatagram(query, to, port_) == query.size()) ++sent_;
  };
  // This machine itself: a host started beside the launcher.
  send(v4_.get(), QHostAddress(QHostAddress::LocalHost));
  if (LoopbackOnly) return;
  const QHostAddress group(QString::fromLatin1(kDiscoveryGroup6));
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    if (!Usable(i) || i.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
    bool hasIPv6 = false, broadcast = false;
    for (const QNetworkAddressEntry& e : i.addressEntries()) {
      if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.broadcast().isNull()) {
        send(v4_.get(), e.broadcast());
        broadcast = true;
      }
      hasIPv6 = hasIPv6 || e.ip().protocol() == QAbstractSocket::IPv6Protocol;
    }
    // The IPv6 group only where IPv4 reaches nobody: a host on a network with both answers
    // both queries, from two addresses, and would be listed twice.
    if (v6_ && hasIPv6 && !broadcast && i.flags().testFlag(QNetworkInterface::CanMulticast)) {
      v6_->setMulticastInterface(i);
      QHostAddress scoped = group;
      scoped.setScopeId(i.name());
      send(v6_.get(), scoped);
    }
  }
}

void LanBrowser::Read(QUdpSocket* socket) {
  bool changed = false;
  for (int n = 0; n < kDatagramsPerTurn; ++n) {
    const QNetworkDatagram d = TakeDatagram(*socket, n);
    if (!d.isValid()) break;
    const auto answer = ReadDiscoveryAnswer(View(d.data()));
    if (!answer || (answer->nonce != nonce_ && answer->nonce != previousNonce_) ||
        !networks_.Contains(d.senderAddress())) {
      continue;
    }
    changed = hosts_.Heard(Plain(d.senderAddress()).toString().toStdString(), *answer,
                           LanHosts::Clock::now()) ||
              changed;
  }
  if (changed) emit Changed();
  if (socket->hasPendingDatagrams()) {
    const QPointer<QUdpSocket> alive = socket;
    QTimer::singleShot(0, this, [this, alive] {
      if (alive) Read(alive);
    });
  }
}

}  // namespace kivo
