#include "kivo_networking.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>
#include <chrono>
#include <utility>

#include "error_report.h"
#include "system_words.h"
#include "translation.h"

namespace {

// A peer that closes its side normally is no error. Qt gives a reset, and a write to a reset
// connection, the same code as an orderly close; the link tells those apart by the state of the
// match when the connection ends, not by the code.
bool WorthReporting(QAbstractSocket::SocketError error) {
  return error != QAbstractSocket::RemoteHostClosedError;
}

// A network error's report: "Network error: " and `why` on standard error, the same sentence in
// the player's language in the box (`shownWhy` is `why` in that language).
void ReportNetworkError(const QString& why, const QString& shownWhy) {
  kivo::ReportError(QStringLiteral("Network error: ") + why,
                    QCoreApplication::translate("TKivoSocket", "Network error: %1").arg(shownWhy));
}

void ReportListenError(std::uint16_t port, const QString& reason) {
  const char* text = QT_TRANSLATE_NOOP("TKivoSocket",
                                       "Kivo cannot listen for network games on port %1: %2.\r%3\r"
                                       "You can still connect to another player.");
  kivo::ReportError(QString::fromLatin1(text).arg(port).arg(reason, kivo::ListenAdvice()),
                    QCoreApplication::translate("TKivoSocket", text)
                        .arg(port)
                        .arg(reason, kivo::ListenAdvice(true)));
}

}  // namespace

TKivoSocket::TKivoSocket(QObject* parent, std::uint16_t port) : QObject(parent), port_(port) {
  clock_.start();
  idleTimer_ = new QTimer(this);
  connect(idleTimer_, &QTimer::timeout, this, &TKivoSocket::CloseIdle);
}

TKivoSocket::~TKivoSocket() {
  // No handler may run for a socket of a link that is going.
  if (client_ && client_->socket) QObject::disconnect(client_->socket, nullptr, this, nullptr);
  for (const ConnectionPtr& c : accepted_) {
    if (c->socket) QObject::disconnect(c->socket, nullptr, this, nullptr);
  }
}

namespace {

TKivoSocket::ListenRefusal RefusalOf(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::SocketAccessError:
      return TKivoSocket::ListenRefusal::Privilege;
    case QAbstractSocket::AddressInUseError:
      return TKivoSocket::ListenRefusal::InUse;
    default:
      return TKivoSocket::ListenRefusal::Other;
  }
}

}  // namespace

void TKivoSocket::Init(QObject* owner) {
  Connected = false;
  ResizePending = false;
  Server = new QTcpServer(owner != nullptr ? owner : this);
  connect(Server, &QTcpServer::newConnection, this, &TKivoSocket::AcceptConnections);
  if (Server->listen(QHostAddress::Any, port_)) return;
  refusal_ = RefusalOf(Server->serverError());
  const QString reason = Server->errorString();
  if (MayFallBack) {
    if (FallbackPort != port_ && Server->listen(QHostAddress::Any, FallbackPort)) return;
    fallbackRefusal_ = FallbackPort != port_ ? RefusalOf(Server->serverError()) : refusal_;
    if (Server->listen(QHostAddress::Any, 0)) return;
  }
  // A port the system keeps for privileged programs fails the same way at every start: the
  // launcher's own line says so, without a box each time.
  if (refusal_ != ListenRefusal::Privilege || MayFallBack) {
    ReportListenError(port_, reason);
  }
}

std::uint16_t TKivoSocket::ListeningPort() const { return Listening() ? Server->serverPort() : 0; }

QTcpSocket* TKivoSocket::ClientSocket() const { return client_ ? client_->socket : nullptr; }

bool TKivoSocket::ClientOpen() const {
  const QTcpSocket* s = ClientSocket();
  return s != nullptr && s->state() == QAbstractSocket::ConnectedState;
}

bool TKivoSocket::Resolving() const { return lookup_ != nullptr && lookup_->Running(); }

