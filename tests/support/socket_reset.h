// A connection closed with a reset instead of an orderly close: what a crashed program's or a
// pulled cable's peer sees. One file per system (socket_reset_posix.cpp,
// socket_reset_windows.cpp), chosen in tests/CMakeLists.txt.
#pragma once

#include <QtGlobal>

namespace kivo::test {

// Sets a linger of 0 on the connected socket `descriptor` (QAbstractSocket::socketDescriptor()),
// so that closing it resets the connection. True when the system took it.
bool ResetOnClose(qintptr descriptor);

}  // namespace kivo::test
