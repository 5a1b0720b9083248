// Finding hosts: the query and the answer (both layouts) read strictly, the nonces that ask
// for the instance id, the host's fair answer queue, the bounded list of hosts heard, one row
// per program of two families, what its rows show, the report's bound, and the last addresses.
#include <QtTest>
#include <map>

#include "discovery.h"

using namespace kivo;
using Clock = std::chrono::steady_clock;

namespace {

QByteArray Q(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
std::string S(const QByteArray& b) {
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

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

// The layout with the instance id, written out by hand.
std::string InstanceAnswer(std::uint16_t port, const std::string& name, std::uint32_t id) {
  std::string a = "KVA2";
  a += std::string("\x01\x02\x03\x04", 4);
  a.push_back(static_cast<char>(port & 0xFF));
  a.push_back(static_cast<char>(port >> 8));
  a.push_back('\0');
  for (int i = 0; i < 3; ++i) a.push_back(static_cast<char>((id >> (8 * i)) & 0xFF));
  a.push_back(static_cast<char>(name.size()));
  return a + name;
}

}  // namespace

class TestDiscovery : public QObject {
  Q_OBJECT
 private slots:
  void queryBytes() {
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
    padded[63] = 1;
    QTest::newRow("padding not zero") << padded << false;
    QByteArray other = good;
    other[3] = '2';
    QTest::newRow("another version") << other << false;
    QTest::newRow("an answer") << Q(Answer(23, "x")) << false;
    QTest::newRow("huge") << QByteArray(65507, 'K') << false;
  }
  void queriesRead() {
    QFETCH(QByteArray, datagram);
    QFETCH(bool, valid);
    QCOMPARE(ReadDiscoveryQuery(S(datagram)).has_value(), valid);
  }

  void answerBytes() {
    DiscoveryAnswer a{0x04030201, 2323, true, "den"};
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
    QTest::newRow("name too long") << Q(Answer(23, std::string(49, 'n'))) << false << "";
    QTest::newRow("empty name") << Q(Answer(23, "")) << false << "";
    QTest::newRow("length beyond the datagram") << Q(Answer(23, "abc")).chopped(1) << false << "";
    QTest::newRow("bytes after the name") << Q(Answer(23, "abc")) + 'x' << false << "";
    QTest::newRow("port 0") << Q(Answer(0, "abc")) << false << "";
    QTest::newRow("unknown flag") << Q(Answer(23, "abc", 2)) << false << "";
    QByteArray reserved = Q(Answer(23, "abc"));
    reserved[11] = 1;
    QTest::newRow("reserved byte") << reserved << false << "";
    QTest::newRow("newline") << Q(Answer(23, "a\nb")) << false << "";
    QTest::newRow("escape") << Q(Answer(23, "a\x1b[2Jb")) << false << "";
    QTest::newRow("C1 control") << Q(Answer(23, "a\xc2\x85")) << false << "";
    QTest::newRow("invalid UTF-8") << Q(Answer(23, "a\xff")) << false << "";
    QTest::newRow("overlong UTF-8") << Q(Answer(23, "\xc0\xaf")) << false << "";
    QTest::newRow("surrogate") << Q(Answer(23, "\xed\xa0\x80")) << false << "";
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

  // The layout with the id: the same rules, the id in place of the reserved byte, and still
  // never larger than the query.
  void instanceAnswersRead_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("instance");
    QTest::newRow("plain") << Q(InstanceAnswer(23, "den", 0x0A0B0C)) << true << 0x0A0B0Cu;
    QTest::newRow("longest name") << Q(InstanceAnswer(23, std::string(48, 'n'), 9)) << true << 9u;
    QTest::newRow("name too long") << Q(InstanceAnswer(23, std::string(49, 'n'), 9)) << false << 0u;
    QTest::newRow("id 0") << Q(InstanceAnswer(23, "den", 0)) << false << 0u;
    QTest::newRow("bytes after the name") << Q(InstanceAnswer(23, "den", 9)) + 'x' << false << 0u;
    QTest::newRow("read as the older layout")
        << QByteArray("KVA2") + Q(Answer(23, "den")).mid(4) << false << 0u;
    QTest::newRow("port 0") << Q(InstanceAnswer(0, "den", 9)) << false << 0u;
    QTest::newRow("invalid UTF-8") << Q(InstanceAnswer(23, "a\xff", 9)) << false << 0u;
    QTest::newRow("header only") << Q(InstanceAnswer(23, "", 9)) << false << 0u;
    // A host of before: no id, as before.
    QTest::newRow("older layout") << Q(Answer(23, "den")) << true << 0u;
  }
  void instanceAnswersRead() {
    QFETCH(QByteArray, datagram);
    QFETCH(bool, valid);
    QFETCH(uint, instance);
    const auto a = ReadDiscoveryAnswer(S(datagram));
    QCOMPARE(a.has_value(), valid);
    if (!a) return;
    QCOMPARE(a->instance, instance);
    QCOMPARE(Q(DiscoveryAnswerBytes(*a)), datagram);
    QVERIFY(static_cast<std::size_t>(datagram.size()) < kQueryBytes);
  }

  // A launcher's nonces ask for the id; of the nonces a launcher of before draws at random, one
  // in 4096 does (for each low 20 bits, exactly one of the 4096 top values), and no counter
  // below 2^20 does.
  void noncesAskForTheInstance() {
    for (const std::uint32_t r : {0u, 1u, 0xFFFFFu, 0x12345678u, 0xFFFFFFFFu}) {
      const std::uint32_t nonce = InstanceNonce(r);
      QVERIFY(AsksForInstance(nonce));
      QCOMPARE(nonce & 0xFFFFFu, r & 0xFFFFFu);
    }
    for (const std::uint32_t low : {0u, 7u, 0xABCDEu}) {
      int asking = 0;
      for (std::uint32_t top = 0; top < 4096; ++top) asking += AsksForInstance(top << 20 | low);
      QCOMPARE(asking, 1);
    }
    for (std::uint32_t n = 0; n < 1u << 20; n += 7) QVERIFY(!AsksForInstance(n));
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
    QTest::newRow("invalid bytes dropped") << QByteArray(
                                                  "a\xff"
                                                  "b")
                                           << QByteArray("ab");
    QByteArray longUmlauts;
    for (int i = 0; i < 30; ++i) longUmlauts += "\xc3\xa4";
    QTest::newRow("cut at a character") << longUmlauts << longUmlauts.left(48);
    QTest::newRow("cut before a wide one")
        << QByteArray(47, 'a') + "\xc3\xa4" << QByteArray(47, 'a');
  }
  void namesFitted() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, fitted);
    QCOMPARE(Q(FitHostName(S(name))), fitted);
  }

