/*
 * Fills a looked-up pattern's numbered places in one left-to-right pass over the pattern, so words
 * put in are not scanned again.
 */
#include "phrasebook.h"

namespace kivo {

std::string Phrase(Phrasebook book, const char* context, const char* pattern,
                   const std::vector<std::string_view>& words) {
  const std::string chosen = book != nullptr ? book(context, pattern) : std::string(pattern);
  std::string out;
  out.reserve(chosen.size() + 32);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const char c = chosen[i];
    if (c == '%' && i + 1 < chosen.size() && chosen[i + 1] >= '1' && chosen[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(chosen[i + 1] - '1');
      if (n < words.size()) {
        out.append(words[n]);
        // Steps onto the digit; the loop's own increment then passes it.
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace kivo
