/*
 * Sets the zero linger through Winsock, whose setsockopt takes the option as a char pointer.
 */
#include "socket_reset.h"
#include "win32.h"

namespace kivo::test {

bool ResetOnClose(qintptr descriptor) {
  const linger l{1, 0};
  return ::setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_LINGER,
                      reinterpret_cast<const char*>(&l), sizeof l) == 0;
}

}  // namespace kivo::test