  // One sender's flood takes its own share and nothing of anyone else's; a launcher asking at
  // its pace is answered; many quiet senders raise the total, a few noisy ones do not.
  void answersSharedFairly() {
    using namespace std::chrono_literals;
    const Clock::time_point t0 = Clock::now();
    AnswerQueue queue;
    std::map<std::string, int> answered;
    const auto take = [&](Clock::time_point now) {
      for (const auto& due : queue.Take(now)) ++answered[due.address];
    };
    // Eight forged senders at 100 queries a second each for 10 s; a launcher asks each 3 s.
    for (int ms = 0; ms < 10000; ms += 10) {
      const Clock::time_point now = t0 + std::chrono::milliseconds(ms);
      for (int f = 0; f < 8; ++f) {
        queue.Offer("192.0.2." + std::to_string(100 + f), 5000, static_cast<std::uint32_t>(ms), now,
                    50ms);
      }
      if (ms % 3000 == 0) QVERIFY(queue.Offer("192.0.2.21", 40000, 1, now, 50ms));
      take(now);
    }
    take(t0 + 11s);
    QCOMPARE(answered["192.0.2.21"], 4);  // every query it sent
    for (int f = 0; f < 8; ++f) {
      // The burst, then one a second.
      QVERIFY2(answered["192.0.2." + std::to_string(100 + f)] <= AnswerQueue::kBurst + 11,
               qPrintable(QString::number(answered["192.0.2." + std::to_string(100 + f)])));
    }
    // Noisy senders raise nothing: the total is the base and the launcher's part.
    QCOMPARE(queue.TotalNow(t0 + 10s), AnswerQueue::kTotalBase + AnswerQueue::kPerQuietSender);
    // A query waits for its due time; the caller's tag comes back with it.
    AnswerQueue one;
    QVERIFY(one.Offer("192.0.2.5", 40000, 7, t0, 100ms, 70));
    QVERIFY(one.Offer("192.0.2.5", 40000, 8, t0 + 10ms, 150ms, 80));
    QVERIFY(one.Take(t0 + 50ms).empty());
    QCOMPARE(one.NextDue(t0 + 50ms), std::optional<Clock::time_point>(t0 + 100ms));
    const auto due = one.Take(t0 + 100ms);
    QCOMPARE(due.size(), 1u);
    QCOMPARE(due[0].nonce, 7u);
    QCOMPARE(due[0].tag, 70u);
    QCOMPARE(one.NextDue(t0 + 100ms), std::optional<Clock::time_point>(t0 + 160ms));
    QCOMPARE(one.Take(t0 + 160ms).size(), 1u);
    QVERIFY(!one.NextDue(t0 + 160ms));
    // Later in the same second, with its budget not spent: due at once, not at its end.
    QVERIFY(one.Offer("192.0.2.6", 40000, 9, t0 + 200ms, 0ms));
    QCOMPARE(one.NextDue(t0 + 200ms), std::optional<Clock::time_point>(t0 + 200ms));
  }

