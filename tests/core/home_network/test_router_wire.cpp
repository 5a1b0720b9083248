// What routers and the devices of a home network send, read strictly: NAT-PMP datagrams, SSDP
// answers, URLs, HTTP answers; and device
// descriptions, read as far as they are well formed.
#include <QtTest>

#include "router_wire.h"
#include "upnp_description.h"

using namespace kivo;

namespace {

// Takes ints so that values such as 128 or 0xff can be listed without a narrowing error, and keeps
// zero bytes, which a string literal without a length would lose.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (const int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// "type=url@device;..." for the services read from a description.
QString Services(const std::vector<UpnpServiceEntry>& services) {
  // The number after @ tells which device a service belongs to. An empty list gives an empty
  // string, which is how the rows say that nothing was read.
  QStringList out;
  for (const UpnpServiceEntry& e : services) {
    out << QString::fromStdString(e.serviceType + "=" + e.controlUrl + "@") +
               QString::number(e.device);
  }
  return out.join(';');
}

// The services a .values file names: "servicetype = ..." each followed by "controlurl = ...".
std::vector<std::pair<std::string, std::string>> ValuesServices(const QString& path) {
  QFile f(path);
  // A file that does not open gives an empty list; realRouterDescriptions guards against that by
  // asking for at least two entries.
  if (!f.open(QIODevice::ReadOnly)) return {};
  std::vector<std::pair<std::string, std::string>> out;
  // Kept across lines, since a controlurl line goes with the last servicetype seen before it.
  std::string type;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    // The first equals sign splits the line, so a URL with its own '=' in a query stays whole.
    // Lines without one are skipped, and other keys have no effect.
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    const QByteArray key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
    if (key == "servicetype") type = value.toStdString();
    if (key == "controlurl") out.emplace_back(type, value.toStdString());
  }
  return out;
}

}  // namespace

class TestRouterWire : public QObject {
  Q_OBJECT
 private slots:
  void natPmpRequests() {
    QCOMPARE(NatPmpAddressRequest(), Bytes({0, 0}));
    // After version 0 and opcode 2 come two reserved bytes, the inside port, the outside port and
    // the lifetime, each high byte first: 3600 = 0x0e10.
    QCOMPARE(NatPmpMapRequest(23, 24, 3600), Bytes({0, 2, 0, 0, 0, 23, 0, 24, 0, 0, 0x0e, 0x10}));
    // The largest port fills both of its bytes, and a zero outside port and lifetime are sent as
    // they are.
    QCOMPARE(NatPmpMapRequest(65535, 0, 0), Bytes({0, 2, 0, 0, 0xff, 0xff, 0, 0, 0, 0, 0, 0}));
  }

