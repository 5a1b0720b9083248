// The link object `TKivoSocket`: the program's one network endpoint. It listens for a peer for
// the whole run and opens one outgoing connection on request; both directions carry only the
// 28-byte packets of wire.h, each written in one piece. The sockets live on the GUI thread and
// deliver their events there; every socket has the low-delay option set, so one packet per tick
// never waits for the acknowledgement of the one before.
//
// What a packet means is decided by the protocol's read handlers (link_protocol.h); this class
// feeds them whole packets, in order and each once, however TCP cuts the stream and however the
// handlers nest (the countdown and the result boxes let events run inside a handler).
//
// Whatever a peer sends or fails to read, a connection costs a bounded amount: Qt buffers at
// most kReadLimit bytes of input (the rest stays in the kernel, and TCP slows the sender down),
// unsent output past kWriteLimit closes the connection, and one read event handles at most
// kPacketsPerEvent packets before the event loop runs again. Accepted connections that do not
// start a match are closed after IdleTimeoutMs and give way to newer ones when all idle places
// are taken.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "link_protocol.h"
#include "name_lookup.h"
#include "packet.h"
#include "wire.h"

class TKivoSocket : public QObject, public kivo::KivoLink {
  Q_OBJECT
 public:
  static constexpr std::uint16_t kDefaultPort = 23;
  // Accepted connections that are not the match's are kept up to this number; a further one
  // takes the place of the oldest (one that sent bytes that were no command goes first), so a
  // flood of connections can neither use up the process's descriptors nor lock a player out.
  static constexpr int kMaxIdleConnections = 8;
  static constexpr qint64 kReadLimit = qint64{64} * 1024;
  static constexpr qint64 kWriteLimit = qint64{64} * 1024;
  static constexpr int kPacketsPerEvent = 32;
  static constexpr int kDefaultIdleTimeoutMs = 60000;
  // Where a Kivo listens when it may not have its port (a normal account and port 23), and
  // where a connection to a peer's port 23 that is refused tries once more.
  static constexpr std::uint16_t kFallbackPort = 2323;
  static constexpr int kDefaultLookupTimeoutMs = 5000;

  // Why the link does not listen on Port().
  enum class ListenRefusal {
    None,
    Privilege,  // the system keeps the port for privileged programs
    InUse,      // another program listens on it
    Other,
  };

  explicit TKivoSocket(QObject* parent = nullptr, std::uint16_t port = kDefaultPort);
  ~TKivoSocket() override;

  // Called once by the launcher with itself as owner: listening starts now. When Port() cannot
  // be had and MayFallBack is set, the link listens on FallbackPort, or when that is taken too,
  // on any free port, and reports nothing: the launcher says where it hosts. Otherwise a port
  // kept for privileged programs is only said on standard error (the launcher says it too), and
  // any other failure is reported (naming the port and how to fix it); this side can still
  // connect out.
  void Init(QObject* owner);
  // Starts an outgoing connection to "host" or "host:port" (a port left out is this link's
  // port). Throws kivo::KivoError for an empty or malformed address. A name is looked up first,
  // off this thread and for at most LookupTimeoutMs; OnNameLookedUp says how that ended. When
  // no port was given and the connection is refused, FallbackPort is tried once. A failure
  // found later is reported once and then OnConnectFailed runs.
  void Connect(const QString& address);
  void Disconnect() override;
  // The program's end: the listening port is given up first, at once (another program can
  // listen on it the moment this returns), then every connection is closed at once, unsent
  // bytes and all, as the program's end has always closed them: the peer sees the connection
  // drop. No handler of the link's connections runs afterwards.
  void End();

  void SendConnect() override;
  void SendPlay() override;
  void SendStop() override;
  void SendWin() override;
  void SendData(std::int32_t pos) override;

  // What the read handlers act on; set by the launcher (or a test) before any packet arrives.
  kivo::ILinkSide* Side = nullptr;
  // Runs when the outgoing connection fails before it was established (refused, unreachable),
  // or is closed by the other side before a match started on it.
  std::function<void()> OnConnectFailed;
  // Runs when the outgoing connection is established.
  std::function<void()> OnConnected;
  // Runs when the lookup of a name given to Connect has ended: `found` false when the name did
  // not resolve within LookupTimeoutMs, and nothing is connected then.
  std::function<void(bool found)> OnNameLookedUp;
  // How long an accepted connection may stay open without being the match's; tests shorten it.
  int IdleTimeoutMs = kDefaultIdleTimeoutMs;
  int LookupTimeoutMs = kDefaultLookupTimeoutMs;
  // Set before Init when the player did not choose the port: the link may then listen elsewhere.
  bool MayFallBack = false;
  // The fallback for listening and for connecting to a peer's default port; tests move it.
  std::uint16_t FallbackPort = kFallbackPort;
  // The low-delay option on every socket of this link. Always on in the game; the network
  // benchmark turns it off to show what it saves.
  bool LowDelay = true;