bool TKivoSocket::ParseAddress(const QString& text, std::uint16_t defaultPort, QString& host,
                               std::uint16_t& port, bool* portGiven) {
  const QString t = text.trimmed();
  QString portText;
  if (t.startsWith(QLatin1Char('['))) {  // [IPv6]:port
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return false;
    host = t.mid(1, close - 1);
    const QString rest = t.mid(close + 1);
    if (!rest.isEmpty()) {
      if (!rest.startsWith(QLatin1Char(':'))) return false;
      portText = rest.mid(1);
      if (portText.isEmpty()) return false;
    }
  } else if (t.count(QLatin1Char(':')) == 1) {
    host = t.section(QLatin1Char(':'), 0, 0);
    portText = t.section(QLatin1Char(':'), 1);
    if (portText.isEmpty()) return false;
  } else {
    host = t;  // a name, an IPv4 address or a bare IPv6 address
  }
  if (host.isEmpty()) return false;
  // A name is letters, digits, '-' and '.'; anything else must be an address. A malformed name
  // is refused here, without a lookup.
  static const QRegularExpression kName(
      QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
  if (QHostAddress(host).isNull() && !kName.match(host).hasMatch()) return false;
  port = defaultPort;
  if (!portText.isEmpty()) {
    bool ok = false;
    const uint value = portText.toUInt(&ok, 10);
    if (!ok || value == 0 || value > 65535 || portText.startsWith(QLatin1Char('+'))) return false;
    port = static_cast<std::uint16_t>(value);
  }
  if (portGiven != nullptr) *portGiven = !portText.isEmpty();
  return true;
}

qint64 TKivoSocket::HeldBytes() const {
  qint64 held = 0;
  const auto add = [&held](const ConnectionPtr& c) {
    if (!c || !c->socket) return;
    held += c->socket->bytesAvailable() + c->socket->bytesToWrite() +
            static_cast<qint64>(c->framer.Buffered());
  };
  add(client_);
  for (const ConnectionPtr& c : accepted_) add(c);
  return held;
}

void TKivoSocket::Connect(const QString& address) {
  CloseClient();
  if (lookup_ != nullptr) lookup_->Abandon();
  retryPort_ = 0;
  QString host;
  std::uint16_t port = 0;
  bool portGiven = false;
  if (!ParseAddress(address, port_, host, port, &portGiven)) {
    throw kivo::KivoError("Invalid address: " + address.toStdString());
  }
  // A peer on a normal account listens on the fallback port.
  if (!portGiven && FallbackPort != port) retryPort_ = FallbackPort;
  QHostAddress target;
  if (target.setAddress(host)) {
    ConnectTo(target, port);
    return;
  }
  if (lookup_ == nullptr) {
    lookup_ = new kivo::NameLookup(this);
    connect(lookup_, &kivo::NameLookup::Done, this, &TKivoSocket::NameLookedUp);
  }
  lookupPort_ = port;
  lookup_->Start(host, std::chrono::milliseconds(LookupTimeoutMs));
}

void TKivoSocket::NameLookedUp(const QList<QHostAddress>& found) {
  if (!found.isEmpty()) {
    QHostAddress target = found.first();
    for (const QHostAddress& a : found) {
      if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        target = a;
        break;
      }
    }
    ConnectTo(target, lookupPort_);
  }
  if (OnNameLookedUp) OnNameLookedUp(!found.isEmpty());
}

void TKivoSocket::ConnectTo(const QHostAddress& target, std::uint16_t port) {
  auto* socket = new QTcpSocket(this);
  socket->setReadBufferSize(kReadLimit);
  auto connection = std::make_shared<Connection>();
  connection->socket = socket;
  connection->target = target;
  client_ = connection;
  const std::weak_ptr<Connection> weak = connection;
  connect(socket, &QTcpSocket::connected, this, [this, weak] {
    if (auto c = weak.lock(); c && c->socket) {
      c->socket->setSocketOption(QAbstractSocket::LowDelayOption, LowDelay ? 1 : 0);
      c->wasConnected = true;
      if (OnConnected) OnConnected();
    }
  });
  connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
    if (auto c = weak.lock()) Pump(c);
  });
  connect(socket, &QTcpSocket::disconnected, this, [this, weak] {
    if (auto c = weak.lock()) {
      c->peerClosed = true;
      Pump(c);
    }
  });
  connect(socket, &QTcpSocket::errorOccurred, this,
          [this, weak](QAbstractSocket::SocketError error) {
            if (auto c = weak.lock(); c && c == client_) ClientError(c, error);
          });
  socket->setSocketOption(QAbstractSocket::LowDelayOption, LowDelay ? 1 : 0);
  socket->connectToHost(target, port);
}

void TKivoSocket::Retire(const ConnectionPtr& connection) {
  connection->retired = true;
  if (connection->readers == 0 && connection->socket) connection->socket->deleteLater();
}

