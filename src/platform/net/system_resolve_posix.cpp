/*
 * Turns getaddrinfo's linked list for a host name into a Qt list without duplicates.
 */
#include <netdb.h>
#include <sys/socket.h>

#include "system_resolve.h"

namespace kivo {

QList<QHostAddress> SystemResolve(const QString& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without one socket type, each address would come back once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  QList<QHostAddress> addresses;
  const QByteArray ascii = name.toLatin1();
  if (getaddrinfo(ascii.constData(), nullptr, &hints, &found) != 0) return addresses;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const QHostAddress address(a->ai_addr);
    if (!address.isNull() && !addresses.contains(address)) addresses << address;
  }
  // Frees the whole chain; the QHostAddress copies outlive it.
  freeaddrinfo(found);
  return addresses;
}

}  // namespace kivo
