/*
 * Builds the requests sent to a router or a device and reads what comes back, for NAT-PMP, SSDP,
 * HTTP and SOAP; it handles strings alone and opens no sockets. URLs pass through ParseHttpUrl,
 * directly or by way of ResolveHttpUrl, and the resulting HttpUrl gives the request builders their
 * path and Host header. The datagram readers work in one call and give nullopt on bad input.
 * HttpResponseReader instead keeps state between calls: it is fed bytes until it is Done or
 * Failed, and must be told of a close, because a body without a length ends only there.
 */
#include "router_wire.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kivo {

namespace {

void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v & 0xff));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v >> 16));
  Put16(out, static_cast<std::uint16_t>(v & 0xffff));
}

// The caller must have checked that `at + 1` is inside `s`. The casts matter where char is signed:
// a byte of 0x80 or more would be sign-extended and overwrite the other half.
std::uint16_t Get16(std::string_view s, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(s[at]) << 8) |
                                    static_cast<unsigned char>(s[at + 1]));
}

std::uint32_t Get32(std::string_view s, std::size_t at) {
  return (std::uint32_t{Get16(s, at)} << 16) | Get16(s, at + 2);
}

// tolower is undefined for negative values other than EOF, hence the cast to unsigned char first.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Calls `header(name, value)` for each header line of `head` (the lines after the first).
template <typename F>
void ForEachHeader(std::string_view head, F header) {
  // Starting at the first newline skips the status line. The walk runs to the end of `head` and
  // does not stop at a blank line, so ParseHead is handed the head without the body. Lines without
  // a colon, blank ones included, are passed over.
  std::size_t at = head.find('\n');
  while (at != std::string_view::npos && at + 1 < head.size()) {
    const std::size_t next = head.find('\n', at + 1);
    std::string_view line = head.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos)
      header(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    at = next;
  }
}

// "HTTP/1.x NNN ..." gives NNN; 0 for anything else.
int StatusOf(std::string_view firstLine) {
  // Twelve characters are exactly "HTTP/1.1 200", so the fixed positions read below exist. The
  // minor version at position 7 may be any character.
  if (firstLine.size() < 12 || firstLine.substr(0, 7) != "HTTP/1." || firstLine[8] != ' ') return 0;
  int code = 0;
  const auto [end, ec] = std::from_chars(firstLine.data() + 9, firstLine.data() + 12, code);
  // from_chars accepts a minus sign for an int, so "-12" would fill the three characters; the
  // range test turns it away.
  if (ec != std::errc{} || end != firstLine.data() + 12 || code < 100 || code > 599) return 0;
  if (firstLine.size() > 12 && firstLine[12] != ' ' && firstLine[12] != '\r') return 0;
  return code;
}

std::optional<std::uint32_t> ParseDottedQuad(std::string_view text) {
  std::uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    std::size_t digits = 0;
    std::uint32_t value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      // A fourth digit is refused, so `value` stays at 999 or less and cannot overflow. Leading
      // zeros are read as decimal: "010" is 10.
      if (digits == 3) return std::nullopt;
      value = value * 10 + static_cast<std::uint32_t>(text[digits] - '0');
      ++digits;
    }
    if (digits == 0 || value > 255) return std::nullopt;
    address = (address << 8) | value;
    text.remove_prefix(digits);
    if (part < 3) {
      if (text.empty() || text.front() != '.') return std::nullopt;
      text.remove_prefix(1);
    }
  }
  if (!text.empty()) return std::nullopt;
  return address;
}

std::string XmlEscaped(std::string_view s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// The port is written even when it is 80. ResolveHttpUrl also uses this text as the authority of a
// URL.
std::string HostHeader(const HttpUrl& url) { return url.host + ":" + std::to_string(url.port); }

}  // namespace

// The explicit length is needed because the bytes are NULs: built from the pointer alone, the
// string would be empty.
std::string NatPmpAddressRequest() { return std::string("\0\0", 2); }

std::string NatPmpMapRequest(std::uint16_t internalPort, std::uint16_t suggestedOutsidePort,
                             std::uint32_t lifetimeSeconds) {
  // Four counted bytes, then 2 + 2 + 4 make the 12 of a mapping request. Port 8080, 0x1F90, goes
  // out as 1F 90.
  std::string out("\0\x02\0\0", 4);
  Put16(out, internalPort);
  Put16(out, suggestedOutsidePort);
  Put32(out, lifetimeSeconds);
  return out;
}

std::optional<NatPmpAnswer> ReadNatPmpAnswer(std::string_view d) {
  // Eight bytes cover the result and the epoch, so both can be read before the kind of answer is
  // known.
  if (d.size() < 8 || d[0] != 0) return std::nullopt;
  const auto op = static_cast<unsigned char>(d[1]);
  if (op != 128 && op != 130) return std::nullopt;
  NatPmpAnswer a;
  a.opcode = static_cast<std::uint8_t>(op - 128);
  a.result = Get16(d, 2);
  a.epoch = Get32(d, 4);
  // A refusal is returned as an answer, not as nullopt, so callers must look at `result` before
  // they use the address or the ports, which stay 0 here.
  if (a.result != 0) return a;  // a refusal carries nothing more that counts
  if (a.opcode == 0) {
    // A success must have its exact length, which also keeps the reads after it within the
    // datagram.
    if (d.size() != 12) return std::nullopt;
    a.address = Get32(d, 8);
  } else {
    if (d.size() != 16) return std::nullopt;
    a.internalPort = Get16(d, 8);
    a.outsidePort = Get16(d, 10);
    a.lifetime = Get32(d, 12);
  }
  return a;
}

