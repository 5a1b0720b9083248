#include "router_upnp.h"

#include <QXmlStreamReader>
#include <algorithm>

#include "upnp_description.h"

namespace kivo {

namespace {

// When the searches go out, in milliseconds from the start: a lost datagram is made up for
// before the player notices.
constexpr int kSearchAt[] = {0, 300, 1000};
const char* const kSearchTargets[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                      "urn:schemas-upnp-org:device:InternetGatewayDevice:2"};
// Datagrams read in one turn of the event loop: a flood waits for the next turn.
constexpr int kDatagramsPerTurn = 64;

}  // namespace

UpnpSearch::UpnpSearch(const QHostAddress& group, quint16 port, std::optional<QHostAddress> gateway,
                       Found found, QObject* parent)
    : QObject(parent),
      group_(group),
      port_(port),
      gateway_(std::move(gateway)),
      found_(std::move(found)) {
  resend_.setSingleShot(true);
  connect(&resend_, &QTimer::timeout, this, &UpnpSearch::Send);
  connect(&socket_, &QUdpSocket::readyRead, this, &UpnpSearch::Read);
  // Port 0 lets the system choose a free port, to which devices send their answers. The bind comes
  // first because the TTL option needs an existing socket.
  socket_.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
  socket_.setSocketOption(QAbstractSocket::MulticastTtlOption, 2);
  Send();
}

void UpnpSearch::Cancel() {
  cancelled_ = true;
  resend_.stop();
  socket_.abort();
}

void UpnpSearch::Send() {
  if (cancelled_) return;
  for (const char* target : kSearchTargets) {
    const std::string search = SsdpSearch(target, 1);
    socket_.writeDatagram(search.data(), static_cast<qint64>(search.size()), group_, port_);
  }
  ++sent_;
  if (sent_ < static_cast<int>(std::size(kSearchAt))) {
    // The table holds times from the start, the timer needs gaps: 300 ms after the first round,
    // then 1000 - 300 = 700 ms. After the third round the timer stays idle, while answers are
    // still read.
    resend_.start(kSearchAt[sent_] - kSearchAt[sent_ - 1]);
  }
}

void UpnpSearch::Read() {
  // Read until nothing waits, without asking first: a read notification answered without a
  // read is the last one Qt gives.
  for (int i = 0; i < kDatagramsPerTurn && !cancelled_; ++i) {
    // One byte more than an answer may have: a larger datagram is cut, and refused for it.
    char buffer[kMaxSsdpAnswer + 1];
    QHostAddress from;
    const qint64 n = socket_.readDatagram(buffer, sizeof buffer, &from);
    if (n < 0) return;
    bool v4 = false;
    const quint32 sender = from.toIPv4Address(&v4);
    if (n == 0 || !v4) continue;
    // One answer a device counts; the gateway's always has its place.
    if (std::find(seen_.begin(), seen_.end(), sender) != seen_.end()) continue;
    const bool gateway = gateway_ && from.isEqual(*gateway_);
    // The gateway skips this limit but takes a place in seen_ like the others: 16 entries shut out
    // further devices, and a gateway answering after that becomes the 17th.
    if (!gateway && static_cast<int>(seen_.size()) >= kMaxDevices) continue;
    const auto answer = ReadSsdpAnswer(std::string_view(buffer, static_cast<std::size_t>(n)));
    if (!answer) continue;
    const auto url = ParseHttpUrl(answer->location);
    // A description elsewhere than at the device that answered is not taken: no device may
    // send Kivo to a third machine.
    if (!url || url->host != DottedQuad(sender)) continue;
    // Noted only once every check has passed, so a malformed answer does not cost a device its
    // chance to send a good one.
    seen_.push_back(sender);
    const Device device{QHostAddress(sender), *url};
    QMetaObject::invokeMethod(
        this,
        [this, device] {
          if (!cancelled_) found_(device);
        },
        Qt::QueuedConnection);
  }
}

HttpExchange::HttpExchange(const HttpUrl& url, std::string request, std::size_t maxBytes,
                           RouterClock::time_point deadline, Done done, QObject* parent)
    : QObject(parent), reader_(maxBytes), request_(std::move(request)), done_(std::move(done)) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, [this] {
    Result r;
    r.error = "no answer in time";
    Finish(r);
  });
  connect(&socket_, &QTcpSocket::connected, this, [this] {
    // Kept now because Finish aborts the socket, which clears its local address. It stays null
    // when the connection never came about.
    localAddress_ = socket_.localAddress();
    socket_.write(request_.data(), static_cast<qint64>(request_.size()));
  });
  connect(&socket_, &QTcpSocket::readyRead, this, &HttpExchange::Take);
  connect(&socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
    if (finished_) return;
    if (e == QAbstractSocket::RemoteHostClosedError) {
      // The device's close ends an answer that gave no length; what it sent before counts.
      Take();
      // The first Take drains the bytes still buffered; only then may the reader be told that no
      // more will come. The second Take reports what the reader settled on.
      if (!finished_) reader_.Close();
      Take();
      return;
    }
    Result r;
    r.error = socket_.errorString().toStdString();
    Finish(std::move(r));
  });
  // Started before connecting and never restarted, so one deadline covers connecting, sending and
  // reading together.
  deadline_.start(MillisecondsTo(deadline));
  socket_.connectToHost(QHostAddress(QString::fromStdString(url.host)), url.port);
}