void TKivoSocket::CloseClient() {
  const ConnectionPtr old = std::move(client_);
  client_.reset();
  if (!old || !old->socket) return;
  QTcpSocket* s = old->socket;
  QObject::disconnect(s, nullptr, this, nullptr);
  // A graceful close: what was written (a client's last "win") still goes out first.
  if (s->state() == QAbstractSocket::ConnectedState) {
    connect(s, &QAbstractSocket::disconnected, this, [old] { Retire(old); });
    s->disconnectFromHost();
  } else {
    s->abort();
    Retire(old);
  }
}

void TKivoSocket::Disconnect() {
  KivoLink::Disconnect();
  CloseClient();
}

void TKivoSocket::End() {
  idleTimer_->stop();
  if (lookup_ != nullptr) lookup_->Abandon();
  if (Server != nullptr) {
    QObject::disconnect(Server, nullptr, this, nullptr);
    Server->close();
  }
  // Every socket of the link: the outgoing one, the accepted ones (the server's children), and
  // those already closing or retired that are still waiting to be deleted.
  QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>();
  if (Server != nullptr) sockets += Server->findChildren<QTcpSocket*>();
  for (QTcpSocket* s : sockets) {
    QObject::disconnect(s, nullptr, this, nullptr);
    s->abort();
  }
  client_.reset();
  accepted_.clear();
}

void TKivoSocket::Write(const ConnectionPtr& connection, const kivo::KivoDataPacket& packet) {
  QTcpSocket* socket = connection ? connection->socket.data() : nullptr;
  if (socket == nullptr || connection->retired ||
      socket->state() != QAbstractSocket::ConnectedState) {
    return;
  }
  const kivo::PacketBytes bytes = kivo::EncodePacket(packet);
  socket->write(reinterpret_cast<const char*>(bytes.data()), kivo::kPacketSize);
  // Qt keeps what the kernel does not take yet; a peer that has stopped reading would make that
  // grow without end.
  if (socket->bytesToWrite() > kWriteLimit) {
    Break(connection,
          QStringLiteral("a write to the other player failed: its program stopped "
                         "reading, so the connection was closed."),
          tr("a write to the other player failed: its program stopped reading, so the "
             "connection was closed."));
  }
}

void TKivoSocket::Send(const kivo::KivoDataPacket& packet) {
  const ConnectionPtr client = client_;  // a broken write lets go of client_
  Write(client, packet);
}

void TKivoSocket::SendConnect() { Send({kivo::Command::Connect}); }
void TKivoSocket::SendPlay() { Send({kivo::Command::Play}); }
void TKivoSocket::SendWin() { Send({kivo::Command::Win}); }

void TKivoSocket::SendStop() {
  if (!IsHost) Send({kivo::Command::Stop});
}

void TKivoSocket::SendData(std::int32_t pos) {
  kivo::KivoDataPacket p;
  p.Cmd = kivo::Command::Data;
  p.Pos = pos;
  // The reply to this packet is the court's state for a later tick (see playout.h).
  if (ClientOpen() && !IsHost) Playout.Sent(NowUs());
  Send(p);
}