  // A device that forges a launcher's own address, from every port and from the launcher's own
  // broadcast port: the launcher's other socket, answered before, keeps its answers; the victim
  // of the forged ones gets its address's share and no more.
  void forgedAddressKeepsItsOwnersShare() {
    using namespace std::chrono_literals;
    const Clock::time_point t0 = Clock::now();
    AnswerQueue queue;
    QVERIFY(queue.Offer("192.0.2.21", 40001, 1, t0, 0ms));  // the launcher's direct socket
    QVERIFY(queue.Offer("192.0.2.21", 40000, 2, t0, 0ms));  // and its broadcast one
    QCOMPARE(queue.Take(t0).size(), 2u);
    int own = 0, forged = 0;
    for (int ms = 1; ms <= 10000; ++ms) {
      const Clock::time_point now = t0 + std::chrono::milliseconds(ms);
      queue.Offer("192.0.2.21", static_cast<std::uint16_t>(1024 + ms % 60000), 9, now, 0ms);
      queue.Offer("192.0.2.21", 40000, 9, now, 0ms);
      if (ms % 3000 == 0) queue.Offer("192.0.2.21", 40001, 3, now, 0ms);
      for (const auto& due : queue.Take(now)) (due.nonce == 3 ? own : forged) += 1;
    }
    QCOMPARE(own, 3);
    // Eight addresses forging a new port each millisecond: a new launcher is answered still.
    for (int ms = 0; ms < 5000; ++ms) {
      const Clock::time_point now = t0 + 11s + std::chrono::milliseconds(ms);
      for (int f = 0; f < 8; ++f) {
        queue.Offer("192.0.2." + std::to_string(150 + f), static_cast<std::uint16_t>(1024 + ms), 9,
                    now, 0ms);
      }
      if (ms == 4000) QVERIFY(queue.Offer("192.0.2.22", 40000, 4, now, 50ms));
      for (const auto& due : queue.Take(now)) own += due.nonce == 4 ? 1 : 0;
    }
    QCOMPARE(own, 4);
    // The broadcast socket's burst and one a second, and the address's share for the rest.
    QVERIFY2(forged <= AnswerQueue::kBurst + 10 + AnswerQueue::kAddressBurst + 20,
             qPrintable(QString::number(forged)));
  }

