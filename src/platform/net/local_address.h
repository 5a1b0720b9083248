// The local machine's IPv4 address as the launcher shows it: the host name looked up, and the
// last address that the lookup lists. An address that only this machine can reach (127.x) is
// of no use to a peer: when the lookup gives no other, the machine's own non-loopback IPv4
// interface address is shown instead. Empty text when nothing is found. Qt's portable calls
// only, so the same file builds on every desktop.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <string>

namespace kivo {

std::string LocalIP();

// The choice itself: `lookup` as the host-name lookup listed it, `interfaces` the addresses of
// the interfaces that are up, in the system's order.
std::string ChooseLocalAddress(const QList<QHostAddress>& lookup,
                               const QList<QHostAddress>& interfaces);

// The first global IPv6 address of an interface that is up, without brackets; empty when there
// is none. Unique-local (fc00::/7), site-local and link-local addresses do not count.
QString GlobalIPv6();

}  // namespace kivo
