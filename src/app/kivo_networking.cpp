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
  return QStringLiteral(
             "Kivo cannot listen for network games on port %1: %2.\r"
             "Another program may be using that port, or the system may reserve ports below 1024 "
             "for privileged programs. Start Kivo with another port (--port N, for example "
             "--port 2323, or the KIVO_PORT variable), or grant the program the right to use "
             "low ports (on Linux: setcap cap_net_bind_service=+ep on the kivo binary).\r"
             "You can still connect to another player.")
      .arg(port)
      .arg(reason);
}

}  // namespace

TKivoSocket::TKivoSocket(QObject* parent, std::uint16_t port) : QObject(parent), port_(port) {}

TKivoSocket::~TKivoSocket() {
  // No handler may run for a socket of a link that is going.
  if (Client) QObject::disconnect(Client, nullptr, this, nullptr);
  for (const auto& a : accepted_) {
    if (a->socket) QObject::disconnect(a->socket, nullptr, this, nullptr);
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

std::uint16_t TKivoSocket::ListeningPort() const {
  return Listening() ? Server->serverPort() : 0;
}

bool TKivoSocket::ClientOpen() const {
  return Client && Client->state() == QAbstractSocket::ConnectedState;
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
  static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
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
  Client = socket;
  clientFramer_ = {};
  clientErrorShown_ = false;
  clientWasConnected_ = false;
  connect(socket, &QTcpSocket::connected, this, [this, socket] {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (socket == Client) clientWasConnected_ = true;
  });
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
    if (socket == Client) ClientRead();
  });
  connect(socket, &QTcpSocket::errorOccurred, this,
          [this, socket](QAbstractSocket::SocketError error) {
            if (socket == Client) ClientError(error);
          });
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  socket->connectToHost(target, port);
}

void TKivoSocket::CloseClient() {
  QTcpSocket* old = Client;
  Client = nullptr;
  if (old == nullptr) return;
  QObject::disconnect(old, nullptr, this, nullptr);
  // A graceful close: what was written (a client's last "win") still goes out first.
  if (old->state() == QAbstractSocket::ConnectedState) {
    connect(old, &QAbstractSocket::disconnected, old, &QObject::deleteLater);
    old->disconnectFromHost();
  } else {
    old->abort();
    old->deleteLater();
  }
}

void TKivoSocket::Disconnect() {
  KivoLink::Disconnect();
  CloseClient();
}

void TKivoSocket::Send(const kivo::KivoDataPacket& packet) { WritePacket(Client, packet); }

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

void TKivoSocket::ClientRead() {
  const QPointer<QTcpSocket> socket = Client;
  // Qt raises readyRead once per arrival and never inside its own handler, so this goes on
  // while whole packets are waiting, taking in bytes that came in during a nested handler too.
  // It stops as soon as the connection is closed or replaced.
  while (socket && socket == Client && Side != nullptr) {
    Take(socket, clientFramer_);
    const std::optional<kivo::KivoDataPacket> packet = clientFramer_.Next();
    if (!packet) break;
    kivo::ClientRead(*this, *Side, *packet);
  }
}

void TKivoSocket::ClientError(QAbstractSocket::SocketError error) {
  const QString text = Client ? Client->errorString() : QString();
  const bool failedToConnect = !clientWasConnected_;
  if (WorthReporting(error) && !clientErrorShown_) {
    clientErrorShown_ = true;
    kivo::ReportError(QStringLiteral("Network error: ") + text);
  }
  if (failedToConnect && OnConnectFailed) OnConnectFailed();
}

void TKivoSocket::AcceptConnections() {
  while (Server->hasPendingConnections()) {
    QTcpSocket* socket = Server->nextPendingConnection();
    int idle = 0;
    for (const auto& a : accepted_) {
      if (a->id != MatchConnection) ++idle;
    }
    if (idle >= kMaxIdleConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto connection = std::make_shared<Accepted>();
    connection->socket = socket;
    connection->id = nextConnectionId_++;
    accepted_.push_back(connection);
    const Accepted* key = connection.get();
    const std::weak_ptr<Accepted> weak = connection;
    connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
      if (auto c = weak.lock()) ServerClientRead(c);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, key] { Forget(key); });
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

void TKivoSocket::ServerClientRead(const std::shared_ptr<Accepted>& connection) {
  // The shared pointer keeps this connection's framer alive even if a nested handler forgets
  // the connection; the QPointer tells when its socket has gone.
  while (connection->socket && Side != nullptr) {
    QTcpSocket* socket = connection->socket;
    Take(socket, connection->framer);
    const std::optional<kivo::KivoDataPacket> packet = connection->framer.Next();
    if (!packet) break;
    const QPointer<QTcpSocket> replyTo = socket;
    const kivo::ReadOutcome outcome =
        kivo::ServerClientRead(*this, *Side, connection->id, *packet,
                               [replyTo](const kivo::KivoDataPacket& r) { WritePacket(replyTo, r); });
    if (outcome == kivo::ReadOutcome::CloseConnection) {
      if (connection->socket) {
        QTcpSocket* s = connection->socket;
        QObject::disconnect(s, nullptr, this, nullptr);
        s->abort();
        s->deleteLater();
      }
      Forget(connection.get());
      break;
    }
  }
}

void TKivoSocket::Forget(const Accepted* connection) {
  for (auto it = accepted_.begin(); it != accepted_.end(); ++it) {
    if (it->get() != connection) continue;
    if ((*it)->socket) (*it)->socket->deleteLater();
    accepted_.erase(it);
    return;
  }
}
