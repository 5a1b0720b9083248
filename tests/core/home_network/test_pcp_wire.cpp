// PCP as Kivo speaks it: the MAP request's bytes, every check on an answer, the resend
// schedule, the router's epoch, and the launcher's words for a pinhole.
#include <QtTest>

#include "pcp_wire.h"

using namespace kivo;

namespace {

// The one request the tests share: mapRequest encodes it, Answer builds replies on top of it, and
// the reader checks replies against it. Each call returns the same values, so a refused row in
// answers_data differs from a good reply by what the row changes and not by a stray nonce or port.
PcpMapAsk Ask() {
  PcpMapAsk a;
  a.client = {0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
  a.nonce = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  a.internalPort = 23;
  a.lifetime = 7200;
  return a;
}

// A router's answer to Ask(): header, MAP part, then `extra` bytes of options.
std::string Answer(int result, std::uint32_t lifetime, std::uint32_t epoch, std::size_t extra = 0) {
  // The reply starts out as the request because both share the layout past the header. The nonce
  // at 24 to 35, the protocol at 36, the internal port at 40 and 41 and the outside port at 42 and
  // 43 stay as sent, which is what makes the reply match Ask().
  std::string d = PcpMapRequest(Ask());
  // 0x80 marks an answer; the low bits keep opcode 1, MAP.
  d[1] = static_cast<char>(0x81);
  d[2] = 0;
  d[3] = static_cast<char>(result);
  // Both numbers go out high byte first: a lifetime of 3600, 0x0e10, becomes 00 00 0e 10 at bytes
  // 4 to 7, and the epoch fills 8 to 11 the same way.
  for (int i = 0; i < 4; ++i) {
    d[static_cast<std::size_t>(4 + i)] = static_cast<char>((lifetime >> (24 - 8 * i)) & 0xff);
    d[static_cast<std::size_t>(8 + i)] = static_cast<char>((epoch >> (24 - 8 * i)) & 0xff);
  }
  for (std::size_t i = 12; i < 24; ++i) d[i] = 0;  // reserved, where the request had the client
  // The assigned outside address: this machine's own.
  const PcpMapAsk a = Ask();
  for (std::size_t i = 0; i < 16; ++i) d[44 + i] = static_cast<char>(a.client[i]);
  d.append(extra, '\0');
  return d;
}

// The size is passed along because datagrams hold zero bytes, where a plain C string would end.
QByteArray Q(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

class TestPcpWire : public QObject {
  Q_OBJECT
 private slots:
  void mapRequest() {
    const std::string r = PcpMapRequest(Ask());
    QCOMPARE(r.size(), std::size_t{60});
    // The length keeps the zero bytes in the string. The last four bytes are the lifetime, 7200 =
    // 0x1c20.
    const std::string head("\x02\x01\x00\x00\x00\x00\x1c\x20", 8);
    QCOMPARE(r.substr(0, 8), head);
    QCOMPARE(static_cast<unsigned char>(r[8]), 0x20u);  // the client address follows
    QCOMPARE(static_cast<unsigned char>(r[23]), 5u);
    QCOMPARE(static_cast<unsigned char>(r[24]), 1u);  // the nonce
    QCOMPARE(static_cast<unsigned char>(r[35]), 12u);
    QCOMPARE(static_cast<unsigned char>(r[36]), 6u);  // TCP
    // Three reserved bytes, then the internal port and the suggested outside port, both 23 = 0x17.
    QCOMPARE(r.substr(37, 7), std::string("\x00\x00\x00\x00\x17\x00\x17", 7));
    QCOMPARE(r.substr(44), std::string(16, '\0'));  // any outside address
    // A lifetime of zero asks the router to drop the mapping, so bytes 4 to 7 must go out as
    // zeros.
    PcpMapAsk removal = Ask();
    removal.lifetime = 0;
    QCOMPARE(PcpMapRequest(removal).substr(4, 4), std::string(4, '\0'));
  }

  void answers_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("taken");
    // For rows with taken false, this column and the two after it are fillers: answers() returns
    // before it compares them.
    QTest::addColumn<int>("result");
    QTest::addColumn<uint>("lifetime");
    QTest::addColumn<int>("version");
    // The datagram comes in by value, so each row changes one byte of its own copy and ok stays
    // good for the next.
    const auto edit = [](std::string d, std::size_t at, int value) {
      d[at] = static_cast<char>(value);
      return Q(d);
    };
    const std::string ok = Answer(0, 3600, 77);
    QTest::newRow("granted") << Q(ok) << true << 0 << 3600u << 2;
    QTest::newRow("granted, with options") << Q(Answer(0, 60, 1, 8)) << true << 0 << 60u << 2;
    QTest::newRow("refused with the MAP part") << Q(Answer(2, 1800, 1)) << true << 2 << 1800u << 2;
    // Cutting at 24 leaves the header alone. Results 3 and 4 are believed in that form, though no
    // nonce can be compared; result 2 needs the MAP part, as the rows around this one show.
    QTest::newRow("unsupported opcode, header only")
        << Q(Answer(4, 0, 1).substr(0, 24)) << true << 4 << 0u << 2;
    QTest::newRow("malformed request, header only")
        << Q(Answer(3, 0, 1).substr(0, 24)) << true << 3 << 0u << 2;
    QTest::newRow("not authorized, header only: no nonce to check")
        << Q(Answer(2, 0, 1).substr(0, 24)) << false << 0 << 0u << 2;
    QTest::newRow("a NAT-PMP router's refusal of the version")
        << Q(std::string("\x00\x81\x00\x01\x00\x00\x00\x09", 8)) << true << 1 << 0u << 0;
    QTest::newRow("a NAT-PMP success is no answer")
        << Q(std::string("\x00\x80\x00\x00\x00\x00\x00\x09\x01\x02\x03\x04", 12)) << false << 0
        << 0u << 0;
    QTest::newRow("version 1") << edit(ok, 0, 1) << false << 0 << 0u << 2;
    QTest::newRow("no R bit: a request") << edit(ok, 1, 1) << false << 0 << 0u << 2;
    QTest::newRow("PEER opcode") << edit(ok, 1, 0x82) << false << 0 << 0u << 2;
    QTest::newRow("another nonce") << edit(ok, 35, 13) << false << 0 << 0u << 2;
    QTest::newRow("UDP") << edit(ok, 36, 17) << false << 0 << 0u << 2;
    QTest::newRow("another internal port") << edit(ok, 41, 24) << false << 0 << 0u << 2;
    // One byte more makes 61.
    QTest::newRow("not a multiple of 4") << Q(ok + "x") << false << 0 << 0u << 2;
    // 60 + 1044 = 1104 is still a multiple of 4, so the length bound alone decides this row.
    QTest::newRow("over 1100 bytes") << Q(Answer(0, 60, 1, 1044)) << false << 0 << 0u << 2;
    QTest::newRow("1100 bytes") << Q(Answer(0, 60, 1, 1040)) << true << 0 << 60u << 2;
    QTest::newRow("short") << Q(ok.substr(0, 20)) << false << 0 << 0u << 2;
    // 40 bytes hold a whole header and are a multiple of 4, but a success needs all 60.
    QTest::newRow("cut in the MAP part") << Q(ok.substr(0, 40)) << false << 0 << 0u << 2;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0u << 2;
  }
  void answers() {
    QFETCH(QByteArray, datagram);
    QFETCH(bool, taken);
    const auto a = ReadPcpMapAnswer(
        std::string_view(datagram.constData(), static_cast<std::size_t>(datagram.size())), Ask());
    QCOMPARE(a.has_value(), taken);
    if (!taken) return;
    QTEST(int(a->result), "result");
    QTEST(uint(a->lifetime), "lifetime");
    QTEST(int(a->version), "version");
  }

  void grantedFields() {
    // Four different bytes, so a swapped byte order would show.
    const std::string d = Answer(0, 3600, 0x01020304);
    const auto a = ReadPcpMapAnswer(d, Ask());
    QVERIFY(a);
    QCOMPARE(a->epoch, 0x01020304u);
    QCOMPARE(a->outsidePort, std::uint16_t{23});
    QVERIFY(a->outsideAddress == Ask().client);
  }

  void resendSchedule() {
    using std::chrono::milliseconds;
    QCOMPARE(PcpResendWait(milliseconds(0), 0), milliseconds(3000));
    // The second argument moves the wait by up to a tenth either way: -1 takes 300 off 3000, and 5
    // counts as 1.
    QCOMPARE(PcpResendWait(milliseconds(0), -1), milliseconds(2700));
    QCOMPARE(PcpResendWait(milliseconds(0), 5), milliseconds(3300));  // held to the 10%
    QCOMPARE(PcpResendWait(milliseconds(3000), 0), milliseconds(6000));
    // Twice 600000 would be 1200000, so the ceiling of 1024000 takes over. The tenth is added
    // after the ceiling, which gives 1126400 on the next line.
    QCOMPARE(PcpResendWait(milliseconds(600000), 0), milliseconds(1024000));
    QCOMPARE(PcpResendWait(milliseconds(1024000), 1), milliseconds(1126400));
    // Doubling from any start stays within the longest wait and its 10%.
    milliseconds wait(0);
    // From 3000, nine doublings already pass the ceiling, so 40 rounds spend most of their time at
    // it.
    for (int i = 0; i < 40; ++i) wait = PcpResendWait(wait, 1);
    QVERIFY(wait <= milliseconds(1126400));
  }

  void epoch_data() {
    QTest::addColumn<uint>("firstEpoch");
    QTest::addColumn<qint64>("firstSeconds");
    QTest::addColumn<uint>("epoch");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("kept");
    // Each row is two sightings of the router's clock, with our own clock beside them. Here both
    // move on by 1800.
    QTest::newRow("in step") << 100u << qint64(1000) << 1900u << qint64(2800) << true;
    QTest::newRow("late datagram, a second back")
        << 100u << qint64(1000) << 99u << qint64(1000) << true;
    QTest::newRow("back: a restart") << 1000u << qint64(0) << 5u << qint64(1000) << false;
    QTest::newRow("ahead of our time") << 100u << qint64(0) << 1000u << qint64(100) << false;
    QTest::newRow("behind our time: restarted since")
        << 100u << qint64(0) << 200u << qint64(1800) << false;
    // The clocks differ by 98 seconds over 1600, about 6%, and the epoch still counts as kept.
    QTest::newRow("within the tolerance") << 0u << qint64(0) << 1600u << qint64(1502) << true;
  }
  void epoch() {
    QFETCH(uint, firstEpoch);
    QFETCH(qint64, firstSeconds);
    QFETCH(uint, epoch);
    QFETCH(qint64, seconds);
    PcpEpoch e;
    // The first sighting has nothing to be compared with and must be accepted; it sets the
    // baseline for the second. A fresh PcpEpoch in each row keeps baselines apart.
    QVERIFY(e.Observe(firstEpoch, firstSeconds));
    QTEST(e.Observe(epoch, seconds), "kept");
  }

  void words() {
    PinholeOutcome o;
    o.address = "2001:db8::5";
    o.port = 23;
    // Before a state is set there is nothing to tell, even with an address and port filled in.
    QCOMPARE(DescribeIPv6Pinhole(o), std::string());
    o.state = PinholeState::Open;
    QCOMPARE(DescribeIPv6Pinhole(o),
             std::string("Over IPv6, reachable from the internet at [2001:db8::5]:23."));
    // Every other state names the address, and never as reachable.
    for (const PinholeState s :
         {PinholeState::Asking, PinholeState::NotOffered, PinholeState::Refused}) {
      o.state = s;
      o.code = 2;
      const std::string w = DescribeIPv6Pinhole(o);
      QVERIFY2(w.find("[2001:db8::5]:23") != std::string::npos, w.c_str());
      QVERIFY2(w.find("reachable") == std::string::npos, w.c_str());
      if (s != PinholeState::Asking) {
        QVERIFY2(w.find("LAN side of the router") != std::string::npos, w.c_str());
      }
    }
    // This relies on the loop's order: Refused comes last, so o still holds that state and code 2.
    QVERIFY(DescribeIPv6Pinhole(o).find("PCP result 2: not authorized") != std::string::npos);
  }
};

QTEST_APPLESS_MAIN(TestPcpWire)
#include "test_pcp_wire.moc"
