// Fuzz target for what the home network's devices send: NAT-PMP datagrams, SSDP answers,
// URLs from them, HTTP answers cut into arbitrary pieces, the route table, and device text
// made safe to show.
//
// Input layout: byte 0 chooses the reader (its value modulo 6), byte 1 the HTTP reader's bound
// in hundreds of bytes and, for HTTP, every later byte below 8 cuts the stream there.
//
// Besides the sanitizers' findings, the target aborts when a reader breaks its word: an HTTP
// answer past its bound or different for another cutting, a URL that does not read back as
// itself, device text that still holds a control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "device_text.h"
#include "route_table.h"
#include "router_wire.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Http(std::string_view data, std::size_t bound) {
  kivo::HttpResponseReader whole(bound);
  kivo::HttpResponseReader cut(bound);
  std::string joined;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= data.size(); ++i) {
    if (i == data.size() || static_cast<unsigned char>(data[i]) < 8) {
      const std::string_view piece = data.substr(from, i - from);
      joined += piece;
      cut.Feed(piece);
      from = i + 1;
    }
  }
  whole.Feed(joined);
  for (kivo::HttpResponseReader* r : {&whole, &cut}) {
    r->Close();
    Check(r->Body().size() <= bound);
  }
  Check(whole.Current() == cut.Current());
  if (whole.Current() == kivo::HttpResponseReader::State::Done) {
    Check(whole.Body() == cut.Body() && whole.Status() == cut.Status());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view data(reinterpret_cast<const char*>(bytes + 2), size - 2);
  switch (bytes[0] % 6) {
    case 0:
      if (const auto a = kivo::ReadNatPmpAnswer(data)) Check(a->opcode == 0 || a->opcode == 2);
      break;
    case 1:
      if (const auto a = kivo::ReadSsdpAnswer(data)) Check(!a->location.empty());
      Check(data.size() <= kivo::kMaxSsdpAnswer || !kivo::ReadSsdpAnswer(data));
      break;
    case 2:
      if (const auto u = kivo::ParseHttpUrl(data)) {
        const std::string again = "http://" + u->host + ":" + std::to_string(u->port) + u->path;
        const auto v = kivo::ParseHttpUrl(again);
        Check(v && v->host == u->host && v->port == u->port && v->path == u->path);
        if (const auto r = kivo::ResolveHttpUrl(*u, data)) Check(!r->host.empty());
      }
      break;
    case 3:
      Http(data, std::size_t{bytes[1]} * 100);
      break;
    case 4:
      kivo::DefaultGatewayFromRouteTable(data);
      break;
    default:
      for (const char c : kivo::PlainDeviceText(data, bytes[1])) {
        const auto u = static_cast<unsigned char>(c);
        Check(u >= 0x20 && u != 0x7f);
      }
  }
  return 0;
}
