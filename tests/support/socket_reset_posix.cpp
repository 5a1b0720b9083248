/*
 * Turns SO_LINGER on with zero seconds, so closing also discards unsent data.
 */
#include <sys/socket.h>

#include "socket_reset.h"

namespace kivo::test {

bool ResetOnClose(qintptr descriptor) {
  const linger l{1, 0};
  return ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

}  // namespace kivo::test