  std::uint16_t Port() const { return port_; }
  // The port actually listened on (0 when listening failed); differs from Port() for port 0.
  std::uint16_t ListeningPort() const;
  bool Listening() const { return Server != nullptr && Server->isListening(); }
  // Why Init could not listen on Port(); None when it did.
  ListenRefusal Refusal() const { return refusal_; }
  // Why the fallback port could not be had either, when the link listens on any free port.
  ListenRefusal FallbackRefusal() const { return fallbackRefusal_; }
  // A name given to Connect is being looked up.
  bool Resolving() const;
  bool ClientOpen() const;  // the outgoing connection is established
  int AcceptedCount() const { return static_cast<int>(accepted_.size()); }
  QTcpSocket* ClientSocket() const;
  // Bytes the link holds for all its connections: input not yet handled and output not yet
  // taken by the kernel.
  qint64 HeldBytes() const;

  QTcpServer* Server = nullptr;

  // The address field's text split into host and port; false when it is empty or malformed.
  // `portGiven`, when not null, says whether the text named a port.
  static bool ParseAddress(const QString& text, std::uint16_t defaultPort, QString& host,
                           std::uint16_t& port, bool* portGiven = nullptr);

 private:
  // One connection, accepted or outgoing. A socket is never deleted while one of its read
  // handlers runs: a handler can open a modal box whose event loop would otherwise delete the
  // socket in the middle of its own signal.
  struct Connection {
    QPointer<QTcpSocket> socket;
    QHostAddress target;  // outgoing: where it connects to
    std::uint64_t id = 0;
    kivo::PacketFramer framer;
    int readers = 0;       // read handlers of this connection now running (0 or 1)
    bool retired = false;  // closed by the link; deleted once no handler reads it
    bool errorShown = false;
    bool wasConnected = false;
    bool peerClosed = false;    // the peer has closed; what it sent before is still handled
    bool resumeQueued = false;  // a later turn of the event loop goes on reading
    bool strange = false;       // sent a packet that is no command
    bool matchStarted = false;  // outgoing: a match began on it
    qint64 idleSince = 0;       // accepted: when it last was, or was accepted as, not the match's
  };
  using ConnectionPtr = std::shared_ptr<Connection>;

  void Send(const kivo::KivoDataPacket& packet);
  // Opens the outgoing connection to an address already looked up.
  void ConnectTo(const QHostAddress& target, std::uint16_t port);
  void NameLookedUp(const QList<QHostAddress>& found);
  // Writes one packet; a peer whose unsent output passes kWriteLimit is broken.
  void Write(const ConnectionPtr& connection, const kivo::KivoDataPacket& packet);
  void CloseClient();
  // Handles up to kPacketsPerEvent whole packets of the connection, then lets the event loop
  // run and goes on later; never nests for one connection.
  void Pump(const ConnectionPtr& connection);
  bool Current(const ConnectionPtr& connection) const;
  bool InMatch(const ConnectionPtr& connection) const;
  void ClientRead(const ConnectionPtr& connection, const kivo::KivoDataPacket& packet);
  void ServerClientRead(const ConnectionPtr& connection, const kivo::KivoDataPacket& packet);
  void ClientError(const ConnectionPtr& connection, QAbstractSocket::SocketError error);
  // The peer's close, once everything it sent before has been handled.
  void PeerClosed(const ConnectionPtr& connection);
  // Closes a connection at once, reporting `why` (when not empty) once for it: `why` on
  // standard error, `shownWhy` (the same in the player's language) in the box.
  void Break(const ConnectionPtr& connection, const QString& why,
             const QString& shownWhy = QString());
  void AcceptConnections();
  void CloseIdle();
  void Forget(const Connection* connection);
  static void Retire(const ConnectionPtr& connection);

  std::uint16_t port_;
  ListenRefusal refusal_ = ListenRefusal::None;
  ListenRefusal fallbackRefusal_ = ListenRefusal::None;
  kivo::NameLookup* lookup_ = nullptr;
  std::uint16_t lookupPort_ = 0;  // where the name being looked up is connected to
  // A refused connection tries this port once more (0: no more tries).
  std::uint16_t retryPort_ = 0;
  ConnectionPtr client_;
  std::vector<ConnectionPtr> accepted_;
  std::uint64_t nextConnectionId_ = 1;
  QElapsedTimer clock_;
  QTimer* idleTimer_ = nullptr;
};
