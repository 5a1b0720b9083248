// Keeps the listening port forwarded by the home router while the program listens.
//
// Start asks at once on a thread of its own: the window's thread never waits for the router,
// so nothing of this delays the first paint or play. A granted mapping is renewed at half its
// lease. A renewal that goes unanswered (the router is rebooting, a datagram was lost) leaves
// the mapping as it was said, for the router forwards the port until the lease it granted
// ends, and is tried again at half the time left; only when the lease is as good as over is
// the failure said. Any other answer that gives no mapping ends the asking until the next
// Start. Stop, and the destructor, take the mapping away; a program that dies without either
// leaves a mapping that lapses with its lease. The destructor waits for the router (a few
// seconds at the most) so that the mapping is gone when the program has ended.
//
// The router's answers reach the window's thread as Outcome() and the signal Changed.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdint>

#include "port_mapping.h"
#include "router_client.h"

namespace kivo {

class PortMapper : public QObject {
  Q_OBJECT
 public:
  static constexpr std::uint32_t kDefaultLeaseSeconds = 3600;

  explicit PortMapper(QObject* parent = nullptr);
  ~PortMapper() override;

  // Asks for `port`, replacing what an earlier Start asked for. Outcome() is Asking until the
  // router's answer comes.
  void Start(std::uint16_t port, std::uint32_t leaseSeconds = kDefaultLeaseSeconds);
  // Takes the mapping away (on the worker thread) and stops renewing; Outcome() keeps the last
  // answer.
  void Stop();
  // The program's end: takes the mapping away and stops renewing, waiting for the router at
  // most `budget` (an event loop of its own runs meanwhile), then returns.
  void Finish(std::chrono::milliseconds budget);
  bool Active() const { return active_; }

  const PortMappingOutcome& Outcome() const { return outcome_; }
  // The words for Outcome(), offering this machine's global IPv6 address when it has one.
  QString Status() const;

  // The first global IPv6 address of an interface that is up, without brackets; empty when there
  // is none. Unique-local (fc00::/7), site-local and link-local addresses do not count.
  static QString GlobalIPv6();

 signals:
  void Changed();

 private:
  void Ask();
  void Deliver(std::uint64_t generation, const PortMappingOutcome& outcome, const QString& ipv6);

  QThread thread_;
  QObject* worker_ = nullptr;  // lives on thread_; its queued calls run there in order
  RouterClient client_;        // used on thread_ only
  QTimer renewal_;
  std::uint64_t generation_ = 0;  // answers to an earlier Start or a Stop are dropped
  bool active_ = false;
  std::uint16_t port_ = 0;
  std::uint32_t lease_ = kDefaultLeaseSeconds;
  // When the latest request went out, and when the lease the router granted ends at the
  // earliest (counted from that request); the epoch while no lease is held.
  std::chrono::steady_clock::time_point askedAt_{};
  std::chrono::steady_clock::time_point heldUntil_{};
  PortMappingOutcome outcome_;
  QString ipv6_;
};

}  // namespace kivo