void HttpExchange::Take() {
  while (!finished_ && reader_.Current() == HttpResponseReader::State::Reading &&
         socket_.bytesAvailable() > 0) {
    char buffer[4096];
    const qint64 n = socket_.read(buffer, sizeof buffer);
    if (n <= 0) break;
    reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  if (finished_ || reader_.Current() == HttpResponseReader::State::Reading) return;
  Result r;
  r.ok = reader_.Current() == HttpResponseReader::State::Done;
  r.status = reader_.Status();
  r.body = reader_.Body();
  r.error = reader_.Error();
  Finish(std::move(r));
}

void HttpExchange::Cancel() {
  // Set apart from finished_ because Finish may already have queued a result; the queued call
  // looks at this flag and drops it.
  cancelled_ = true;
  finished_ = true;
  deadline_.stop();
  socket_.abort();
}

void HttpExchange::Finish(Result result) {
  if (finished_) return;
  // Set before the abort, so that signals raised by closing the socket find the exchange ended and
  // the first result stands.
  finished_ = true;
  result.localAddress = localAddress_;
  deadline_.stop();
  socket_.abort();
  QMetaObject::invokeMethod(
      this,
      [this, result] {
        if (!cancelled_) done_(result);
      },
      Qt::QueuedConnection);
}

namespace {

std::string Text(const QStringView s) { return s.toString().toStdString(); }

}  // namespace

namespace {

// Every service of a description whose control URL lies on the description's own device (no
// description sends Kivo to a third machine), with that URL resolved, in document order.
std::vector<IgdService> ServicesAtDevice(std::string_view xml, const HttpUrl& location) {
  const UpnpDescription d = ReadUpnpDescription(xml);
  HttpUrl base = location;
  if (const auto b = ParseHttpUrl(d.urlBase)) base = *b;
  std::vector<IgdService> out;
  for (const UpnpServiceEntry& e : d.services) {
    const auto url = ResolveHttpUrl(base, e.controlUrl);
    if (url && url->host == location.host) out.push_back({e.serviceType, *url, 1});
  }
  return out;
}

}  // namespace

std::vector<IgdService> ReadIgdDescription(std::string_view xml, const HttpUrl& location) {
  struct Ranked {
    IgdService service;
    int kind;  // 0: WANIPConnection, 1: WANPPPConnection
  };
  std::vector<Ranked> found;
  for (IgdService& s : ServicesAtDevice(xml, location)) {
    const auto wan = ReadWanConnectionType(s.serviceType);
    if (!wan) continue;
    s.version = wan->version;
    found.push_back({std::move(s), wan->ppp ? 1 : 0});
  }
  std::stable_sort(found.begin(), found.end(), [](const Ranked& a, const Ranked& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.service.version > b.service.version;
  });
  std::vector<IgdService> out;
  out.reserve(found.size());
  for (Ranked& r : found) out.push_back(std::move(r.service));
  return out;
}

std::optional<IgdService> ReadIgdFirewall(std::string_view xml, const HttpUrl& location) {
  for (IgdService& s : ServicesAtDevice(xml, location)) {
    if (s.serviceType.starts_with("urn:schemas-upnp-org:service:WANIPv6FirewallControl:")) {
      return std::move(s);
    }
  }
  return std::nullopt;
}

SoapAnswer ReadSoapAnswer(const std::string& xml) {
  SoapAnswer a;
  QXmlStreamReader r(QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size())));
  std::string pending;  // the element whose text is being read
  QString text;
  bool leaf = false;
  while (!r.atEnd() && a.values.size() < 32) {
    r.readNext();
    if (r.isStartElement()) {
      pending = Text(r.name());
      if (pending == "Fault") a.fault = true;
      if (pending.ends_with("Response")) a.response = true;
      text.clear();
      leaf = true;
    } else if (r.isCharacters()) {
      if (leaf && text.size() < 1024) text += r.text().left(1024);
    } else if (r.isEndElement()) {
      if (leaf && Text(r.name()) == pending) {
        const std::string value = text.trimmed().toStdString();
        if (pending == "errorCode") {
          a.errorCode = std::clamp(text.trimmed().toInt(), 0, 9999);
        } else if (pending == "errorDescription") {
          a.errorDescription = value;
        } else {
          a.values.emplace(pending, value);
        }
      }
      leaf = false;
    }
  }
  return a;
}

}  // namespace kivo