namespace {

// Counts a running read handler of a connection; the last one out deletes a retired socket.
template <typename ConnectionPtr>
class Reading {
 public:
  explicit Reading(const ConnectionPtr& c) : c_(c) { ++c_->readers; }
  ~Reading() {
    if (--c_->readers == 0 && c_->retired && c_->socket) c_->socket->deleteLater();
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  ConnectionPtr c_;
};

// The next whole packet of the connection, reading from the socket no more than it needs, so
// that what a peer sends beyond that stays in Qt's bounded buffer or in the kernel.
std::optional<kivo::KivoDataPacket> NextPacket(QTcpSocket* socket, kivo::PacketFramer& framer) {
  std::uint8_t bytes[kivo::kPacketSize];
  const qint64 missing = static_cast<qint64>(kivo::kPacketSize - framer.Buffered());
  if (missing > 0 && socket->bytesAvailable() > 0) {
    const qint64 got = socket->read(reinterpret_cast<char*>(bytes), missing);
    if (got > 0) framer.Feed(bytes, static_cast<std::size_t>(got));
  }
  return framer.Next();
}

}  // namespace

bool TKivoSocket::Current(const ConnectionPtr& connection) const {
  if (!connection->socket || connection->retired) return false;
  if (connection == client_) return true;
  return std::find(accepted_.begin(), accepted_.end(), connection) != accepted_.end();
}

bool TKivoSocket::InMatch(const ConnectionPtr& connection) const {
  if (!Connected) return false;
  if (connection == client_) return !IsHost;
  return IsHost && connection->id == MatchConnection;
}

void TKivoSocket::Pump(const ConnectionPtr& connection) {
  // Qt raises no read event for a socket inside its own handler, and a handler here may open a
  // modal box or the countdown: while one runs for this connection, its input waits (at most
  // kReadLimit of it in Qt's buffer) and is read when the handler has returned.
  if (connection->readers > 0) return;
  {
    const Reading<ConnectionPtr> reading(connection);
    for (int n = 0; n < kPacketsPerEvent && Current(connection) && Side != nullptr; ++n) {
      const std::optional<kivo::KivoDataPacket> packet =
          NextPacket(connection->socket, connection->framer);
      if (!packet) break;
      if (connection == client_) {
        ClientRead(connection, *packet);
      } else {
        ServerClientRead(connection, *packet);
      }
    }
  }
  if (!Current(connection)) return;
  const qint64 waiting =
      connection->socket->bytesAvailable() + static_cast<qint64>(connection->framer.Buffered());
  if (waiting >= static_cast<qint64>(kivo::kPacketSize) && Side != nullptr) {
    // More is waiting than one event may handle: the ticks, the painting and the replies go
    // first, then the next turn of the event loop goes on here.
    if (!connection->resumeQueued) {
      connection->resumeQueued = true;
      const std::weak_ptr<Connection> weak = connection;
      QMetaObject::invokeMethod(
          this,
          [this, weak] {
            if (auto c = weak.lock()) {
              c->resumeQueued = false;
              Pump(c);
            }
          },
          Qt::QueuedConnection);
    }
  } else if (connection->peerClosed) {
    PeerClosed(connection);
  }
}

void TKivoSocket::ClientRead(const ConnectionPtr& connection, const kivo::KivoDataPacket& packet) {
  if (packet.Cmd == kivo::Command::None) connection->strange = true;
  kivo::ClientRead(*this, *Side, packet);
  if (connection == client_ && Connected && !IsHost) connection->matchStarted = true;
}

void TKivoSocket::ServerClientRead(const ConnectionPtr& connection,
                                   const kivo::KivoDataPacket& packet) {
  if (packet.Cmd == kivo::Command::None) connection->strange = true;
  const std::weak_ptr<Connection> weak = connection;
  const kivo::ReadOutcome outcome = kivo::ServerClientRead(
      *this, *Side, connection->id, packet, [this, weak](const kivo::KivoDataPacket& r) {
        if (auto c = weak.lock()) Write(c, r);
      });
  if (outcome == kivo::ReadOutcome::CloseConnection) Break(connection, QString());
}

void TKivoSocket::ClientError(const ConnectionPtr& connection, QAbstractSocket::SocketError error) {
  if (error == QAbstractSocket::ConnectionRefusedError && !connection->wasConnected &&
      retryPort_ != 0 && connection->socket) {
    // Nobody on the peer's port: it may be a Kivo on a normal account, on the fallback port.
    // This attempt goes quietly; what the second one meets is reported.
    const std::uint16_t again = std::exchange(retryPort_, 0);
    const QHostAddress target = connection->target;
    QObject::disconnect(connection->socket, nullptr, this, nullptr);
    connection->socket->abort();
    client_.reset();
    Retire(connection);
    ConnectTo(target, again);
    return;
  }
  if (WorthReporting(error) && !connection->errorShown && connection->socket) {
    connection->errorShown = true;
    ReportNetworkError(connection->socket->errorString(), connection->socket->errorString());
  }
  if (!connection->wasConnected && connection == client_ && OnConnectFailed) OnConnectFailed();
}

void TKivoSocket::PeerClosed(const ConnectionPtr& connection) {
  const bool outgoing = connection == client_;
  const bool inMatch = InMatch(connection);
  const bool joinRefused = outgoing && !connection->matchStarted && !(Connected && IsHost);
  const bool tell = !connection->errorShown && (inMatch || joinRefused);
  connection->errorShown = true;
  if (outgoing) {
    QObject::disconnect(connection->socket, nullptr, this, nullptr);
    client_.reset();
    Retire(connection);
  } else {
    Forget(connection.get());
  }
  // The match goes on as it stands: each player ends it on their side by closing the game
  // window. Only the player is told, once.
  if (tell && inMatch) {
    // How the link looked just before: a break after a slow spell reads differently from one
    // out of the blue.
    const kivo::LinkFigures figures = Playout.Figures(NowUs());
    const auto after = [&figures](kivo::Phrasebook book) {
      const std::string before = kivo::LinkBeforeBreak(figures, book);
      return before.empty() ? QString() : QStringLiteral("\r") + QString::fromStdString(before);
    };
    ReportNetworkError(
        QStringLiteral("the connection to the other player was lost.") + after(nullptr),
        tr("the connection to the other player was lost.") + after(kivo::ShownPhrase));
  } else if (tell) {
    ReportNetworkError(QStringLiteral("the other program closed the connection before the game "
                                      "started (it may be playing a game already). Press Connect "
                                      "to try again."),
                       tr("the other program closed the connection before the game started (it "
                          "may be playing a game already). Press Connect to try again."));
  }
  if (outgoing && !connection->matchStarted && OnConnectFailed) OnConnectFailed();
}

void TKivoSocket::Break(const ConnectionPtr& connection, const QString& why,
                        const QString& shownWhy) {
  const bool outgoing = connection == client_;
  const bool tell = !why.isEmpty() && !connection->errorShown && (outgoing || InMatch(connection));
  connection->errorShown = true;
  if (connection->socket) {
    QObject::disconnect(connection->socket, nullptr, this, nullptr);
    connection->socket->abort();
  }
  if (outgoing) {
    client_.reset();
    Retire(connection);
  } else {
    Forget(connection.get());
  }
  if (tell) ReportNetworkError(why, shownWhy);
  if (outgoing && !connection->matchStarted && OnConnectFailed) OnConnectFailed();
}

void TKivoSocket::AcceptConnections() {
  while (Server->hasPendingConnections()) {
    QTcpSocket* socket = Server->nextPendingConnection();
    std::vector<ConnectionPtr> idle;
    for (const ConnectionPtr& c : accepted_) {
      if (!InMatch(c)) idle.push_back(c);
    }
    if (static_cast<int>(idle.size()) >= kMaxIdleConnections) {
      // The newcomer may be a player; the oldest idle connection is more likely a scanner that
      // holds on, and one that sent bytes that were no command surely is.
      const auto victim = std::min_element(idle.begin(), idle.end(),
                                           [](const ConnectionPtr& a, const ConnectionPtr& b) {
                                             if (a->strange != b->strange) return a->strange;
                                             return a->idleSince < b->idleSince;
                                           });
      Break(*victim, QString());
    }
    socket->setReadBufferSize(kReadLimit);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, LowDelay ? 1 : 0);
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connection->id = nextConnectionId_++;
    connection->wasConnected = true;
    connection->idleSince = clock_.elapsed();
    accepted_.push_back(connection);
    const std::weak_ptr<Connection> weak = connection;
    connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
      if (auto c = weak.lock()) Pump(c);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, weak] {
      if (auto c = weak.lock()) {
        c->peerClosed = true;
        Pump(c);
      }
    });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, weak](QAbstractSocket::SocketError error) {
              const auto c = weak.lock();
              // Only the match's connection has a player behind it worth telling.
              if (!c || !c->socket || !InMatch(c) || c->errorShown) return;
              if (!WorthReporting(error)) return;
              c->errorShown = true;
              ReportNetworkError(c->socket->errorString(), c->socket->errorString());
            });
    if (!idleTimer_->isActive()) {
      idleTimer_->start(std::clamp(IdleTimeoutMs / 4, 10, 1000));
    }
    // Bytes that came with the connection are handled like any later ones.
    if (socket->bytesAvailable() > 0) Pump(connection);
  }
}

void TKivoSocket::CloseIdle() {
  const qint64 now = clock_.elapsed();
  std::vector<ConnectionPtr> expired;
  for (const ConnectionPtr& c : accepted_) {
    if (InMatch(c)) {
      c->idleSince = now;  // the idle time of a match's connection counts from the match's end
    } else if (now - c->idleSince >= IdleTimeoutMs) {
      expired.push_back(c);
    }
  }
  for (const ConnectionPtr& c : expired) Break(c, QString());
  if (accepted_.empty()) idleTimer_->stop();
}

void TKivoSocket::Forget(const Connection* connection) {
  for (auto it = accepted_.begin(); it != accepted_.end(); ++it) {
    if (it->get() != connection) continue;
    const ConnectionPtr c = *it;
    accepted_.erase(it);
    Retire(c);
    return;
  }
}
