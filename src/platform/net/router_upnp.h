// The UPnP half of asking the router, without blocking and with a bound on everything a device
// of the home network can make Kivo read or wait for:
//  - UpnpSearch: SSDP searches for an Internet Gateway Device (versions 1 and 2), sent a few
//    times in case a datagram is lost; the first answer of each device whose description lies
//    at the address that answered is reported, for at most kMaxDevices devices besides the
//    gateway, whose answer is never crowded out however many datagrams others send.
//  - HttpExchange: one HTTP request (a description, a SOAP action) and its answer, read up to a
//    byte limit and a deadline.
//  - ReadIgdDescription, ReadSoapAnswer: what counts in those answers.
// All on the thread that creates them, through its event loop.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "router_wire.h"

namespace kivo {

class UpnpSearch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxDevices = 16;
  struct Device {
    QHostAddress address;  // the device that answered
    HttpUrl location;      // its description, at that same address
  };
  using Found = std::function<void(const Device&)>;

  // Searches at once by sending to `group`:`port` (the SSDP group, or a test's own address).
  UpnpSearch(const QHostAddress& group, quint16 port, std::optional<QHostAddress> gateway,
             Found found, QObject* parent);
  void Cancel();

 private:
  void Send();
  void Read();

  QUdpSocket socket_;
  QTimer resend_;
  QHostAddress group_;
  quint16 port_;
  int sent_ = 0;
  bool cancelled_ = false;
  std::optional<QHostAddress> gateway_;
  std::vector<quint32> seen_;  // devices already reported
  Found found_;
};

class HttpExchange : public QObject {
  Q_OBJECT
 public:
  struct Result {
    bool ok = false;  // a whole answer came, of any status
    int status = 0;
    std::string body;
    std::string error;          // when !ok: what went wrong, in words for a log
    QHostAddress localAddress;  // this machine's address toward the device
  };
  using Done = std::function<void(const Result&)>;

  HttpExchange(const HttpUrl& url, std::string request, std::size_t maxBytes,
               RouterClock::time_point deadline, Done done, QObject* parent);
  void Cancel();

 private:
  void Take();  // reads what has come, and finishes once the answer is whole or refused
  void Finish(Result result);

  QTcpSocket socket_;
  QTimer deadline_;
  HttpResponseReader reader_;
  std::string request_;
  QHostAddress localAddress_;
  bool finished_ = false;
  bool cancelled_ = false;
  Done done_;
};

struct IgdService {
  std::string serviceType;  // urn:schemas-upnp-org:service:WANIPConnection:2, ...
  HttpUrl control;
  int version = 1;  // the service type's version: 2 offers AddAnyPortMapping
};
// The WAN connection services of a device description, any version of WANIPConnection and
// WANPPPConnection, whose control URL lies on the description's own device: WANIPConnection
// before WANPPPConnection, the higher version first, else in document order. The text is read
// as far as it is well formed (upnp_description.h); empty when it names none.
std::vector<IgdService> ReadIgdDescription(std::string_view xml, const HttpUrl& location);
// The description's IPv6 firewall service (WANIPv6FirewallControl, any version) on the
// description's own device, which opens pinholes; nullopt without one.
std::optional<IgdService> ReadIgdFirewall(std::string_view xml, const HttpUrl& location);

struct SoapAnswer {
  std::map<std::string, std::string> values;  // the action's out arguments by name
  int errorCode = 0;                          // a UPnP fault's code, 0 without one
  std::string errorDescription;
  bool fault = false;     // a <Fault> came, with or without a code
  bool response = false;  // an element named ...Response came: the action's answer
  // The action was done: an answer without a fault, of a 2xx status or carrying the action's
  // response (a router may answer with another status). A fault is one whatever the status.
  bool Succeeded(int status) const {
    return !fault && errorCode == 0 && ((status >= 200 && status < 300) || response);
  }
};
SoapAnswer ReadSoapAnswer(const std::string& xml);

}  // namespace kivo
