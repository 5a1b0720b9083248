// The core's composed texts (the router's answer, the network link's figures, a host's row) in
// the player's language. Each sentence is one pattern with numbered places (%1 to %9) that the
// words filling them never change, looked up in a Phrasebook by its English pattern; without a
// phrasebook the pattern is used as written, so English is the texts as the core has always
// made them. KIVO_PHRASE(context, pattern) marks a pattern where it is written, for the
// catalogues (lupdate reads it as QT_TRANSLATE_NOOP; see docs/translating.md).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#define KIVO_PHRASE(context, pattern) pattern

namespace kivo {

// The pattern's words in the chosen language, or the pattern itself when it has none.
using Phrasebook = std::string (*)(const char* context, const char* pattern);

// `pattern` from `book` (as written when `book` is null) with each %N replaced by the Nth of
// `words`. A place without a word and a % before anything else stay as they are; the words are
// put in as they are, never read for places of their own.
std::string Phrase(Phrasebook book, const char* context, const char* pattern,
                   const std::vector<std::string_view>& words);
inline std::string Phrase(Phrasebook book, const char* context, const char* pattern,
                          std::initializer_list<std::string_view> words = {}) {
  return Phrase(book, context, pattern, std::vector<std::string_view>(words));
}

}  // namespace kivo
