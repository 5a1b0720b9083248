#include "win32.h"
// getaddrinfo; after win32.h, which brings Winsock 2 before <windows.h>.
#include <ws2tcpip.h>

#include "system_resolve.h"

namespace kivo {

QList<QHostAddress> SystemResolve(const QString& name) {
  // Counted by the system: the program's own sockets keep theirs.
  WSADATA data;
  const bool started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  QList<QHostAddress> addresses;
  const QByteArray ascii = name.toLatin1();
  if (getaddrinfo(ascii.constData(), nullptr, &hints, &found) == 0) {
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
      const QHostAddress address(a->ai_addr);
      if (!address.isNull() && !addresses.contains(address)) addresses << address;
    }
    freeaddrinfo(found);
  }
  if (started) WSACleanup();
  return addresses;
}

}  // namespace kivo
