// Keeps a pinhole open in the home router's IPv6 firewall for the listening port while the
// program listens, and closes it again however the program ends: the IPv6 side of what
// PortMapper does for IPv4. Home routers let no connection in to a machine's IPv6 address
// unless asked; this asks over PCP (RFC 6887), and the launcher shows the address as reachable
// only once the router said yes.
//
// Everything runs on the window's thread through its event loop, without blocking.
//
// Asking. Start sends a PCP MAP (TCP, the listening port) from this machine's global IPv6
// address to the default IPv6 gateway. An answer is waited for at most PinholePlaces::deadline;
// after it, or when nothing serves PCP there, the launcher says the address is on the LAN side
// of the router, and the router is asked again every PinholePlaces::retry. A refusal that the
// router says may pass (no room, a quota) is asked again when it says.
//
// Renewals. An open pinhole is asked for again at half its lifetime, with the same nonce. A
// renewal that goes unanswered leaves the words as they were while the pinhole lasts, looks
// for the gateway again (it may have changed), and is tried again at half the time left. An
// answer whose epoch shows that the router lost its state (a restart) is itself the pinhole
// made again.
//
// The address. Each asking and renewal reads this machine's global IPv6 address again: one
// that appears later (the machine had none at the start) is asked for within PinholePlaces::
// retry, and a new one (the provider gave the home another prefix) gets a pinhole of its own
// while the old one, which leads nowhere now, lapses with its lifetime.
//
// Holding. From the moment the pinhole is asked for until the router says it is gone, it counts
// as held, so that Stop asks the router to remove it even when no answer came.
//
// Ending. Finish removes the pinhole (lifetime 0, the same nonce), waiting for the router at most
// the time it is given; a removal already under way is waited for, not sent again. The
// destructor abandons whatever is under way (the lifetime bounds what is left).
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "pcp_wire.h"
#include "router_pcp.h"

namespace kivo {

// Where the pinhole is asked for. The program uses the defaults; tests point them elsewhere.
struct PinholePlaces {
  std::optional<QHostAddress> gateway;  // nullopt: the system's default IPv6 gateway
  // This machine's global IPv6 address, read again at each asking; empty: PortMapper's.
  std::function<QHostAddress()> address;
  quint16 pcpPort = kPcpPort;
  std::chrono::milliseconds deadline{10000};  // the first answer: the first three sends
  std::chrono::milliseconds retry{300000};    // asking again where nothing answered
};

class Ipv6Pinhole : public QObject {
  Q_OBJECT
 public:
  static constexpr std::uint32_t kDefaultLifetime = 3600;

  explicit Ipv6Pinhole(QObject* parent = nullptr, PinholePlaces places = {});
  ~Ipv6Pinhole() override;

  // Asks for a pinhole to this machine's `port`, replacing whatever is under way. Outcome() is
  // Asking until the router answers or the deadline passes; NoAddress while the machine has no
  // global IPv6 address.
  void Start(std::uint16_t port, std::uint32_t lifetime = kDefaultLifetime);
  // Stops asking and renewing, and asks the router to remove what it may hold, without waiting.
  void Stop();
  // Stop, then waits at most `budget` (running the event loop) for the router to confirm.
  void Finish(std::chrono::milliseconds budget);
  bool Active() const { return active_; }
  bool Holding() const { return held_.has_value(); }

  const PinholeOutcome& Outcome() const { return outcome_; }
  // The launcher's sentence for Outcome(); empty without a global IPv6 address.
  QString Status() const;

 signals:
  void Changed();
  // A removal ended: `gone` when the router confirmed it (or nothing was held).
  void Removed(bool gone);

 private:
  struct Held {
    QHostAddress gateway;
    QHostAddress address;
    PcpMapAsk ask;
  };

  void Ask();
  void Answered(PcpExchange::End end, const std::optional<PcpMapAnswer>& answer);
  void Lapsed();
  void Conclude(PinholeState state, int code = 0);
  void Say(const PinholeOutcome& outcome);
  void Cancel();
  void Remove();
  std::int64_t Seconds() const;
  QHostAddress Address() const;

  PinholePlaces places_;
  bool active_ = false;
  bool removing_ = false;
  std::uint16_t port_ = 0;
  std::uint32_t lifetime_ = kDefaultLifetime;
  std::optional<Held> held_;
  bool open_ = false;  // the router granted the held pinhole, and its lifetime has not ended
  RouterClock::time_point openUntil_{};
  PinholeOutcome outcome_;
  PcpEpoch epoch_;
  QTimer next_;  // the next renewal or asking again
  QPointer<PcpExchange> exchange_;
  std::uint64_t round_ = 0;
};

}  // namespace kivo