  // Distinct senders, each once (forged sources): the total bounds them, quiet senders go first,
  // and the sender table stays bounded.
  void answersBoundedInAll() {
    using namespace std::chrono_literals;
    const Clock::time_point t0 = Clock::now();
    AnswerQueue queue;
    // A launcher known from before the flood.
    QVERIFY(queue.Offer("192.0.2.21", 40000, 1, t0, 0ms));
    QCOMPARE(queue.Take(t0).size(), 1u);
    int all = 0;
    bool launcherAnswered = false;
    for (int i = 0; i < 5000; ++i) {
      const Clock::time_point now = t0 + 1s + std::chrono::microseconds(i * 500);
      queue.Offer("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250), 5000, 1, now,
                  0ms);
      if (i == 1000) QVERIFY(queue.Offer("192.0.2.21", 40000, 2, now, 0ms));
      for (const auto& due : queue.Take(now)) {
        ++all;
        launcherAnswered = launcherAnswered || due.address == "192.0.2.21";
      }
    }
    QVERIFY(launcherAnswered);
    QVERIFY2(all <= 3 * AnswerQueue::kTotalMost + 1, qPrintable(QString::number(all)));
    QVERIFY(queue.Waiting() <= AnswerQueue::kPendingMost);
    // Expired ones are dropped, not answered late.
    QVERIFY(queue.Take(t0 + 10s).empty());
    QCOMPARE(queue.Waiting(), 0u);
  }

  // A host is its address, port and name: a forged answer of other words is another row, never
  // a change; a host heard directly changes only by direct answers, and only by fresher ones.
  void hostRowsKeepTheirHost() {
    LanHosts hosts;
    const Clock::time_point t0{};
    DiscoveryAnswer a{1, 23, false, "b"};
    QVERIFY(hosts.Heard("192.0.2.2", a, 1, true, t0));
    QVERIFY(!hosts.Heard("192.0.2.2", a, 2, true, t0));  // the same again changes nothing
    a.busy = true;
    QVERIFY(!hosts.Heard("192.0.2.2", a, 3, false, t0));  // a broadcast answer: anyone's
    QVERIFY(!hosts.Hosts()[0].busy);
    QVERIFY(hosts.Heard("192.0.2.2", a, 3, true, t0));  // the host began a match
    QVERIFY(hosts.Hosts()[0].busy);
    a.busy = false;
    QVERIFY(!hosts.Heard("192.0.2.2", a, 2, true, t0));  // older than what is shown
    QVERIFY(!hosts.Heard("192.0.2.2", a, 3, true, t0));  // a late copy of the round shown
    QVERIFY(hosts.Hosts()[0].busy);
    // Another name at the same address and port: from anyone, nothing; from the host, a row.
    QVERIFY(!hosts.Heard("192.0.2.2", {1, 23, false, "swapped"}, 5, false, t0));
    LanHosts place;
    QVERIFY(place.Heard("192.0.2.7", {1, 23, false, "weak"}, 1, false, t0));
    QVERIFY(place.Heard("192.0.2.7", {1, 23, false, "strong"}, 1, true, t0));
    QVERIFY(!place.Listed("192.0.2.7", 23, "weak") && place.Listed("192.0.2.7", 23, "strong"));
    DiscoveryAnswer renamed{1, 23, false, "a"};
    QVERIFY(hosts.Heard("192.0.2.2", renamed, 4, true, t0));
    // The program there started again: a fresher answer of another id is a change.
    renamed.instance = 77;
    QVERIFY(hosts.Heard("192.0.2.2", renamed, 5, true, t0));
    QCOMPARE(hosts.Hosts().size(), 2u);
    QVERIFY(hosts.Listed("192.0.2.2", 23, "b") && hosts.Listed("192.0.2.2", 23, "a"));
    QCOMPARE(Q(hosts.Hosts()[0].name), QByteArray("a"));  // by name
    // One address fills kMaxPerAddress places at most.
    for (std::uint16_t p = 100; p < 200; ++p)
      hosts.Heard("192.0.2.66", {1, p, false, "f"}, 1, true, t0);
    QCOMPARE(hosts.Hosts().size(), 2u + LanHosts::kMaxPerAddress);
    for (int i = 0; i < 1000; ++i) {
      hosts.Heard("198.51.100." + std::to_string(i), {1, 23, false, "flood"}, 1, true,
                  t0 + std::chrono::seconds(6));
    }
    QCOMPARE(hosts.Hosts().size(), LanHosts::kMaxHosts);
    QVERIFY(hosts.Forget(t0 + std::chrono::seconds(10)));  // the first ones have gone quiet
    QCOMPARE(hosts.Hosts().size(), LanHosts::kMaxHosts - 2 - LanHosts::kMaxPerAddress);
  }

