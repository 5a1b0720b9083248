/*
 * Reads a UPnP device description in one pass over its XML and collects the services and the base
 * URL; it also recognises the two WAN connection service types. Reader takes one piece at a time,
 * text or markup, while Start and End keep a stack of open elements that tells where a value
 * belongs. Text gathers in a shared buffer that End reads when an element closes. Reading stops at
 * the root's end, at malformed markup or at a limit, and the services completed by then are still
 * returned, so a broken text gives a shorter list and no error.
 */
#include "upnp_description.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

namespace kivo {

namespace {

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Space(s.front())) s.remove_prefix(1);
  while (!s.empty() && Space(s.back())) s.remove_suffix(1);
  return s;
}

// Element names compare without their namespace prefix and without regard to case: routers
// write "controlURL" and "controlUrl" alike.
std::string_view Local(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

void PutUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  }
}

// The character an entity at the start of `s` (just after its '&') stands for, and its length
// up to and with the ';'; 0 when `s` starts no entity, and the '&' is then itself.
std::size_t Entity(std::string_view s, std::string& out) {
  // Looking at twelve characters at the most keeps the work for each '&' constant, however far
  // away the next ';' is.
  const std::size_t end = s.substr(0, 12).find(';');
  if (end == std::string_view::npos || end == 0) return 0;
  const std::string_view name = s.substr(0, end);
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [n, c] : kNamed) {
    if (name == n) {
      out.push_back(c);
      return end + 1;
    }
  }
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  std::uint32_t code = 0;
  const auto [at, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  // Zero, surrogates and values past the end of Unicode are no characters, so such an entity stays
  // as literal text. "#xE9;" passes and becomes the bytes C3 A9.
  if (digits.empty() || ec != std::errc{} || at != digits.data() + digits.size() || code == 0 ||
      code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
    return 0;
  }
  PutUtf8(out, code);
  return end + 1;
}

// Works on a view, so the caller's text must outlive it. Read moves the result out, which makes a
// Reader good for one text.
class Reader {
 public:
  // A text over the limit is cut there, not refused; what was complete before the cut still
  // counts.
  explicit Reader(std::string_view xml) : xml_(xml.substr(0, kMaxUpnpDescription)) {
    // A NUL ends the text: nothing well formed follows one.
    xml_ = xml_.substr(0, xml_.find('\0'));
  }

  UpnpDescription Read() {
    // A Step that returns true has moved `at_` forward, so the loop ends. It also relies on this
    // bound for text to look at.
    while (at_ < xml_.size() && Step()) {
    }
    return std::move(out_);
  }

 private:
  // One piece of the text: false once reading must stop.
  bool Step() {
    const std::string_view rest = xml_.substr(at_);
    if (rest.front() != '<') {
      const std::size_t end = rest.find('<');
      AddText(rest.substr(0, end));
      at_ = end == std::string_view::npos ? xml_.size() : at_ + end;
      return true;
    }
    // Comments and CDATA come before the general "<!" case, which they would match too and which
    // could end at a '>' inside them.
    if (rest.starts_with("<!--")) return Skip("-->");
    if (rest.starts_with("<![CDATA[")) {
      const std::size_t end = rest.find("]]>");
      if (end == std::string_view::npos) return false;
      // Nine is the length of the opening mark. AddRaw is used because entities are not decoded
      // inside CDATA.
      AddRaw(rest.substr(9, end - 9));
      at_ += end + 3;
      return true;
    }
    if (rest.starts_with("<?")) return Skip("?>");
    if (rest.starts_with("<!")) return SkipDeclaration(rest);
    const std::size_t close = TagEnd(rest);
    if (close == std::string_view::npos) return false;
    at_ += close + 1;
    if (rest.starts_with("</")) return End(Trim(rest.substr(2, close - 2)));
    std::string_view tag = rest.substr(1, close - 1);
    const bool empty = !tag.empty() && tag.back() == '/';
    if (empty) tag.remove_suffix(1);
    std::size_t nameEnd = 0;
    while (nameEnd < tag.size() && !Space(tag[nameEnd])) ++nameEnd;
    const std::string_view name = tag.substr(0, nameEnd);
    if (name.empty() || !Start(name)) return false;
    // A self-closing element goes through Start and End like others, so the depth and the device
    // and service bookkeeping stay right.
    return !empty || End(name);
  }

  bool Skip(std::string_view until) {
    // Searching two characters on keeps the '?' of "<?" from serving as the start of "?>" as well.
    const std::size_t end = xml_.find(until, at_ + 2);
    if (end == std::string_view::npos) return false;
    at_ = end + until.size();
    return true;
  }

  // <!DOCTYPE ...> with an internal subset in brackets, which may hold '>' of its own.
  bool SkipDeclaration(std::string_view rest) {
    int brackets = 0;
    for (std::size_t i = 2; i < rest.size(); ++i) {
      if (rest[i] == '[') ++brackets;
      if (rest[i] == ']') --brackets;
      // In "<!DOCTYPE a [<!ELEMENT b ANY>]>" the first '>' is met with one bracket open and passed
      // over; the last one ends the declaration.
      if (rest[i] == '>' && brackets <= 0) {
        at_ += i + 1;
        return true;
      }
    }
    return false;
  }

