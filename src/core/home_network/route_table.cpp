/*
 * Turns the text of Linux's two route tables into the default gateway, with one function for each
 * address family. Both walk the text line by line, split a line into fields at blanks, drop it at
 * the first check it fails, and keep the best route so far beside its metric. The views point into
 * the caller's text and only the answer is copied out; nothing is kept between calls. An empty
 * result means that no line passed the checks.
 */
#include "route_table.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace kivo {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::uint32_t> DefaultGatewayFromRouteTable(std::string_view table) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...: hexadecimal fields, the
  // addresses in the kernel's (little-endian) byte order.
  std::optional<std::uint32_t> best;
  unsigned long bestMetric = std::numeric_limits<unsigned long>::max();
  std::size_t at = table.find('\n');  // the heading
  while (at != std::string_view::npos) {
    const std::size_t next = table.find('\n', at + 1);
    std::string_view line = table.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    // Moves on before any check, since each `continue` below would otherwise read the same line
    // again.
    at = next;
    std::string_view fields[8];
    int n = 0;
    while (n < 8) {
      line = TrimBlanks(line);
      if (line.empty()) break;
      std::size_t end = line.find_first_of(" \t");
      fields[n++] = line.substr(0, end);
      if (end == std::string_view::npos) break;
      line.remove_prefix(end);
    }
    if (n < 8) continue;
    unsigned long destination = 0, gateway = 0, flags = 0, metric = 0, mask = 0;
    const auto hex = [](std::string_view f, unsigned long& v, int base) {
      const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v, base);
      return ec == std::errc{} && end == f.data() + f.size();
    };
    if (!hex(fields[1], destination, 16) || !hex(fields[2], gateway, 16) ||
        !hex(fields[3], flags, 16) || !hex(fields[6], metric, 10) || !hex(fields[7], mask, 16)) {
      continue;
    }
    constexpr unsigned long kUp = 0x1, kGateway = 0x2;
    // Where unsigned long has 64 bits, a field of more than eight digits can parse, so the upper
    // bound keeps the cast to 32 bits lossless.
    if (destination != 0 || mask != 0 || gateway == 0 || (flags & kUp) == 0 ||
        (flags & kGateway) == 0 || gateway > 0xffffffffUL) {
      continue;
    }
    // On equal metrics the earlier line stays. Testing `best` as well lets a first route through
    // even when its metric is the largest value.
    if (best && metric >= bestMetric) continue;
    const auto g = static_cast<std::uint32_t>(gateway);
    // Reverses the four bytes: the field 0101A8C0 parses to 0x0101A8C0 and becomes 0xC0A80101,
    // which is 192.168.1.1.
    best = ((g & 0xff) << 24) | ((g & 0xff00) << 8) | ((g >> 8) & 0xff00) | (g >> 24);
    bestMetric = metric;
  }
  return best;
}

std::optional<Ipv6Gateway> DefaultGatewayFromIPv6RouteTable(std::string_view table) {
  // A line a route: destination, its prefix length, source, its prefix length, next hop,
  // metric, reference count, use, flags (hexadecimal), interface. No heading.
  constexpr unsigned long kUp = 0x1, kGateway = 0x2, kReject = 0x200;
  std::optional<Ipv6Gateway> best;
  unsigned long bestMetric = std::numeric_limits<unsigned long>::max();
  while (!table.empty()) {
    const std::size_t end = std::min(table.find('\n'), table.size());
    std::string_view line = table.substr(0, end);
    // Clamped because a last line without a newline has `end` equal to the size, and one more
    // would pass the end.
    table.remove_prefix(std::min(end + 1, table.size()));
    std::vector<std::string_view> f;
    while (f.size() < 10) {
      const std::size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      const std::size_t stop = std::min(line.find_first_of(" \t\r"), line.size());
      f.push_back(line.substr(0, stop));
      line.remove_prefix(stop);
    }
    // The 32 digits of the next hop are what keep the sixteen two-digit slices below inside the
    // field.
    if (f.size() < 10 || f[0].size() != 32 || f[4].size() != 32) continue;
    // The metric is hexadecimal here, unlike the decimal one of the IPv4 table: 00000400 is 1024.
    const auto number = [](std::string_view s, unsigned long& v) {
      const auto [at, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
      return ec == std::errc{} && at == s.data() + s.size();
    };
    unsigned long prefix = 0, metric = 0, flags = 0;
    if (!number(f[1], prefix) || !number(f[5], metric) || !number(f[8], flags)) continue;
    if (prefix != 0 || f[0].find_first_not_of('0') != std::string_view::npos) continue;
    if ((flags & kUp) == 0 || (flags & kGateway) == 0 || (flags & kReject) != 0) continue;
    Ipv6Gateway g;
    bool ok = true;
    for (std::size_t i = 0; i < 16 && ok; ++i) {
      unsigned long byte = 0;
      ok = number(f[4].substr(2 * i, 2), byte);
      g.address[i] = static_cast<std::uint8_t>(byte);
    }
    if (!ok || g.address == Ipv6Bytes{}) continue;
    if (best && metric >= bestMetric) continue;
    g.interfaceName = std::string(f[9]);
    best = std::move(g);
    bestMetric = metric;
  }
  return best;
}

}  // namespace kivo