  // One program heard over IPv4 and IPv6 is one row: at IPv4 when both were heard together,
  // else where it was heard first; whatever is not plainly one program stays as it was.
  void oneRowPerProgram_data() {
    QTest::addColumn<QStringList>("heard");  // "ADDRESS PORT NAME ID SECONDS"
    QTest::addColumn<QStringList>("shown");
    const QString four = "192.0.2.2 23 h 7 ", six = "fe80::2%eth0 23 h 7 ";
    QTest::newRow("IPv6 first, IPv4 soon after")
        << QStringList{six + "0", four + "3"} << QStringList{"192.0.2.2"};
    QTest::newRow("IPv4 first") << QStringList{four + "0", six + "0"} << QStringList{"192.0.2.2"};
    // A copy of the id from another machine's IPv4 address, long after: the row stays.
    QTest::newRow("IPv6 long before")
        << QStringList{six + "0", "192.0.2.66 23 h 7 20"} << QStringList{"fe80::2%eth0"};
    QTest::newRow("IPv4 long before")
        << QStringList{four + "0", six + "20"} << QStringList{"192.0.2.2"};
    QTest::newRow("this machine") << QStringList{"::1 23 h 7 0", "127.0.0.1 23 h 7 0"}
                                  << QStringList{"127.0.0.1"};
    // Where a family holds two hosts of one id, one of them copied it: all are shown.
    QTest::newRow("a copy within a family")
        << QStringList{four + "0", "192.0.2.66 23 h 7 0", six + "0"}
        << QStringList{"192.0.2.2", "192.0.2.66", "fe80::2%eth0"};
    QTest::newRow("another port") << QStringList{four + "0", "fe80::2%eth0 24 h 7 0"}
                                  << QStringList{"192.0.2.2", "fe80::2%eth0"};
    QTest::newRow("another name") << QStringList{four + "0", "fe80::2%eth0 23 i 7 0"}
                                  << QStringList{"192.0.2.2", "fe80::2%eth0"};
    QTest::newRow("another id") << QStringList{four + "0", "fe80::2%eth0 23 h 8 0"}
                                << QStringList{"192.0.2.2", "fe80::2%eth0"};
    QTest::newRow("no id, as hosts of before")
        << QStringList{"192.0.2.2 23 h 0 0", "fe80::2%eth0 23 h 0 0"}
        << QStringList{"192.0.2.2", "fe80::2%eth0"};
  }
  void oneRowPerProgram() {
    QFETCH(QStringList, heard);
    QFETCH(QStringList, shown);
    LanHosts hosts;
    const Clock::time_point t0{};
    std::uint64_t round = 0;
    for (const QString& h : heard) {
      const QStringList f = h.split(' ');
      const DiscoveryAnswer a{1, static_cast<std::uint16_t>(f[1].toUInt()), false,
                              f[2].toStdString(), f[3].toUInt()};
      QVERIFY(hosts.Heard(f[0].toStdString(), a, ++round, true,
                          t0 + std::chrono::seconds(f[4].toInt())));
    }
    QStringList rows;
    for (const auto& h : hosts.Shown(t0 + std::chrono::seconds(30))) {
      rows << QString::fromStdString(h.address);
    }
    QCOMPARE(rows, shown);
  }

