/*
 * Asks the resolver for the IPv4 addresses of the machine's own host name and returns one as
 * dotted text.
 */
#include "local_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kivo {

std::string LocalIP() {
  char name[64] = {};
  // The last byte is held back, so the zeroed array stays terminated even if the name fills the
  // rest.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &list) != 0 || list == nullptr) return {};
  std::string result;
  for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
    if (a->ai_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text) != nullptr) result = text;
  }
  freeaddrinfo(list);
  return result;
}

}  // namespace kivo