  // The '>' that ends the tag at the start of `rest`, passing over quoted attribute values.
  static std::size_t TagEnd(std::string_view rest) {
    char quote = 0;
    // Starts past the tag's own '<', which the test for a nested tag would otherwise reject.
    for (std::size_t i = 1; i < rest.size(); ++i) {
      const char c = rest[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '<') {
        return std::string_view::npos;  // a tag inside a tag: not well formed
      } else if (c == '>') {
        return i;
      }
    }
    return std::string_view::npos;
  }

  bool Start(std::string_view name) {
    if (open_.size() >= kMaxUpnpDepth) return false;
    open_.emplace_back(name);
    // A child's start discards the parent's text so far, so End sees the whole text only of
    // elements without children.
    text_.clear();
    const std::string_view local = Local(name);
    // Devices are numbered in the order they start, and the stack restores the outer one: with
    // device 1 nested in device 0, a service after device 1 closes belongs to 0 again.
    if (Same(local, "device")) devices_.push_back(deviceCount_++);
    if (Same(local, "service") && !inService_) {
      // Taken after the push, so it is at least 1 and 0 is free to mean no service.
      inService_ = open_.size();
      service_ = {};
      service_.device = devices_.empty() ? 0 : devices_.back();
    }
    return true;
  }

  bool End(std::string_view name) {
    // The full names must match, prefix included, though not in case; a mismatch ends the reading.
    if (open_.empty() || !Same(open_.back(), name)) return false;
    const std::string_view local = Local(name);
    const std::string_view parent = open_.size() >= 2 ? Local(open_[open_.size() - 2]) : "";
    const std::string value(Trim(text_));
    // Only direct children count: for a service at depth 4, an element at depth 5. A deeper one of
    // the same name is ignored.
    if (inService_ && open_.size() == inService_ + 1 && Same(parent, "service")) {
      if (Same(local, "serviceType")) service_.serviceType = value;
      if (Same(local, "controlURL")) service_.controlUrl = value;
    }
    if (open_.size() == 2 && Same(local, "URLBase")) out_.urlBase = value;
    // The service is stored only when its own element closes, so one cut off halfway is left out.
    // The entry that reaches the limit is kept, and reading then stops.
    if (inService_ == open_.size()) {
      inService_ = 0;
      out_.services.push_back(std::move(service_));
      if (out_.services.size() >= kMaxUpnpServices) return false;
    }
    if (Same(local, "device") && !devices_.empty()) devices_.pop_back();
    open_.pop_back();
    text_.clear();
    // Whatever follows the root element is not the description's.
    return !open_.empty();
  }

  void AddRaw(std::string_view s) {
    if (open_.empty()) return;
    // Text past the limit is dropped silently. The inner minimum keeps the unsigned subtraction
    // from wrapping.
    text_.append(s.substr(0, kMaxUpnpText - std::min(kMaxUpnpText, text_.size())));
  }

  void AddText(std::string_view s) {
    if (open_.empty()) return;
    std::string decoded;
    for (std::size_t i = 0; i < s.size() && decoded.size() + text_.size() < kMaxUpnpText; ++i) {
      if (s[i] == '&') {
        const std::size_t n = Entity(s.substr(i + 1), decoded);
        if (n > 0) {
          // The count takes in the ';', and the loop's own step moves past it: in "a&amp;b", `i`
          // goes from 1 to 5 and then to 6, the 'b'.
          i += n;
          continue;
        }
      }
      decoded.push_back(s[i]);
    }
    AddRaw(decoded);
  }

  std::string_view xml_;
  std::size_t at_ = 0;
  std::vector<std::string> open_;  // the names of the open elements, the innermost last
  std::vector<int> devices_;       // the open devices' indexes
  int deviceCount_ = 0;
  std::size_t inService_ = 0;  // the depth of the open <service>, 0 outside one
  UpnpServiceEntry service_;
  std::string text_;  // the innermost element's text since its start or its last child
  UpnpDescription out_;
};

}  // namespace

UpnpDescription ReadUpnpDescription(std::string_view xml) { return Reader(xml).Read(); }

std::optional<WanConnectionType> ReadWanConnectionType(std::string_view type) {
  constexpr std::string_view kIp = "urn:schemas-upnp-org:service:WANIPConnection:";
  constexpr std::string_view kPpp = "urn:schemas-upnp-org:service:WANPPPConnection:";
  WanConnectionType out;
  // The match is exact in case, unlike that of element names.
  if (type.starts_with(kIp)) {
    type.remove_prefix(kIp.size());
  } else if (type.starts_with(kPpp)) {
    type.remove_prefix(kPpp.size());
    out.ppp = true;
  } else {
    return std::nullopt;
  }
  const auto [at, ec] = std::from_chars(type.data(), type.data() + type.size(), out.version);
  // What follows the prefix must be a number from 1 to 999 and nothing else; a sign that makes it
  // negative fails the lower bound.
  if (type.empty() || type.size() > 3 || ec != std::errc{} || at != type.data() + type.size() ||
      out.version < 1) {
    return std::nullopt;
  }
  return out;
}

std::vector<UpnpServiceEntry> ReadUpnpServices(std::string_view xml) {
  return ReadUpnpDescription(xml).services;
}

}  // namespace kivo