  // While IPv4 broadcasts go out, an IPv6 host of a program waits for its IPv4 answer, so that
  // the row first shown is the one that stays; a host without an id does not wait. And rows
  // shown are bounded, though a network of two families holds twice as many hosts.
  void rowsShownSettle() {
    using namespace std::chrono_literals;
    LanHosts hosts;
    const Clock::time_point t0{};
    const auto wait = std::chrono::duration_cast<Clock::duration>(1s);
    QVERIFY(hosts.Heard("fe80::2%eth0", {1, 23, false, "h", 7}, 1, true, t0));
    QVERIFY(hosts.Heard("fe80::3%eth0", {1, 23, false, "old"}, 1, true, t0));
    QCOMPARE(hosts.Shown(t0 + 500ms, wait).size(), 1u);  // "old" alone
    QVERIFY(hosts.Waiting(t0 + 500ms, wait));
    QCOMPARE(hosts.Shown(t0 + 1s, wait).size(), 2u);
    QVERIFY(!hosts.Waiting(t0 + 1s, wait));
    QVERIFY(hosts.Heard("192.0.2.2", {1, 23, false, "h", 7}, 2, true, t0 + 300ms));
    const auto rows = hosts.Shown(t0 + 400ms, wait);
    QCOMPARE(rows.size(), 2u);
    QCOMPARE(Q(rows[0].address), QByteArray("192.0.2.2"));
    LanHosts many;
    for (std::uint32_t i = 1; i <= 24; ++i) {
      const DiscoveryAnswer a{1, 23, false, "h" + std::to_string(i), i};
      many.Heard("192.0.2." + std::to_string(i), a, 1, true, t0);
      many.Heard("fe80::" + std::to_string(i), a, 1, true, t0);
    }
    QCOMPARE(many.Hosts().size(), 48u);
    QCOMPARE(many.Shown(t0).size(), 24u);
    for (std::uint32_t i = 1; i <= 24; ++i) {
      many.Heard("198.51.100." + std::to_string(i), {1, 23, false, "x"}, 1, true, t0);
    }
    QCOMPARE(many.Shown(t0).size(), LanHosts::kMaxRows);
  }

