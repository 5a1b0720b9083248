// Finding hosts: the query and the answer read strictly, the host's answer budget, the bounded
// list of hosts heard, and the last addresses.
#include <QtTest>

#include "discovery.h"

using namespace kivo;
using Clock = std::chrono::steady_clock;

namespace {

// The explicit length keeps zero bytes inside a datagram: a query ends in 56 of them, and a
// conversion that stopped at the first zero would drop them all.
QByteArray Q(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

// Lays an answer out byte by byte without the code under test, so a mistake shared by
// DiscoveryAnswerBytes and ReadDiscoveryAnswer still shows. The header is 13 bytes: tag, nonce,
// port low byte first (2323 is 0x0913, sent as 13 09), flags, a reserved zero and the name's
// length. The nonce is fixed at 0x04030201. The length is a single byte, so names here must stay
// below 256 bytes.
std::string Answer(std::uint16_t port, const std::string& name, std::uint8_t flags = 0) {
  std::string a = "KVA1";
  a += std::string("\x01\x02\x03\x04", 4);
  a.push_back(static_cast<char>(port & 0xFF));
  a.push_back(static_cast<char>(port >> 8));
  a.push_back(static_cast<char>(flags));
  a.push_back('\0');
  a.push_back(static_cast<char>(name.size()));
  return a + name;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data runs before its namesake and
// fills a table, and the namesake then runs once per row, fetching columns by name and type. Times
// are passed in as arguments, so nothing here has to sleep.
class TestDiscovery : public QObject {
  Q_OBJECT
 private slots:
  void queryBytes() {
    // Four different bytes in the nonce make a swapped byte order visible.
    const std::string q = DiscoveryQuery(0x04030201);
    QCOMPARE(q.size(), kQueryBytes);
    QCOMPARE(Q(q.substr(0, 8)), QByteArray("KVQ1\x01\x02\x03\x04", 8));
    QCOMPARE(Q(q.substr(8)), QByteArray(56, '\0'));
    QCOMPARE(ReadDiscoveryQuery(q), std::optional<std::uint32_t>(0x04030201));
  }

  void queriesRead_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("valid");
    const QByteArray good = Q(DiscoveryQuery(7));
    QTest::newRow("query") << good << true;
    QTest::newRow("one byte short") << good.left(63) << false;
    QTest::newRow("one byte long") << good + '\0' << false;
    QTest::newRow("empty") << QByteArray() << false;
    QByteArray padded = good;
    // Byte 63 is the last one of the padding, so a reader that stops checking early fails this
    // row.
    padded[63] = 1;
    QTest::newRow("padding not zero") << padded << false;
    QByteArray other = good;
    other[3] = '2';
    QTest::newRow("another version") << other << false;
    QTest::newRow("an answer") << Q(Answer(23, "x")) << false;
    // 65507 bytes is the largest UDP payload over IPv4.
    QTest::newRow("huge") << QByteArray(65507, 'K') << false;
  }
  void queriesRead() {
    QFETCH(QByteArray, datagram);
    QFETCH(bool, valid);
    QCOMPARE(ReadDiscoveryQuery(S(datagram)).has_value(), valid);
  }

  void answerBytes() {
    DiscoveryAnswer a{0x04030201, 2323, true, "den"};
    // The flag value 1 is how busy travels.
    QCOMPARE(Q(DiscoveryAnswerBytes(a)), Q(Answer(2323, "den", 1)));
    const auto back = ReadDiscoveryAnswer(DiscoveryAnswerBytes(a));
    QVERIFY(back);
    QCOMPARE(back->nonce, 0x04030201u);
    QCOMPARE(back->port, 2323);
    QVERIFY(back->busy);
    QCOMPARE(Q(back->name), QByteArray("den"));
    // Never larger than the query it answers, whatever name the host has.
    a.name = std::string(500, 'w');
    QVERIFY(DiscoveryAnswerBytes(a).size() <= kQueryBytes);
    // The reader refuses names over 48 bytes, so the writer must have shortened the 500 to fit: 13
    // + 48 = 61 bytes, within the 64 of a query.
    QVERIFY(ReadDiscoveryAnswer(DiscoveryAnswerBytes(a)));
  }

  void answersRead_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << Q(Answer(23, "kitchen")) << true << "kitchen";
    QTest::newRow("markup stays text") << Q(Answer(23, "<b>x</b>")) << true << "<b>x</b>";
    QTest::newRow("UTF-8") << Q(Answer(23, "K\xc3\xa4the")) << true << QString::fromUtf8("Käthe");
    QTest::newRow("longest name") << Q(Answer(23, std::string(48, 'n'))) << true
                                  << QString(48, QLatin1Char('n'));
    // The length byte truthfully says 49 and the datagram is 62 bytes, still smaller than a query,
    // so the bound on the name itself must refuse it.
    QTest::newRow("name too long") << Q(Answer(23, std::string(49, 'n'))) << false << "";
    QTest::newRow("empty name") << Q(Answer(23, "")) << false << "";
    // The length byte says 3 but two bytes follow; reading on would pass the end of the datagram.
    QTest::newRow("length beyond the datagram") << Q(Answer(23, "abc")).chopped(1) << false << "";
    QTest::newRow("bytes after the name") << Q(Answer(23, "abc")) + 'x' << false << "";
    QTest::newRow("port 0") << Q(Answer(0, "abc")) << false << "";
    QTest::newRow("unknown flag") << Q(Answer(23, "abc", 2)) << false << "";
    QByteArray reserved = Q(Answer(23, "abc"));
    reserved[11] = 1;
    QTest::newRow("reserved byte") << reserved << false << "";
    QTest::newRow("newline") << Q(Answer(23, "a\nb")) << false << "";
    QTest::newRow("escape") << Q(Answer(23, "a\x1b[2Jb")) << false << "";
    // C2 85 is valid UTF-8 for U+0085, so the refusal has to come from a check on characters, not
    // on encoding or on single bytes below 0x20.
    QTest::newRow("C1 control") << Q(Answer(23, "a\xc2\x85")) << false << "";
    QTest::newRow("invalid UTF-8") << Q(Answer(23, "a\xff")) << false << "";
    // C0 AF is a two-byte spelling of "/", which UTF-8 allows only as one byte.
    QTest::newRow("overlong UTF-8") << Q(Answer(23, "\xc0\xaf")) << false << "";
    QTest::newRow("surrogate") << Q(Answer(23, "\xed\xa0\x80")) << false << "";
    // E2 82 begins a three-byte character whose last byte is absent.
    QTest::newRow("cut character") << Q(Answer(23, "ab\xe2\x82")) << false << "";
    QTest::newRow("a query") << Q(DiscoveryQuery(1)) << false << "";
    QTest::newRow("header only") << Q(Answer(23, "")).left(13) << false << "";
  }
  void answersRead() {
    QFETCH(QByteArray, datagram);
    QFETCH(bool, valid);
    QFETCH(QString, name);
    const auto a = ReadDiscoveryAnswer(S(datagram));
    QCOMPARE(a.has_value(), valid);
    if (a) QCOMPARE(QString::fromStdString(a->name), name);
  }

  // The host's own name is made fit to send: never empty, never past the bound, never cut in
  // the middle of a character, never a control character.
  void namesFitted_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("fitted");
    QTest::newRow("as it is") << QByteArray("den") << QByteArray("den");
    QTest::newRow("empty") << QByteArray() << QByteArray("Kivo");
    QTest::newRow("controls only") << QByteArray("\n\t") << QByteArray("Kivo");
    QTest::newRow("controls dropped") << QByteArray("a\r\nb") << QByteArray("ab");
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one.
    QTest::newRow("invalid bytes dropped") << QByteArray("a\xff" "b") << QByteArray("ab");
    QByteArray longUmlauts;
    for (int i = 0; i < 30; ++i) longUmlauts += "\xc3\xa4";
    // 30 characters of two bytes make 60 bytes; the 48 kept are 24 whole characters.
    QTest::newRow("cut at a character") << longUmlauts << longUmlauts.left(48);
    // The two-byte character would fill bytes 48 and 49. Cutting at 48 would leave half of it, so
    // it goes entirely and 47 bytes remain.
    QTest::newRow("cut before a wide one") << QByteArray(47, 'a') + "\xc3\xa4"
                                           << QByteArray(47, 'a');
  }
  void namesFitted() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, fitted);
    QCOMPARE(Q(FitHostName(S(name))), fitted);
  }

  void budgetBoundsAnswers() {
    AnswerBudget budget;
    const Clock::time_point t0{};
    int one = 0;
    for (int i = 0; i < 100; ++i) one += budget.Allow("192.0.2.9", t0) ? 1 : 0;
    QCOMPARE(one, AnswerBudget::kPerSender);
    // A second later the same sender is answered again.
    QVERIFY(budget.Allow("192.0.2.9", t0 + std::chrono::seconds(1)));
    // Forged senders, all different: the total bounds them.
    AnswerBudget flood;
    int all = 0;
    // The 10000 attempts fall within 99 milliseconds, 100 to each. The texts need not be real
    // addresses; they only have to differ, so that the limit per sender never applies.
    for (int i = 0; i < 10000; ++i) {
      all += flood.Allow("198.51.100." + std::to_string(i), t0 + std::chrono::milliseconds(i / 100))
                 ? 1
                 : 0;
    }
    QCOMPARE(all, AnswerBudget::kTotal);
    QVERIFY(flood.Allow("203.0.113.1", t0 + std::chrono::seconds(2)));
  }

  void hostListIsBounded() {
    LanHosts hosts;
    const Clock::time_point t0{};
    DiscoveryAnswer a{1, 23, false, "b"};
    // Heard tells whether the list changed, which a repeated identical answer does not do.
    QVERIFY(hosts.Heard("192.0.2.2", a, t0));
    QVERIFY(!hosts.Heard("192.0.2.2", a, t0));  // the same again changes nothing
    a.busy = true;
    QVERIFY(hosts.Heard("192.0.2.2", a, t0));  // a host that began a match
    QCOMPARE(hosts.Hosts().size(), 1u);
    QVERIFY(hosts.Hosts()[0].busy);
    DiscoveryAnswer other{1, 23, false, "a"};
    QVERIFY(hosts.Heard("192.0.2.3", other, t0 + std::chrono::seconds(5)));
    QCOMPARE(Q(hosts.Hosts()[0].name), QByteArray("a"));  // by name
    // Address and port together identify an entry, so a new port adds a third one instead of
    // updating the second.
    other.port = 2323;  // the same machine, another program
    QVERIFY(hosts.Heard("192.0.2.3", other, t0 + std::chrono::seconds(5)));
    QCOMPARE(hosts.Hosts().size(), 3u);
    // At 10 seconds the first entry is 10 seconds old and goes; the other two, heard at 5 seconds,
    // stay.
    QVERIFY(hosts.Forget(t0 + std::chrono::seconds(10)));  // the first has gone quiet
    QCOMPARE(hosts.Hosts().size(), 2u);
    for (int i = 0; i < 1000; ++i) {
      hosts.Heard("198.51.100." + std::to_string(i), {1, 23, false, "flood"},
                  t0 + std::chrono::seconds(6));
    }
    QCOMPARE(hosts.Hosts().size(), LanHosts::kMaxHosts);
  }

  // The last argument of HostAddressText is the usual port, which is left out of the text. IPv6
  // keeps its brackets even then, since its own colons would otherwise run into a port's.
  void addressTexts_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("text");
    QTest::newRow("IPv4, usual port") << "192.0.2.5" << 23 << "192.0.2.5";
    QTest::newRow("IPv4, another port") << "192.0.2.5" << 2323 << "192.0.2.5:2323";
    QTest::newRow("IPv6") << "2001:db8::5" << 23 << "[2001:db8::5]";
    QTest::newRow("IPv6 link-local, another port") << "fe80::1%eth0" << 40000
                                                   << "[fe80::1%eth0]:40000";
  }
  void addressTexts() {
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(
                 HostAddressText(address.toStdString(), static_cast<std::uint16_t>(port), 23)),
             text);
  }

  void recentAddresses() {
    RecentAddresses r;
    for (const char* a : {"a", "b", "c", "d", "e", "f"}) r.Connected(a);
    // Six connections leave five addresses, newest first, so "a" has dropped out.
    QCOMPARE(r.Addresses(), (std::deque<std::string>{"f", "e", "d", "c", "b"}));
    r.Connected("c");  // moves up, once
    QCOMPARE(r.Addresses(), (std::deque<std::string>{"c", "f", "e", "d", "b"}));
    for (const std::string& bad : {std::string(), std::string("a b"), std::string("a\nb"),
                                  std::string(256, 'x')}) {
      r.Connected(bad);
    }
    // An accepted text would have moved to the front, so "c" still being there shows that the
    // empty, spaced, broken and 256-byte texts were refused.
    QCOMPARE(r.Addresses().front(), std::string("c"));
    // Add appends where Connected puts in front, so a list added in order keeps that order. It
    // returns false for a duplicate or a text it refuses, here one with a tab.
    RecentAddresses loaded;
    QVERIFY(loaded.Add("x"));
    QVERIFY(!loaded.Add("x"));
    QVERIFY(!loaded.Add("<b>\tx"));
    QVERIFY(loaded.Add("[2001:db8::5]:2323"));
    QCOMPARE(loaded.Addresses(), (std::deque<std::string>{"x", "[2001:db8::5]:2323"}));
  }
};

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDiscovery)
#include "test_discovery.moc"
