// The one exception type whose text is shown to the player as it stands. It is thrown by the
// store (the program's key) and the link, and caught by the error report (ui/) and the windows,
// so it lives below both: header-only, with nothing but the standard library.
#pragma once

#include <stdexcept>

namespace kivo {

// An error whose text is meant for the player as it stands.
class KivoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kivo
