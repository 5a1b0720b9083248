// The one exception type whose text is shown to the player as it stands. It is thrown by the
// store (the program's key) and the link, and caught by the error report (ui/) and the windows,
// so it lives below both: header-only, with nothing but the standard library.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace kivo {

// An error whose text is meant for the player as it stands: what() in English (standard
// error, the tests), Shown() in the player's language where the thrower knows it (UTF-8).
class KivoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  KivoError(const std::string& english, std::string shown)
      : std::runtime_error(english), shown_(std::move(shown)) {}
  std::string Shown() const { return shown_.empty() ? std::string(what()) : shown_; }

 private:
  std::string shown_;
};

}  // namespace kivo
