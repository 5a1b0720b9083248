#include "kivo_networking.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>

#include "error_report.h"

namespace {

void WritePacket(QTcpSocket* socket, const kivo::KivoDataPacket& packet) {
  if (socket == nullptr || socket->state() != QAbstractSocket::ConnectedState) return;
  const kivo::PacketBytes bytes = kivo::EncodePacket(packet);
  socket->write(reinterpret_cast<const char*>(bytes.data()), kivo::kPacketSize);
}

// Moves whatever the socket has buffered into the framer.
void Take(QTcpSocket* socket, kivo::PacketFramer& framer) {
  const QByteArray bytes = socket->readAll();
  framer.Feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
              static_cast<std::size_t>(bytes.size()));
}

// A peer that closes its side normally is no error. Qt gives a reset, and a write to a reset
// connection, the same code as an orderly close, so neither is shown; every other error is, once
// per connection.
bool WorthReporting(QAbstractSocket::SocketError error) {
  return error != QAbstractSocket::RemoteHostClosedError;
}

QString ListenErrorText(std::uint16_t port, const QString& reason) {
#ifdef Q_OS_WIN
  // Windows lets any program listen on port 23. What stands in the way there is another
  // program on the port (a telnet service) or a port range the system keeps for itself; the
  // firewall does not refuse the listening, it asks the user once whether others may connect.
  return QStringLiteral(
             "Kivo cannot listen for network games on port %1: %2.\r"
             "Another program may be using that port, or Windows may keep it for itself "
             "(netsh interface ipv4 show excludedportrange protocol=tcp lists those ports). "
             "Close that program, or start Kivo with another port (--port N, for example "
             "--port 2323, or the KIVO_PORT variable). When Windows Defender Firewall asks "
             "whether Kivo may communicate on networks, allow it, or other players cannot "
             "connect to you.\r"
             "You can still connect to another player.")
      .arg(port)
      .arg(reason);
#else
  return QStringLiteral(
             "Kivo cannot listen for network games on port %1: %2.\r"
             "Another program may be using that port, or the system may reserve ports below 1024 "
             "for privileged programs. Start Kivo with another port (--port N, for example "
             "--port 2323, or the KIVO_PORT variable), or grant the program the right to use "
             "low ports (on Linux: setcap cap_net_bind_service=+ep on the kivo binary).\r"
             "You can still connect to another player.")
      .arg(port)
      .arg(reason);
#endif
}

}  // namespace

TKivoSocket::TKivoSocket(QObject* parent, std::uint16_t port) : QObject(parent), port_(port) {}

TKivoSocket::~TKivoSocket() {
  // No handler may run for a socket of a link that is going.
  if (client_ && client_->socket) QObject::disconnect(client_->socket, nullptr, this, nullptr);
  for (const ConnectionPtr& c : accepted_) {
    if (c->socket) QObject::disconnect(c->socket, nullptr, this, nullptr);
  }
}

void TKivoSocket::Init(QObject* owner) {
  Connected = false;
  ResizePending = false;
  Server = new QTcpServer(owner != nullptr ? owner : this);
  connect(Server, &QTcpServer::newConnection, this, &TKivoSocket::AcceptConnections);
  if (!Server->listen(QHostAddress::Any, port_)) {
    kivo::ReportError(ListenErrorText(port_, Server->errorString()));
  }
}

std::uint16_t TKivoSocket::ListeningPort() const { return Listening() ? Server->serverPort() : 0; }

QTcpSocket* TKivoSocket::ClientSocket() const { return client_ ? client_->socket : nullptr; }

bool TKivoSocket::ClientOpen() const {
  const QTcpSocket* s = ClientSocket();
  return s != nullptr && s->state() == QAbstractSocket::ConnectedState;
}

bool TKivoSocket::ParseAddress(const QString& text, std::uint16_t defaultPort, QString& host,
                               std::uint16_t& port) {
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
  return true;
}