std::string DottedQuad(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xff) + "." +
         std::to_string((a >> 8) & 0xff) + "." + std::to_string(a & 0xff);
}

std::string SsdpSearch(std::string_view searchTarget, int waitSeconds) {
  return "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: " +
         std::to_string(waitSeconds) + "\r\nST: " + std::string(searchTarget) + "\r\n\r\n";
}

std::optional<SsdpAnswer> ReadSsdpAnswer(std::string_view d) {
  if (d.size() > kMaxSsdpAnswer) return std::nullopt;
  const std::size_t end = d.find('\n');
  if (end == std::string_view::npos || StatusOf(d.substr(0, end)) != 200) return std::nullopt;
  SsdpAnswer a;
  ForEachHeader(d, [&](std::string_view name, std::string_view value) {
    // When a header is repeated the last one wins. A missing ST leaves `searchTarget` empty and
    // the answer still counts, while a missing LOCATION does not pass.
    if (SameWord(name, "location")) a.location = std::string(value);
    if (SameWord(name, "st")) a.searchTarget = std::string(value);
  });
  if (a.location.empty()) return std::nullopt;
  return a;
}

std::optional<HttpUrl> ParseHttpUrl(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (url.size() < kScheme.size() || !SameWord(url.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  url.remove_prefix(kScheme.size());
  const std::size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  HttpUrl out;
  out.path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  const std::size_t colon = authority.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // An overflowing number is reported through `ec`, so a long run of digits is refused like a
    // port of 0 or 65536.
    if (port.empty() || ec != std::errc{} || end != port.data() + port.size() || value == 0 ||
        value > 65535) {
      return std::nullopt;
    }
    out.port = static_cast<std::uint16_t>(value);
    authority = authority.substr(0, colon);
  }
  const auto address = ParseDottedQuad(authority);
  if (!address) return std::nullopt;
  out.host = DottedQuad(*address);
  for (const char c : out.path) {
    // The path is later written into a request line, where a space or a line break would end it
    // early. The cast lets bytes above 0x7f pass instead of comparing as negative.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
  }
  return out;
}

std::optional<HttpUrl> ResolveHttpUrl(const HttpUrl& base, std::string_view reference) {
  reference = Trim(reference);
  while (!reference.empty() && (reference.front() == '\n' || reference.front() == '\r')) {
    reference.remove_prefix(1);
  }
  if (reference.empty()) return std::nullopt;
  if (reference.find("://") != std::string_view::npos) return ParseHttpUrl(reference);
  std::string path;
  if (reference.front() == '/') {
    path = std::string(reference);
  } else {
    // Keeps the base up to its last slash: "/a/desc.xml" with "ctl" gives "/a/ctl". With no slash,
    // npos + 1 wraps to 0 and nothing of the base path is kept.
    path = base.path.substr(0, base.path.rfind('/') + 1) + std::string(reference);
  }
  // Parsing the joined text again puts a resolved reference under the same checks as an absolute
  // URL.
  return ParseHttpUrl("http://" + HostHeader(base) + path);
}

// Failure is final: Feed and Close return the state unchanged from then on. A partial body is
// dropped, so Body() is empty after it.
HttpResponseReader::State HttpResponseReader::Fail(std::string why) {
  state_ = State::Failed;
  error_ = std::move(why);
  buffer_.clear();
  body_.clear();
  return state_;
}

HttpResponseReader::State HttpResponseReader::Feed(std::string_view bytes) {
  if (state_ != State::Reading) return state_;
  // Counts everything received, head and chunk framing included, so `buffer_` and `body_` cannot
  // outgrow the bound. With a bound of 1000, pieces of 600 and 500 bytes fail on the second.
  taken_ += bytes.size();
  if (taken_ > max_) return Fail("the answer is larger than " + std::to_string(max_) + " bytes");
  buffer_.append(bytes);
  return Parse();
}

HttpResponseReader::State HttpResponseReader::Close() {
  if (state_ != State::Reading) return state_;
  // A close is a proper end only when the head was read and neither a length nor chunks mark the
  // body's end.
  if (headDone_ && !chunked_ && !length_) {
    body_ += buffer_;
    buffer_.clear();
    state_ = State::Done;
    return state_;
  }
  return Fail("the connection closed in the middle of the answer");
}

bool HttpResponseReader::ParseHead(std::string_view head) {
  const std::size_t end = head.find('\n');
  status_ = StatusOf(head.substr(0, end));
  if (status_ == 0) return false;
  bool lengthBad = false;
  ForEachHeader(head, [&](std::string_view name, std::string_view value) {
    if (SameWord(name, "content-length")) {
      std::size_t v = 0;
      const auto [e, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      // A repeated Content-Length is accepted when the values agree; two different ones would
      // leave the body's end in doubt.
      if (ec != std::errc{} || e != value.data() + value.size() || (length_ && *length_ != v)) {
        lengthBad = true;
      }
      length_ = v;
    }
    // Compares the last seven letters, so "gzip, chunked" counts as well.
    if (SameWord(name, "transfer-encoding") && value.size() >= 7 &&
        SameWord(value.substr(value.size() - 7), "chunked")) {
      chunked_ = true;
    }
  });
  // Chunked framing overrides a length, as HTTP has it. Parse tests `length_` first, so leaving it
  // set would take the chunk sizes for body text.
  if (chunked_) length_.reset();
  return !lengthBad;
}

HttpResponseReader::State HttpResponseReader::Parse() {
  if (!headDone_) {
    const std::size_t end = buffer_.find("\r\n\r\n");
    const std::size_t bare = buffer_.find("\n\n");
    // The head ends at whichever blank line comes first. The npos cases are kept apart because
    // npos + 4 would wrap to 3 and win the minimum.
    const std::size_t cut = std::min(end == std::string::npos ? std::string::npos : end + 4,
                                     bare == std::string::npos ? std::string::npos : bare + 2);
    if (cut == std::string::npos) return state_;
    if (!ParseHead(std::string_view(buffer_).substr(0, cut))) return Fail("no HTTP answer");
    buffer_.erase(0, cut);
    headDone_ = true;
  }
  if (length_) {
    // Cannot go below zero, since no more than `want` is ever appended. A length of 0 is Done at
    // once, and bytes past the length are dropped.
    const std::size_t want = *length_ - body_.size();
    const std::size_t take = std::min(want, buffer_.size());
    body_.append(buffer_, 0, take);
    buffer_.clear();
    if (body_.size() == *length_) state_ = State::Done;
    return state_;
  }
  // Stays Reading however much arrives; Close makes it Done.
  if (!chunked_) {
    body_ += buffer_;
    buffer_.clear();
    return state_;
  }
  // Each round uses up input or returns to wait for more, and `inChunk_` and `chunkLeft_` carry
  // the position to the next Feed. Fed "5\r\nhel", it takes 3 bytes with 2 left; "lo\r\n0\r\n"
  // then completes "hello", and the size 0 ends the body.
  for (;;) {
    if (inChunk_) {
      const std::size_t take = std::min(chunkLeft_, buffer_.size());
      body_.append(buffer_, 0, take);
      buffer_.erase(0, take);
      chunkLeft_ -= take;
      if (chunkLeft_ > 0) return state_;
      // `inChunk_` stays set with nothing left, so the next Feed comes back to this check for the
      // chunk's closing line break.
      if (buffer_.size() < 2) return state_;
      if (buffer_.compare(0, 2, "\r\n") != 0) return Fail("a malformed chunk");
      buffer_.erase(0, 2);
      inChunk_ = false;
    }
    const std::size_t line = buffer_.find("\r\n");
    if (line == std::string::npos) return state_;
    std::string_view size = std::string_view(buffer_).substr(0, line);
    // Drops a chunk extension: "1a;name=x" is read as 1a, or 26 bytes.
    size = size.substr(0, size.find(';'));
    size = Trim(size);
    std::size_t n = 0;
    const auto [e, ec] = std::from_chars(size.data(), size.data() + size.size(), n, 16);
    if (size.empty() || ec != std::errc{} || e != size.data() + size.size()) {
      return Fail("a malformed chunk");
    }
    // Only now, because `size` is a view into this buffer.
    buffer_.erase(0, line + 2);
    if (n == 0) {
      state_ = State::Done;  // trailers, if any, are of no interest
      return state_;
    }
    chunkLeft_ = n;
    inChunk_ = true;
  }
}

std::string SoapRequest(const HttpUrl& control, std::string_view serviceType,
                        std::string_view action,
                        const std::vector<std::pair<std::string, std::string>>& arguments) {
  // The body is built first because the head states its length in bytes. Arguments keep the order
  // of the vector; their values are escaped, their names go in as given.
  std::string body =
      "<?xml version=\"1.0\"?>\r\n<s:Envelope "
      "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" +
      std::string(action) + " xmlns:u=\"" + XmlEscaped(serviceType) + "\">";
  for (const auto& [name, value] : arguments) {
    body.append("<").append(name).append(">").append(XmlEscaped(value));
    body.append("</").append(name).append(">");
  }
  body += "</u:" + std::string(action) + "></s:Body></s:Envelope>\r\n";
  return "POST " + control.path + " HTTP/1.1\r\nHost: " + HostHeader(control) +
         "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"" +
         std::string(serviceType) + "#" + std::string(action) +
         "\"\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

std::string HttpGet(const HttpUrl& url) {
  return "GET " + url.path + " HTTP/1.1\r\nHost: " + HostHeader(url) +
         "\r\nConnection: close\r\n\r\n";
}

}  // namespace kivo
