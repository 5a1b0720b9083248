/*
 * Turns what a home router answered to a port-forwarding request into decisions and sentences. No
 * state is kept between calls. Some functions steer the asking: they choose the outside ports to
 * try, sort a UPnP refusal by what may still work and spot a NAT-PMP router that lost its
 * mappings. DescribePortMapping words the result: it passes the device's texts through
 * PlainDeviceText, classifies the outside address against a table of ranges and picks the phrase
 * for the state. An address the internet cannot reach turns even a granted mapping into bad news.
 */
#include "mapping_outcome.h"

#include <algorithm>
#include <array>
#include <optional>

#include "device_text.h"
#include "phrasebook.h"

namespace kivo {

namespace {

std::optional<std::uint32_t> ParseIPv4(std::string_view text) {
  std::uint32_t address = 0;
  int parts = 0;
  std::size_t i = 0;
  while (parts < 4) {
    if (i >= text.size()) return std::nullopt;
    std::uint32_t part = 0;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Three digits cap a part at 999, so the sum cannot overflow before the check against 255.
      if (++digits > 3) return std::nullopt;
      part = part * 10 + static_cast<std::uint32_t>(text[i] - '0');
      ++i;
    }
    if (digits == 0 || part > 255) return std::nullopt;
    address = (address << 8) | part;
    ++parts;
    if (parts < 4) {
      if (i >= text.size() || text[i] != '.') return std::nullopt;
      ++i;
    }
  }
  // Leftover text fails the whole address: "1.2.3.4." stops here with its final dot unread.
  if (i != text.size()) return std::nullopt;
  return address;
}

// One block of addresses. Bits of base below the prefix must be zero, or no masked address could
// equal it, and prefix must stay within 1 to 32, because 0 would mean an undefined shift by 32.
struct Range {
  std::uint32_t base;
  int prefix;
  AddressKind kind;
};

constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

// No two blocks overlap, so their order does not matter to the first-match search in ClassifyIPv4.
// A new block inside an existing one would have to come before it.
constexpr std::array kRanges{
    Range{Ip(0, 0, 0, 0), 8, AddressKind::Reserved},
    Range{Ip(10, 0, 0, 0), 8, AddressKind::Private},
    Range{Ip(100, 64, 0, 0), 10, AddressKind::Shared},
    Range{Ip(127, 0, 0, 0), 8, AddressKind::Loopback},
    Range{Ip(169, 254, 0, 0), 16, AddressKind::LinkLocal},
    Range{Ip(172, 16, 0, 0), 12, AddressKind::Private},
    Range{Ip(192, 0, 0, 0), 24, AddressKind::Reserved},
    Range{Ip(192, 0, 2, 0), 24, AddressKind::Documentation},
    Range{Ip(192, 168, 0, 0), 16, AddressKind::Private},
    Range{Ip(198, 18, 0, 0), 15, AddressKind::Reserved},
    Range{Ip(198, 51, 100, 0), 24, AddressKind::Documentation},
    Range{Ip(203, 0, 113, 0), 24, AddressKind::Documentation},
    Range{Ip(224, 0, 0, 0), 3, AddressKind::Reserved},  // multicast, 240/4 and broadcast
};

// Two sentences one after the other; the second may be none.
std::string Then(std::string first, const std::string& second) {
  if (!second.empty()) {
    first += ' ';
    first += second;
  }
  return first;
}

std::string Endpoint(std::string_view address, std::uint16_t port) {
  return std::string(address) + ":" + std::to_string(port);
}

}  // namespace

// Lists ports in order of preference; a repeated port keeps its earlier place and 0 is passed
// over. Asked 443 and listening 8080 give 443, 8080 and 2323 to 2327, exactly the cap of seven;
// asked and listening both 2323 give just 2323 to 2327.
std::vector<std::uint16_t> OutsidePortsToTry(std::uint16_t asked, std::uint16_t listening) {
  std::vector<std::uint16_t> out;
  const auto add = [&out](std::uint16_t p) {
    if (p != 0 && out.size() < kMaxOutsidePorts &&
        std::find(out.begin(), out.end(), p) == out.end())
      out.push_back(p);
  };
  add(asked);
  add(listening);
  for (const std::uint16_t p : kFallbackOutsidePorts) add(p);
  return out;
}