void TKivoSocket::Connect(const QString& address) {
  CloseClient();
  QString host;
  std::uint16_t port = 0;
  if (!ParseAddress(address, port_, host, port)) {
    throw kivo::KivoError("Invalid address: " + address.toStdString());
  }
  QHostAddress target;
  if (!target.setAddress(host)) {
    const QHostInfo info = QHostInfo::fromName(host);
    const QList<QHostAddress> found = info.addresses();
    if (info.error() != QHostInfo::NoError || found.isEmpty()) {
      throw kivo::KivoError("Cannot resolve " + host.toStdString());
    }
    target = found.first();
    for (const QHostAddress& a : found) {
      if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        target = a;
        break;
      }
    }
  }
  auto* socket = new QTcpSocket(this);
  auto connection = std::make_shared<Connection>();
  connection->socket = socket;
  client_ = connection;
  const std::weak_ptr<Connection> weak = connection;
  connect(socket, &QTcpSocket::connected, this, [this, weak] {
    if (auto c = weak.lock(); c && c->socket) {
      c->socket->setSocketOption(QAbstractSocket::LowDelayOption, LowDelay ? 1 : 0);
      c->wasConnected = true;
    }
  });
  connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
    if (auto c = weak.lock(); c && c == client_) ClientRead(c);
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

void TKivoSocket::Send(const kivo::KivoDataPacket& packet) { WritePacket(ClientSocket(), packet); }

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

}  // namespace

void TKivoSocket::ClientRead(const ConnectionPtr& connection) {
  const Reading<ConnectionPtr> reading(connection);
  // Qt raises readyRead once per arrival and never inside its own handler, so this goes on
  // while whole packets are waiting, taking in bytes that came in during a nested handler too.
  // It stops as soon as the connection is closed or replaced.
  while (connection == client_ && connection->socket && Side != nullptr) {
    Take(connection->socket, connection->framer);
    const std::optional<kivo::KivoDataPacket> packet = connection->framer.Next();
    if (!packet) break;
    kivo::ClientRead(*this, *Side, *packet);
  }
}

void TKivoSocket::ClientError(const ConnectionPtr& connection, QAbstractSocket::SocketError error) {
  if (WorthReporting(error) && !connection->errorShown && connection->socket) {
    connection->errorShown = true;
    kivo::ReportError(QStringLiteral("Network error: ") + connection->socket->errorString());
  }
  if (!connection->wasConnected && connection == client_ && OnConnectFailed) OnConnectFailed();
}

void TKivoSocket::AcceptConnections() {
  while (Server->hasPendingConnections()) {
    QTcpSocket* socket = Server->nextPendingConnection();
    int idle = 0;
    for (const ConnectionPtr& c : accepted_) {
      if (c->id != MatchConnection) ++idle;
    }
    if (idle >= kMaxIdleConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, LowDelay ? 1 : 0);
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connection->id = nextConnectionId_++;
    connection->wasConnected = true;
    accepted_.push_back(connection);
    const std::weak_ptr<Connection> weak = connection;
    connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
      if (auto c = weak.lock()) ServerClientRead(c);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, weak] {
      if (auto c = weak.lock()) Forget(c.get());
    });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, weak](QAbstractSocket::SocketError error) {
              const auto c = weak.lock();
              // Only the match's connection has a player behind it worth telling.
              if (!c || !c->socket || c->id != MatchConnection || c->errorShown) return;
              if (!WorthReporting(error)) return;
              c->errorShown = true;
              kivo::ReportError(QStringLiteral("Network error: ") + c->socket->errorString());
            });
    // Bytes that came with the connection are handled like any later ones.
    if (socket->bytesAvailable() > 0) ServerClientRead(connection);
  }
}

void TKivoSocket::ServerClientRead(const ConnectionPtr& connection) {
  const Reading<ConnectionPtr> reading(connection);
  // Bytes that arrived before the peer closed are still read and handled: a client's last
  // "win" comes just before its close.
  while (connection->socket && Side != nullptr) {
    Take(connection->socket, connection->framer);
    const std::optional<kivo::KivoDataPacket> packet = connection->framer.Next();
    if (!packet) break;
    const QPointer<QTcpSocket> replyTo = connection->socket;
    const kivo::ReadOutcome outcome = kivo::ServerClientRead(
        *this, *Side, connection->id, *packet,
        [replyTo](const kivo::KivoDataPacket& r) { WritePacket(replyTo, r); });
    if (outcome == kivo::ReadOutcome::CloseConnection) {
      if (connection->socket) {
        QObject::disconnect(connection->socket, nullptr, this, nullptr);
        connection->socket->abort();
      }
      Forget(connection.get());
      break;
    }
  }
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
