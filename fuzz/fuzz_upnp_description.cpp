// Fuzz target for the tolerant reader of UPnP device descriptions: whatever a device of the
// home sends as its description.
//
// Input layout: byte 0 chooses where a shorter copy of the input is cut (its value in 256ths
// of the length); the rest is the description.
//
// Besides the sanitizers' findings, the target aborts when the reader breaks its word: more
// services or longer texts than its bounds, a device index past the devices there are, or a
// cut description whose services are not the first ones of the whole (what was read before a
// fault must not depend on what follows it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "upnp_description.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool SameEntry(const kivo::UpnpServiceEntry& a, const kivo::UpnpServiceEntry& b) {
  return a.serviceType == b.serviceType && a.controlUrl == b.controlUrl && a.device == b.device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view xml(reinterpret_cast<const char*>(bytes + 1), size - 1);
  const kivo::UpnpDescription whole = kivo::ReadUpnpDescription(xml);
  Check(whole.services.size() <= kivo::kMaxUpnpServices);
  Check(whole.urlBase.size() <= kivo::kMaxUpnpText);
  // Each device opens with a tag of its own.
  std::size_t tags = 0;
  for (const char c : xml) tags += c == '<';
  for (const kivo::UpnpServiceEntry& s : whole.services) {
    Check(s.serviceType.size() <= kivo::kMaxUpnpText && s.controlUrl.size() <= kivo::kMaxUpnpText);
    Check(s.device >= 0 && static_cast<std::size_t>(s.device) < tags);
  }
  const auto cut = kivo::ReadUpnpServices(xml.substr(0, xml.size() * bytes[0] / 256));
  Check(cut.size() <= whole.services.size());
  for (std::size_t i = 0; i < cut.size(); ++i) Check(SameEntry(cut[i], whole.services[i]));
  return 0;
}
