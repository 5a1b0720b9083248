/*
 * Picks the IPv4 address to show for this machine and finds a global IPv6 one. LocalIP gathers the
 * name lookup's answers and the addresses of running interfaces; ChooseLocalAddress then decides
 * from those two lists alone, without asking the system. GlobalIPv6 walks the interfaces on its
 * own.
 */
#include "local_address.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace kivo {

namespace {
bool IsIPv4(const QHostAddress& a) { return a.protocol() == QAbstractSocket::IPv4Protocol; }
}  // namespace

std::string ChooseLocalAddress(const QList<QHostAddress>& lookup,
                               const QList<QHostAddress>& interfaces) {
  QString last;
  QString lastReachable;
  for (const QHostAddress& a : lookup) {
    if (!IsIPv4(a)) continue;
    last = a.toString();
    if (!a.isLoopback()) lastReachable = last;
  }
  if (!lastReachable.isEmpty()) return lastReachable.toStdString();
  for (const QHostAddress& a : interfaces) {
    if (IsIPv4(a) && !a.isLoopback() && !a.isLinkLocal()) return a.toString().toStdString();
  }
  return last.toStdString();
}

std::string LocalIP() {
  const QString name = QHostInfo::localHostName();
  QList<QHostAddress> lookup;
  if (!name.isEmpty()) {
    // Blocks the calling thread until the lookup ends. On an error the list stays empty, so the
    // interfaces decide.
    const QHostInfo info = QHostInfo::fromName(name);
    if (info.error() == QHostInfo::NoError) lookup = info.addresses();
  }
  QList<QHostAddress> interfaces;
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)) {
      continue;
    }
    for (const QNetworkAddressEntry& e : i.addressEntries()) interfaces << e.ip();
  }
  return ChooseLocalAddress(lookup, interfaces);
}

QString GlobalIPv6() {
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
      // A scope id names an interface of this machine and means nothing to a peer.
      plain.setScopeId(QString());
      return plain.toString();
    }
  }
  return {};
}

}  // namespace kivo
