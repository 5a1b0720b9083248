#include "device_text.h"

namespace kivo {

std::string PlainDeviceText(std::string_view text, std::size_t maxChars) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (shown == maxChars && (c & 0xc0) != 0x80) return out + "...";
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xf]);
    } else {
      out.push_back(static_cast<char>(c));
      // A character of UTF-8 counts once; its continuation bytes are not shown on their own.
      if ((c & 0xc0) == 0x80) continue;
    }
    ++shown;
  }
  return out;
}

std::string HostAddressText(const std::string& address, std::uint16_t port,
                            std::uint16_t defaultPort) {
  // Appended piece by piece: GCC 12 for MinGW warns (-Wrestrict) of an overlap that cannot be
  // inside `"[" + address`.
  std::string text;
  const bool v6 = address.find(':') != std::string::npos;
  if (v6) text += '[';
  text += address;
  if (v6) text += ']';
  if (port != defaultPort) {
    text += ':';
    text += std::to_string(port);
  }
  return text;
}

}  // namespace kivo