  void natPmpAnswers_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("opcode");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("outsidePort");
    QTest::addColumn<uint>("lifetime");
    const auto d = [](std::initializer_list<int> b) {
      const std::string s = Bytes(b);
      return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
    };
    // 128 marks an answer to opcode 0. Result and epoch follow, and the address is the last four
    // bytes.
    QTest::newRow("address") << d({0, 128, 0, 0, 0, 0, 1, 0, 100, 63, 0, 7}) << true << 0 << 0
                             << "100.63.0.7" << 0 << 0u;
    // 130 is 128 + 2, so the opcode read is 2. A mapping answer carries no address, and that field
    // stays at 0.0.0.0.
    QTest::newRow("mapping") << d({0, 130, 0, 0, 0, 0, 1, 0, 0, 23, 0, 24, 0, 0, 0x0e, 0x10})
                             << true << 2 << 0 << "0.0.0.0" << 24 << 3600u;
    // A refusal may end after its 8 bytes of header; the port and lifetime it lacks read as zero.
    QTest::newRow("refusal, short")
        << d({0, 130, 0, 2, 0, 0, 0, 9}) << true << 2 << 2 << "0.0.0.0" << 0 << 0u;
    QTest::newRow("version 1") << d({1, 128, 0, 0, 0, 0, 1, 0, 1, 2, 3, 4}) << false << 0 << 0 << ""
                               << 0 << 0u;
    QTest::newRow("a request, not an answer")
        << d({0, 2, 0, 0, 0, 23, 0, 24, 0, 0, 0, 1}) << false << 0 << 0 << "" << 0 << 0u;
    QTest::newRow("UDP mapping") << d({0, 129, 0, 0, 0, 0, 1, 0, 0, 23, 0, 24, 0, 0, 0, 1}) << false
                                 << 0 << 0 << "" << 0 << 0u;
    QTest::newRow("address answer too long")
        << d({0, 128, 0, 0, 0, 0, 1, 0, 1, 2, 3, 4, 5}) << false << 0 << 0 << "" << 0 << 0u;
    // 12 bytes is the right length for an address answer, but a mapping answer takes 16, so the
    // length must be judged by opcode.
    QTest::newRow("mapping answer cut")
        << d({0, 130, 0, 0, 0, 0, 1, 0, 0, 23, 0, 24}) << false << 0 << 0 << "" << 0 << 0u;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << "" << 0 << 0u;
  }
  void natPmpAnswers() {
    QFETCH(QByteArray, datagram);
    QFETCH(bool, valid);
    const auto a = ReadNatPmpAnswer(
        std::string_view(datagram.constData(), static_cast<std::size_t>(datagram.size())));
    QCOMPARE(a.has_value(), valid);
    // A refused datagram has no fields to look at, and reading through the empty optional would be
    // undefined.
    if (!valid) return;
    QFETCH(int, opcode);
    QFETCH(int, result);
    QFETCH(QString, address);
    QFETCH(int, outsidePort);
    QFETCH(uint, lifetime);
    // The braces compile only while the field's type fits an int without narrowing.
    QCOMPARE(int{a->opcode}, opcode);
    QCOMPARE(int{a->result}, result);
    QCOMPARE(QString::fromStdString(DottedQuad(a->address)), address);
    QCOMPARE(int{a->outsidePort}, outsidePort);
    QCOMPARE(a->lifetime, lifetime);
  }

  void ssdpAnswers_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("location");  // empty: refused
    QTest::newRow("miniupnpd") << QByteArray(
                                      "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\n"
                                      "ST: urn:schemas-upnp-org:device:"
                                      "InternetGatewayDevice:1\r\nLOCATION: "
                                      "http://198.51.100.1:5000/rootDesc.xml\r\n\r\n")
                               << "http://198.51.100.1:5000/rootDesc.xml";
    // Header names match in either case, a bare newline ends a line, and the blanks around the
    // value are dropped.
    QTest::newRow("lower case, bare newlines")
        << QByteArray("HTTP/1.1 200 OK\nlocation:  http://10.0.0.1/d.xml \n\n")
        << "http://10.0.0.1/d.xml";
    QTest::newRow("no location") << QByteArray("HTTP/1.1 200 OK\r\nST: x\r\n\r\n") << "";
    QTest::newRow("a search, not an answer")
        << QByteArray("M-SEARCH * HTTP/1.1\r\nLOCATION: http://10.0.0.1/\r\n\r\n") << "";
    QTest::newRow("not 200") << QByteArray("HTTP/1.1 404 No\r\nLOCATION: http://10.0.0.1/\r\n\r\n")
                             << "";
    const QByteArray head = "HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.1/\r\nX: ";
    // Fills the X header so that the whole datagram, with its closing four bytes, is exactly size
    // long. The location in front stays good, so size alone decides the rows below.
    const auto padded = [&](qsizetype size) {
      return head + QByteArray(size - head.size() - 4, 'a') + "\r\n\r\n";
    };
    const auto bound = static_cast<qsizetype>(kMaxSsdpAnswer);
    QTest::newRow("at the bound") << padded(bound) << "http://10.0.0.1/";
    QTest::newRow("a byte past the bound") << padded(bound + 1) << "";
    QTest::newRow("too large") << padded(3000) << "";
  }
  void ssdpAnswers() {
    QFETCH(QByteArray, datagram);
    QFETCH(QString, location);
    const auto a = ReadSsdpAnswer(
        std::string_view(datagram.constData(), static_cast<std::size_t>(datagram.size())));
    // An empty location column stands for a refusal, so one column carries both the verdict and
    // the value.
    QCOMPARE(a.has_value(), !location.isEmpty());
    if (a) QCOMPARE(QString::fromStdString(a->location), location);
  }

  // Only plain http:// to a dotted IPv4 address; references resolve against the description.
  void urls_data() {
    QTest::addColumn<QString>("base");  // empty: parse `reference` alone
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("result");  // host:port path, or empty when refused
    QTest::newRow("plain") << ""
                           << "http://198.51.100.1:5000/rootDesc.xml"
                           << "198.51.100.1:5000 /rootDesc.xml";
    // The scheme matches in either case; a missing port becomes 80 and a missing path becomes a
    // slash.
    QTest::newRow("no port, no path") << ""
                                      << "HTTP://10.0.0.1"
                                      << "10.0.0.1:80 /";
    QTest::newRow("https") << ""
                           << "https://10.0.0.1/"
                           << "";
    QTest::newRow("a name") << ""
                            << "http://router.local/d.xml"
                            << "";
    QTest::newRow("port 0") << ""
                            << "http://10.0.0.1:0/"
                            << "";
    // One more than 16 bits hold; narrowed without a check it would turn into port 0.
    QTest::newRow("port too large") << ""
                                    << "http://10.0.0.1:65536/"
                                    << "";
    QTest::newRow("space in path") << ""
                                   << "http://10.0.0.1/a b"
                                   << "";
    QTest::newRow("address part too large") << ""
                                            << "http://10.0.0.256/"
                                            << "";
    QTest::newRow("absolute path") << "http://10.0.0.1:5000/dir/desc.xml"
                                   << "/ctl/IPConn"
                                   << "10.0.0.1:5000 /ctl/IPConn";
    // The reference replaces what follows the last slash of the base path: /dir/desc.xml with ctl
    // gives /dir/ctl.
    QTest::newRow("relative path") << "http://10.0.0.1:5000/dir/desc.xml"
                                   << "ctl"
                                   << "10.0.0.1:5000 /dir/ctl";
    // A full URL replaces the base altogether, host and port included.
    QTest::newRow("absolute URL") << "http://10.0.0.1:5000/desc.xml"
                                  << "http://10.0.0.9:80/c"
                                  << "10.0.0.9:80 /c";
    // An empty reference is refused and does not resolve to the description's own URL.
    QTest::newRow("empty") << "http://10.0.0.1:5000/desc.xml"
                           << ""
                           << "";
  }
  void urls() {
    QFETCH(QString, base);
    QFETCH(QString, reference);
    QFETCH(QString, result);
    std::optional<HttpUrl> url;
    if (base.isEmpty()) {
      url = ParseHttpUrl(reference.toStdString());
    } else {
      const auto b = ParseHttpUrl(base.toStdString());
      // A base that does not parse fails the row here; otherwise it could pass for a refused
      // reference.
      QVERIFY(b);
      url = ResolveHttpUrl(*b, reference.toStdString());
    }
    QCOMPARE(url.has_value(), !result.isEmpty());
    if (url) {
      QCOMPARE(QStringLiteral("%1:%2 %3")
                   .arg(QString::fromStdString(url->host))
                   .arg(url->port)
                   .arg(QString::fromStdString(url->path)),
               result);
    }
  }

  // An answer read as it comes, in any cuts, and never past its bound.
  void httpAnswers_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<int>("state");  // HttpResponseReader::State
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    using S = HttpResponseReader::State;
    QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello")
                            << false << int(S::Done) << 200 << QByteArray("hello");
    // The body ends at the stated length. The bytes after it neither join the body nor spoil the
    // finished state.
    QTest::newRow("length, more after")
        << QByteArray("HTTP/1.0 500 Err\r\nContent-Length: 2\r\n\r\nhello") << false << int(S::Done)
        << 500 << QByteArray("he");
    // The chunk sizes are 5 and 3; what follows the semicolon is an extension and is passed over.
    // The zero chunk and the empty line finish the answer without a close.
    QTest::newRow("chunked")
        << QByteArray(
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"
               "3;x=y\r\n, w\r\n0\r\n\r\n")
        << false << int(S::Done) << 200 << QByteArray("hello, w");
    // With neither a length nor chunks, the close is what marks the end of the body.
    QTest::newRow("to the close") << QByteArray("HTTP/1.1 200 OK\r\n\r\nuntil close") << true
                                  << int(S::Done) << 200 << QByteArray("until close");
    // The same close is a failure here, because 50 bytes were promised and 5 came.
    QTest::newRow("cut short by a close")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort") << true
        << int(S::Failed) << 200 << QByteArray();
    // The status line has arrived whole, yet the status still reads 0 while the headers are
    // incomplete.
    QTest::newRow("still coming") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << false
                                  << int(S::Reading) << 0 << QByteArray();
    QTest::newRow("no HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << int(S::Failed)
                             << 0 << QByteArray();
    QTest::newRow("two lengths") << QByteArray(
                                        "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n"
                                        "Content-Length: 2\r\n\r\nab")
                                 << false << int(S::Failed) << 200 << QByteArray();
    QTest::newRow("bad chunk size")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << false
        << int(S::Failed) << 200 << QByteArray();
    // The body alone would fit the reader's 128 bytes. With 40 bytes of headers the answer comes
    // to 140, so the bound has to cover both.
    QTest::newRow("over the bound")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n") + QByteArray(100, 'x')
        << false << int(S::Failed) << 200 << QByteArray();
  }
  void httpAnswers() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, closeAfter);
    QFETCH(int, state);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // Whole, then a byte at a time: the cuts never change the result.
    for (const qsizetype step : {bytes.size(), qsizetype{1}}) {
      HttpResponseReader reader(128);
      for (qsizetype at = 0; at < bytes.size(); at += step) {
        const QByteArray part = bytes.mid(at, step);
        // Feeding goes on after the reader is done or has failed, so those states must hold
        // against further bytes.
        reader.Feed(std::string_view(part.constData(), static_cast<std::size_t>(part.size())));
      }
      if (closeAfter) reader.Close();
      QCOMPARE(int(reader.Current()), state);
      // The status column is not compared for failed rows, nor the body for unfinished ones; the
      // values there are fillers.
      if (state != int(HttpResponseReader::State::Failed)) QCOMPARE(reader.Status(), status);
      if (state == int(HttpResponseReader::State::Done)) {
        QCOMPARE(QByteArray::fromStdString(reader.Body()), body);
      }
    }
  }

  // An endless trickle ends at the bound, whatever its cuts.
  void httpAnswerBoundedWhileTrickling() {
    HttpResponseReader reader(4096);
    reader.Feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    int fed = 0;
    // The count stops the loop even if the reader kept on reading forever.
    while (reader.Current() == HttpResponseReader::State::Reading && fed < 100000) {
      reader.Feed("1\r\nx\r\n");
      ++fed;
    }
    QCOMPARE(reader.Current(), HttpResponseReader::State::Failed);
    // Each chunk costs 6 bytes for 1 byte of body. Counting the body alone would let 4096 chunks
    // through, about 24 KB; this allows at most 682, so the framing must count as well.
    QVERIFY(fed * 6 <= 4096);
  }

  // The SOAP request names its action twice, as devices check, and escapes what it carries.
  void soapRequest() {
    const auto url = ParseHttpUrl("http://10.0.0.1:5000/ctl/IPConn");
    QVERIFY(url);
    const std::string r = SoapRequest(*url, "urn:schemas-upnp-org:service:WANIPConnection:1",
                                      "AddPortMapping", {{"NewPortMappingDescription", "<&>"}});
    const QByteArray text = QByteArray::fromStdString(r);
    QVERIFY(text.startsWith("POST /ctl/IPConn HTTP/1.1\r\nHost: 10.0.0.1:5000\r\n"));
    QVERIFY(text.contains(
        "SOAPAction: \"urn:schemas-upnp-org:service:WANIPConnection:1#AddPortMapping\"\r\n"));
    QVERIFY(text.contains("<NewPortMappingDescription>&lt;&amp;&gt;</NewPortMappingDescription>"));
    // The body starts after the empty line, four bytes past its start. The header must state
    // exactly what is left from there, counted after escaping, since the entities are longer than
    // the characters they replace.
    const qsizetype bodyAt = text.indexOf("\r\n\r\n") + 4;
    QVERIFY(text.contains("Content-Length: " + QByteArray::number(text.size() - bodyAt) + "\r\n"));
  }

  void upnpDescriptions_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("services");
    // Two services in nested devices, numbered 0 and 1 in the order the devices open. The second
    // gives its URL before its type and has blanks around it, so the rows also check that field
    // order is free and that text is trimmed.
    const QByteArray two =
        "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
        "<device><serviceList><service><serviceType>urn:a:1</serviceType>"
        "<controlURL>/a</controlURL></service></serviceList><deviceList><device><serviceList>"
        "<service><controlURL> /b\n</controlURL><serviceType>urn:b:1</serviceType></service>"
        "</serviceList></device></deviceList></device></root>";
    const QString both = "urn:a:1=/a@0;urn:b:1=/b@1";
    QTest::newRow("well formed") << two << both;
    QTest::newRow("junk after the root") << two + "<<junk & </root>" << both;
    // The length is needed because the literal starts with a NUL.
    QTest::newRow("NUL after the root") << two + QByteArray("\0<x>", 4) << both;
    // The NUL falls into the second control URL. The first service was already complete and is
    // kept; the one being read is dropped.
    QTest::newRow("NUL inside the second service")
        << two.left(two.indexOf("/b")) + QByteArray("\0", 1) + two.mid(two.indexOf("/b"))
        << "urn:a:1=/a@0";
    // The cut comes before the second service has its end tag, so it is left out and not reported
    // with half its fields.
    QTest::newRow("cut in the second service") << two.left(two.indexOf("urn:b")) << "urn:a:1=/a@0";
    // End tags must match in case too: reading stops at the wrong one, and the second service is
    // lost. The copy is there because replace changes the array it is called on.
    QTest::newRow("mismatched end tag after the first")
        << QByteArray(two).replace("</serviceList><deviceList>", "</servicelist></x><deviceList>")
        << "urn:a:1=/a@0";
    // The type decodes to urn:&AB, with the unknown &bogus; left as written. The service inside
    // the comment is not counted, the r: prefix is ignored, controlUrl passes for controlURL, and
    // CDATA is taken literally. The empty service element still makes an entry, "=@0".
    QTest::newRow("stray ampersand, entities, prefixes, CDATA, comments")
        << QByteArray(
               "<!DOCTYPE root [<!ENTITY x \">\">]><r:root><!-- <service> -->"
               "<device><friendlyName>AT&T & co</friendlyName><r:service>"
               "<r:serviceType>urn:&amp;&#x41;&#66;&bogus;</r:serviceType>"
               "<controlUrl><![CDATA[/c?<x>]]></controlUrl></r:service>"
               "<service/></device></r:root>")
        << "urn:&AB&bogus;=/c?<x>@0;=@0";
    QTest::newRow("no description") << QByteArray("HTTP/1.1 200 OK") << "";
    QTest::newRow("a tag inside a tag") << QByteArray("<root><service <x>></root>") << "";
    // Only the <service> of a <serviceList> counts, however deep it lies; elements of its
    // own elements do not (a serviceType inside a child element is no service's type).
    QTest::newRow("fields of a child element")
        << QByteArray(
               "<root><service><x><serviceType>urn:no</serviceType></x>"
               "<serviceType>urn:yes</serviceType></service></root>")
        << "urn:yes=@0";
  }

  void upnpDescriptions() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, services);
    // The size is passed so that the rows with a NUL reach the reader whole.
    QCOMPARE(Services(ReadUpnpServices(std::string_view(xml.constData(), size_t(xml.size())))),
             services);
  }

  void upnpDescriptionBounds() {
    std::string many = "<root>";
    for (int i = 0; i < 1000; ++i) many += "<service><serviceType>t</serviceType></service>";
    // Services past the limit are dropped, and those before it are still returned.
    QCOMPARE(ReadUpnpServices(many).size(), kMaxUpnpServices);

    std::string deep;
    for (std::size_t i = 0; i < kMaxUpnpDepth + 8; ++i) deep += "<device>";
    // The service lies deeper than the limit, so nothing is reported, although the service itself
    // is well formed.
    QVERIFY(ReadUpnpServices(deep + "<service></service>").empty());
    std::string shallow;
    // Opens two devices fewer than the limit, which leaves room for the service element. The
    // devices are never closed, and the service counts all the same.
    for (std::size_t i = 0; i + 2 < kMaxUpnpDepth; ++i) shallow += "<device>";
    QCOMPARE(ReadUpnpServices(shallow + "<service></service>").size(), std::size_t{1});

    const std::string longText(100000, 'x');
    const auto cut = ReadUpnpServices("<root><service><serviceType>" + longText +
                                      "</serviceType></service></root>");
    QVERIFY(cut.empty());  // the service ends past the bytes looked at
    // This time the service ends within the bytes looked at, so it is kept and only its text is
    // cut to kMaxUpnpText.
    const auto text = ReadUpnpServices("<root><service><serviceType>" + longText.substr(0, 5000) +
                                       "&amp;</serviceType></service></root>");
    QCOMPARE(text.size(), std::size_t{1});
    QCOMPARE(text[0].serviceType.size(), kMaxUpnpText);
  }

  // Two routers' own descriptions: every service another client extracts from them is read,
  // with its control URL as written, and the Linksys's URLBase.
  void realRouterDescriptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("urlBase");
    QTest::newRow("Linksys WAG200G") << "linksys_WAG200G_desc"
                                     << "http://192.168.1.1:49152";
    QTest::newRow("Orange Livebox") << "new_LiveBox_desc"
                                    << "";
  }

  void realRouterDescriptions() {
    QFETCH(QString, name);
    QFETCH(QString, urlBase);
    QFile xml(QFINDTESTDATA("data/" + name + ".xml"));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    const auto expected = ValuesServices(QFINDTESTDATA("data/" + name + ".values"));
    // With an empty list the loop below would check nothing and the test would pass.
    QVERIFY(expected.size() >= 2);
    const QByteArray text = xml.readAll();
    const UpnpDescription d = ReadUpnpDescription(text.toStdString());
    QCOMPARE(QString::fromStdString(d.urlBase), urlBase);
    for (const auto& [type, control] : expected) {
      // The check runs one way: each expected pair must be among the services read, in any order,
      // and further services do no harm.
      const bool found = std::any_of(d.services.begin(), d.services.end(), [&](const auto& e) {
        return e.serviceType == type && e.controlUrl == control;
      });
      QVERIFY2(found, (type + " at " + control).c_str());
    }
  }
};

QTEST_APPLESS_MAIN(TestRouterWire)
#include "test_router_wire.moc"
