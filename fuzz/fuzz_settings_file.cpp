// Fuzz target for the settings file's reader and writer: whatever is found in Kivo.conf, which
// another program or a damaged disk may have written.
//
// Input layout: byte 0 gives the length (its value modulo 33) of a text value that the bytes
// after it hold; it is stored under a name of the game's; the rest is the file.
//
// Besides the sanitizers' findings, the target aborts when the store breaks its word: a rewrite
// that reads back as damaged, that loses or changes a value it kept or that does not give back the
// text just stored byte for byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "settings_file.h"

namespace {

namespace sf = kivo::settings_file;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Quotes are taken off before a value is read as a number (so that files QSettings wrote read
// the same), so a text that is a decimal number reads back as a number, or as damage when it is
// too long for one: the stored text is kept clear of that form.
bool ReadsAsNumber(const QByteArray& text) {
  const QByteArray t = text.trimmed();
  const qsizetype digits = t.startsWith('-') ? 1 : 0;
  return t.size() > digits &&
         std::all_of(t.begin() + digits, t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool SameValue(const sf::Value& a, const sf::Value& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == sf::Kind::Number) return a.number == b.number;
  return a.kind != sf::Kind::Text || a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t valueBytes = std::min<std::size_t>(data[0] % 33, size - 1);
  const auto* bytes = reinterpret_cast<const char*>(data);
  sf::Value stored;
  stored.kind = sf::Kind::Text;
  stored.text = QByteArray(bytes + 1, static_cast<qsizetype>(valueBytes));
  if (ReadsAsNumber(stored.text)) stored.text.prepend('x');
  const QByteArray file(bytes + 1 + valueBytes, static_cast<qsizetype>(size - 1 - valueBytes));
  const QByteArray name = QByteArrayLiteral("lastaddress1");

  sf::Contents contents = sf::Parse(file);
  const sf::Contents read = contents;
  sf::Apply(contents, {{name, stored}});
  const QByteArray text = sf::Text(contents);
  const sf::Contents again = sf::Parse(text);
  Check(!again.damaged);
  for (auto e = read.values.constBegin(); e != read.values.constEnd(); ++e) {
    if (e->line < 0 || e.key() == name) continue;
    const auto kept = again.values.constFind(e.key());
    Check(kept != again.values.constEnd() && SameValue(kept->value, e->value));
  }
  const auto back = again.values.constFind(name);
  Check(back != again.values.constEnd() && SameValue(back->value, stored));
  return 0;
}