// Sorts codes by what the next request would have to change. A code not listed here, such as 725,
// counts as Final even when UpnpErrorText has words for it.
UpnpRefusal ClassifyUpnpRefusal(int code) {
  switch (code) {
    case 606:
    case 718:
    case 729:
      return UpnpRefusal::OtherPort;
    case 724:
      return UpnpRefusal::SamePort;
    case 0:
    case 401:
    case 402:
    case 501:
      return UpnpRefusal::OtherService;
    default:
      return UpnpRefusal::Final;
  }
}

bool NatPmpRouterRestarted(std::uint32_t previousEpoch, std::uint32_t epoch,
                           std::uint64_t elapsedSeconds) {
  // The bound is the epoch expected from a router clock running an eighth slow, worked out in 64
  // bits so that the sum does not wrap at 32. With a previous epoch of 1000 and 80 s gone it is
  // 1070: an answer of 1068 passes, 1067 means a restart. An epoch too far ahead is not counted,
  // unlike in PcpEpoch::Observe.
  return std::uint64_t{epoch} + 2 < std::uint64_t{previousEpoch} + elapsedSeconds * 7 / 8;
}

AddressKind ClassifyIPv4(std::string_view text) {
  const auto address = ParseIPv4(text);
  // Unreadable text must leave here, because whatever matches no range below counts as Public.
  if (!address) return AddressKind::Invalid;
  for (const Range& r : kRanges) {
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - r.prefix);
    if ((*address & mask) == r.base) return r.kind;
  }
  return AddressKind::Public;
}

std::string NatPmpResultText(int code) {
  switch (code) {
    case 1:
      return "unsupported version";
    case 2:
      return "not authorized or refused";
    case 3:
      return "network failure";
    case 4:
      return "out of resources";
    case 5:
      return "unsupported request";
    default:
      return "unknown result";
  }
}

std::string UpnpErrorText(int code) {
  switch (code) {
    case 402:
      return "Invalid Args";
    case 501:
      return "Action Failed";
    case 606:
      return "Action not authorized";
    case 714:
      return "NoSuchEntryInArray";
    case 715:
      return "WildCardNotPermittedInSrcIP";
    case 716:
      return "WildCardNotPermittedInExtPort";
    case 718:
      return "ConflictInMappingEntry";
    case 724:
      return "SamePortValuesRequired";
    case 725:
      return "OnlyPermanentLeasesSupported";
    case 726:
      return "RemoteHostOnlySupportsWildcard";
    case 727:
      return "ExternalPortOnlySupportsWildcard";
    case 728:
      return "NoPortMapsAvailable";
    case 729:
      return "ConflictWithOtherMechanisms";
    default:
      return {};
  }
}