  // What a row shows: invisible and reordering characters gone, the name isolated.
  void rowTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "den"
                           << "den";
    QTest::newRow("markup stays text") << "<b>x</b>"
                                       << "<b>x</b>";
    QTest::newRow("zero-width space") << QString::fromUtf8("host\u200b2") << "host2";
    QTest::newRow("joiners and BOM") << QString::fromUtf8("\ufeffh\u200do\u200cst\u2060") << "host";
    QTest::newRow("right-to-left override") << QString::fromUtf8("\u202egnp.exe") << "gnp.exe";
    QTest::newRow("isolates and marks")
        << QString::fromUtf8("\u2066a\u2069\u200e\u200fb\u061c") << "ab";
    QTest::newRow("soft hyphen, separators") << QString::fromUtf8("a\u00adb\u2028c\u2029") << "abc";
    QTest::newRow("tags") << QString::fromUtf8("a\U000E0041\U000E007F") << "a";
    QTest::newRow("Hebrew kept") << QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd")
                                 << QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd");
    QTest::newRow("nothing left") << QString::fromUtf8("\u200b\u200b") << "Kivo";
    QTest::newRow("spaces alone") << "   "
                                  << "Kivo";
  }
  void rowTexts() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(ShownHostName(name.toStdString())), shown);
    const QString row =
        QString::fromStdString(HostRowText(name.toStdString(), "192.0.2.5:2323", true));
    QCOMPARE(row, QChar(0x2068) + shown + QChar(0x2069) + " - 192.0.2.5:2323 (in a match)");
  }

  // Report lines: a burst, then one a second; the rest summarised, not more often than
  // kSummaryEvery.
  void reportLinesBounded() {
    using namespace std::chrono_literals;
    ReportBudget budget;
    const Clock::time_point t0 = Clock::now();
    int written = 0;
    for (int i = 0; i < 1000; ++i) written += budget.Allow(t0) ? 1 : 0;
    QCOMPARE(written, ReportBudget::kBurst);
    QCOMPARE(budget.Summary(t0), 1000 - ReportBudget::kBurst);
    QCOMPARE(budget.Summary(t0), 0);
    // A minute of a line each 10 ms: about one a second written, the rest in summaries.
    int lines = 0, summarised = 0, summaries = 0;
    for (int ms = 0; ms < 60000; ms += 10) {
      const Clock::time_point now = t0 + 1s + std::chrono::milliseconds(ms);
      lines += budget.Allow(now) ? 1 : 0;
      if (const int n = budget.Summary(now)) {
        summarised += n;
        ++summaries;
      }
    }
    QVERIFY2(lines >= 55 && lines <= 62, qPrintable(QString::number(lines)));
    QVERIFY2(summaries <= 12, qPrintable(QString::number(summaries)));
    summarised += budget.Summary(t0 + 70s);  // the last ones held back
    QCOMPARE(summarised + lines, 6000);
  }
  void recentAddresses() {
    RecentAddresses r;
    for (const char* a : {"a", "b", "c", "d", "e", "f"}) r.Connected(a);
    QCOMPARE(r.Addresses(), (std::deque<std::string>{"f", "e", "d", "c", "b"}));
    r.Connected("c");  // moves up, once
    QCOMPARE(r.Addresses(), (std::deque<std::string>{"c", "f", "e", "d", "b"}));
    for (const std::string& bad :
         {std::string(), std::string("a b"), std::string("a\nb"), std::string(256, 'x')}) {
      r.Connected(bad);
    }
    QCOMPARE(r.Addresses().front(), std::string("c"));
    RecentAddresses loaded;
    QVERIFY(loaded.Add("x"));
    QVERIFY(!loaded.Add("x"));
    QVERIFY(!loaded.Add("<b>\tx"));
    QVERIFY(loaded.Add("[2001:db8::5]:2323"));
    QCOMPARE(loaded.Addresses(), (std::deque<std::string>{"x", "[2001:db8::5]:2323"}));
  }

  // Stored entries as the settings file gives them: unusable ones and repeats dropped, told
  // apart, in one line; unused places say nothing.
  void recentAddressesLoaded_data() {
    QTest::addColumn<QStringList>("texts");  // "#" for a value that is no text
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("report");
    QTest::newRow("clean") << QStringList{"192.0.2.1", "host.example:2323", "", "", ""}
                           << QStringList{"192.0.2.1", "host.example:2323"} << "";
    QTest::newRow("all bad")
        << QStringList{"#", "not an address!", "x:99999", "#", "a\tb"} << QStringList{}
        << "kivo: last addresses dropped: lastaddress1, lastaddress2, lastaddress3, "
           "lastaddress4, lastaddress5 (not an address)";
    QTest::newRow("a repeat is no bad address")
        << QStringList{"192.0.2.1", "192.0.2.1", "#", "192.0.2.3", ""}
        << QStringList{"192.0.2.1", "192.0.2.3"}
        << "kivo: last addresses dropped: lastaddress3 (not an address); lastaddress2 "
           "(repeats an earlier one)";
    QTest::newRow("overlong") << QStringList{QString(300, 'a'), "[2001:db8::1]:23"}
                              << QStringList{"[2001:db8::1]:23"}
                              << "kivo: last addresses dropped: lastaddress1 (not an address)";
  }
  void recentAddressesLoaded() {
    QFETCH(QStringList, texts);
    QFETCH(QStringList, kept);
    QFETCH(QString, report);
    std::vector<RecentAddresses::Stored> stored;
    for (int i = 0; i < texts.size(); ++i) {
      RecentAddresses::Stored s{"lastaddress" + std::to_string(i + 1), std::nullopt};
      if (texts[i] != "#") s.text = texts[i].toStdString();
      stored.push_back(s);
    }
    // As the launcher judges: a host, and a port when one is given.
    const auto usable = [](std::string_view a) {
      const auto colon = a.rfind(':');
      if (a.find('!') != std::string_view::npos) return false;
      if (colon == std::string_view::npos || a.back() == ']') return true;
      return std::stoi(std::string(a.substr(colon + 1))) <= 65535;
    };
    RecentAddresses r;
    r.Connected("old");
    const auto loaded = r.Load(stored, usable);
    QStringList got;
    for (const std::string& a : r.Addresses()) got << QString::fromStdString(a);
    QCOMPARE(got, kept);
    QCOMPARE(QString::fromStdString(RecentAddresses::LoadReport(loaded)), report);
    QCOMPARE(loaded.Clean(), report.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestDiscovery)
#include "test_discovery.moc"
