// A UPnP device description read the way real routers write it: as far as the text is well
// formed, and no further. What came before a fault (junk or a NUL after the root element, a
// tag left open, a name that does not match) still counts; a stray '&' that starts no entity
// is taken as the character itself, as a router's "AT&T" means it.
//
// Read: elements (a namespace prefix is ignored), their text with the five named entities
// and numeric references of ASCII, CDATA sections; comments, processing instructions and the
// document type are skipped. Nothing more of XML is needed for a description.
//
// Bounds: kMaxUpnpDescription bytes of input are looked at, kMaxUpnpServices services kept,
// kMaxUpnpDepth elements open at once, kMaxUpnpText characters of one element's text kept.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

constexpr std::size_t kMaxUpnpDescription = std::size_t{64} * 1024;
constexpr std::size_t kMaxUpnpServices = 64;
constexpr std::size_t kMaxUpnpDepth = 32;
constexpr std::size_t kMaxUpnpText = 1024;

struct UpnpServiceEntry {
  std::string serviceType;
  std::string controlUrl;
  int device = 0;  // index in document order of the <device> that holds the service (root: 0)
};

struct UpnpDescription {
  std::string urlBase;  // the root's <URLBase>, empty without one
  std::vector<UpnpServiceEntry> services;
};

// Every <service> of a description with its serviceType and controlURL, in document order,
// read as far as the text is well formed; bounded in input size and count. A service counts
// once its end tag is read; text is trimmed of white space.
std::vector<UpnpServiceEntry> ReadUpnpServices(std::string_view xml);
// The same reading, with the URLBase that relative control URLs resolve against.
UpnpDescription ReadUpnpDescription(std::string_view xml);

// A WAN connection service, any version: "urn:schemas-upnp-org:service:WANIPConnection:N" or
// "...:WANPPPConnection:N" with N a number from 1 to 999; nullopt for any other type.
struct WanConnectionType {
  bool ppp = false;
  int version = 1;
};
std::optional<WanConnectionType> ReadWanConnectionType(std::string_view serviceType);

}  // namespace kivo