std::string DescribePortMapping(const PortMappingOutcome& outcome, bool ipv6Reachable,
                                Phrasebook book) {
  // The texts are replaced in a copy, and the code below reads only that copy, so raw router text
  // does not reach a sentence. A new text field that is to be shown needs its own line here.
  PortMappingOutcome o = outcome;
  o.outsideAddress = PlainDeviceText(outcome.outsideAddress, 40);
  o.reason = PlainDeviceText(outcome.reason);
  o.holder = PlainDeviceText(outcome.holder, 40);
  o.device = PlainDeviceText(outcome.device, 40);
  const auto say = [book](const char* pattern, std::initializer_list<std::string_view> words) {
    return Phrase(book, "RouterWords", pattern, words);
  };
  // Players outside use the outside port: the words name that one.
  const std::string port = std::to_string(o.askedPort != 0 ? o.askedPort : o.port);
  // Reachable over IPv6, this side can still host: the IPv6 sentence that follows says how.
  const std::string hostsInstead =
      ipv6Reachable ? std::string()
                    : say(KIVO_PHRASE("RouterWords", "The other player should host."), {});
  switch (o.state) {
    case MappingState::Asking:
      return say(
          KIVO_PHRASE("RouterWords", "Asking the router to forward port %1 to this machine..."),
          {port});
    case MappingState::Mapped: {
      // A mapping counts as success only when this kind is Public. Shared and Private get a
      // sentence that names the cause, the other kinds share one, and all of them end with the
      // same unreachable advice.
      const AddressKind kind = ClassifyIPv4(o.outsideAddress);
      const std::string unreachable =
          ipv6Reachable ? say(KIVO_PHRASE("RouterWords",
                                          "Players outside cannot reach this machine over IPv4."),
                              {})
                        : say(KIVO_PHRASE("RouterWords",
                                          "Players outside cannot reach this machine over IPv4; "
                                          "the other player should host, or both use IPv6."),
                              {});
      if (kind == AddressKind::Shared) {
        return Then(say(KIVO_PHRASE("RouterWords",
                                    "The provider shares the router's outside address (%1) among "
                                    "its customers."),
                        {o.outsideAddress}),
                    unreachable);
      }
      if (kind == AddressKind::Private) {
        return Then(say(KIVO_PHRASE("RouterWords",
                                    "The router's outside address (%1) is private: another "
                                    "router stands between it and the internet."),
                        {o.outsideAddress}),
                    unreachable);
      }
      if (kind != AddressKind::Public) {
        const std::string shown = o.outsideAddress.empty()
                                      ? say(KIVO_PHRASE("RouterWords", "none"), {})
                                      : o.outsideAddress;
        return Then(say(KIVO_PHRASE("RouterWords",
                                    "The router reports an outside address the internet cannot "
                                    "reach (%1)."),
                        {shown}),
                    unreachable);
      }
      std::string text = say(KIVO_PHRASE("RouterWords",
                                         "Reachable from the internet at %1: give this to the "
                                         "other player."),
                             {Endpoint(o.outsideAddress, o.outsidePort)});
      // The fallback to o.port must match the one behind the port text above. With askedPort 0 and
      // port 2323, an outsidePort of 2323 adds nothing, while 2324 adds a note about 2323. Only
      // 718 says that another machine has the port; other values, 0 included, get the vaguer
      // words.
      if (o.outsidePort != (o.askedPort != 0 ? o.askedPort : o.port)) {
        text = Then(
            std::move(text),
            o.firstRefusal == 718
                ? say(KIVO_PHRASE("RouterWords", "(The router's port %1 goes to another machine.)"),
                      {port})
                : say(KIVO_PHRASE("RouterWords",
                                  "(The router would not forward its port %1 here.)"),
                      {port}));
      }
      if (!o.device.empty()) {
        text = Then(std::move(text), say(KIVO_PHRASE("RouterWords",
                                                     "(The UPnP device at %1 forwards it: the "
                                                     "default gateway offers no port "
                                                     "forwarding.)"),
                                         {o.device}));
      }
      return text;
    }
    // The advice that the other player may host sits inside the sentence here, so there are two
    // full phrases instead of hostsInstead added at the end.
    case MappingState::NoRouter:
      return ipv6Reachable
                 ? say(KIVO_PHRASE("RouterWords",
                                   "No router answered in time: players outside this network "
                                   "cannot reach this machine unless port %1 is forwarded to it "
                                   "by hand."),
                       {port})
                 : say(KIVO_PHRASE("RouterWords",
                                   "No router answered in time: players outside this network "
                                   "cannot reach this machine unless port %1 is forwarded to it "
                                   "by hand, or the other player hosts."),
                       {port});
    case MappingState::Refused: {
      // NAT-PMP and UPnP number their codes separately, so the protocol must be named with the
      // number; whatever is not NatPmp is worded as UPnP. The inner phrase is finished first and
      // then becomes %2 of the outer one.
      const std::string code = std::to_string(o.code);
      const std::string why =
          o.protocol == MappingProtocol::NatPmp
              ? say(KIVO_PHRASE("RouterWords", "NAT-PMP result %1: %2"), {code, o.reason})
              : say(KIVO_PHRASE("RouterWords", "UPnP error %1: %2"), {code, o.reason});
      return Then(say(KIVO_PHRASE("RouterWords",
                                  "The router refused to forward port %1 (%2): players outside "
                                  "cannot reach this machine."),
                      {port, why}),
                  hostsInstead);
    }
    case MappingState::HeldByOther:
      return o.holder.empty()
                 ? say(KIVO_PHRASE("RouterWords",
                                   "The router already forwards port %1 to another machine; Kivo "
                                   "left it alone. Players outside reach that machine, not this "
                                   "one: start Kivo with another port (--port), or let the other "
                                   "player host."),
                       {port})
                 : say(KIVO_PHRASE("RouterWords",
                                   "The router already forwards port %1 to another machine (%2); "
                                   "Kivo left it alone. Players outside reach that machine, not "
                                   "this one: start Kivo with another port (--port), or let the "
                                   "other player host."),
                       {port, o.holder});
    case MappingState::RouterFault:
      return Then(say(KIVO_PHRASE("RouterWords",
                                  "The router answered but did not forward port %1 (%2): players "
                                  "outside cannot reach this machine."),
                      {port, o.reason}),
                  hostsInstead);
  }
  // Reached only for a value outside the enum. The switch has no default, which lets compilers
  // warn when a new state lacks a case.
  return {};
}

}  // namespace kivo
