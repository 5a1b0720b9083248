// Finding hosts on the local network over Qt's UDP sockets (the datagrams and their bounds are
// in discovery.h): the host's answering side and the launcher's asking side. Both live on the
// window's thread and never block it.
//
// Only machines of this machine's own networks count, both ways: a sender whose address is on
// the same subnet as one of this machine's addresses, an IPv6 link-local address, or this
// machine itself. Everything else is dropped unread. Each read event takes at most
// kDatagramsPerTurn datagrams, each cut at kLargestDiscoveryDatagram bytes, before the event loop
// runs again, so a flood cannot hold up the game's ticks.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QUdpSocket>
#include <functional>
#include <memory>
#include <vector>

#include "discovery.h"

namespace kivo {

constexpr int kDatagramsPerTurn = 64;

// The UDP port of the discovery exchange: kDiscoveryPort, or KIVO_DISCOVERY_PORT for tests that
// run programs side by side on one machine; 0 there turns finding hosts off altogether (the
// tests of other things, which must send nothing beyond loopback).
std::uint16_t DiscoveryPort();

// This machine's networks, looked up at most once a second.
class OwnNetworks {
 public:
  bool Contains(const QHostAddress& sender);

 private:
  std::vector<QNetworkAddressEntry> entries_;
  QElapsedTimer age_;
};

// Answers queries while started. The answer is what Describe gives at that moment (the nonce is
// filled in here), sent to the query's sender alone and only as AnswerBudget allows.
class LanResponder : public QObject {
  Q_OBJECT
 public:
  explicit LanResponder(std::uint16_t udpPort, QObject* parent = nullptr);
  ~LanResponder() override;

  std::function<DiscoveryAnswer()> Describe;
  // Binds IPv4 (broadcasts) and IPv6 (the link-local group on every interface that can
  // multicast); false when neither could bind. Started twice, it binds afresh (and joins the
  // group on interfaces that came up since).
  bool Start();
  void Stop();
  bool Active() const { return !sockets_.empty(); }
  // Answers sent since the start of the program, and queries dropped (not from this network,
  // over the budget, or not a query).
  int Answers() const { return answers_; }
  int Dropped() const { return dropped_; }

 private:
  void Read(QUdpSocket* socket);

  std::uint16_t port_;
  std::vector<std::unique_ptr<QUdpSocket>> sockets_;
  AnswerBudget budget_;
  OwnNetworks networks_;
  int answers_ = 0;
  int dropped_ = 0;
};

// Sends queries and keeps the hosts that answer them.
class LanBrowser : public QObject {
  Q_OBJECT
 public:
  explicit LanBrowser(std::uint16_t udpPort, QObject* parent = nullptr);
  ~LanBrowser() override;

  // Sends one query to every network of this machine: IPv4 broadcast on each interface that
  // has an IPv4 broadcast address (and to this machine itself), the IPv6 group on each other
  // one that can multicast and has an IPv6 address. Each host of a network is so asked once,
  // and listed once. Also forgets hosts that no longer answer.
  void Query();
  const LanHosts& Hosts() const { return hosts_; }
  int Sent() const { return sent_; }
  // Asks this machine alone (tests, which send nothing beyond loopback).
  bool LoopbackOnly = false;

 signals:
  // The list of hosts changed.
  void Changed();

 private:
  void Read(QUdpSocket* socket);
  bool Open();

  std::uint16_t port_;
  std::unique_ptr<QUdpSocket> v4_, v6_;
  std::uint32_t nonce_ = 0, previousNonce_ = 0;
  LanHosts hosts_;
  OwnNetworks networks_;
  int sent_ = 0;
};

}  // namespace kivo
