// The 28-byte packet on the wire and the framer that cuts a TCP stream into packets.
#include <QtTest>
#include <cstring>
#include <limits>

#include "wire.h"

using namespace kivo;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

std::vector<std::uint8_t> Stream(const std::vector<KivoDataPacket>& packets) {
  std::vector<std::uint8_t> out;
  for (const KivoDataPacket& p : packets) {
    const PacketBytes b = EncodePacket(p);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// A run of packets that differ in every field, so a packet handled twice, lost or out of order
// shows.
std::vector<KivoDataPacket> Numbered(int n) {
  std::vector<KivoDataPacket> out;
  for (int i = 0; i < n; ++i) {
    out.push_back({kCommandWords[static_cast<std::size_t>(i) % 8].Cmd, i, -i, i * 7,
                   static_cast<std::int16_t>(i % 3), 1000 + i, -1000 - i});
  }
  return out;
}

std::vector<KivoDataPacket> Drain(PacketFramer& f) {
  std::vector<KivoDataPacket> out;
  while (auto p = f.Next()) out.push_back(*p);
  return out;
}

}  // namespace

class TestWire : public QObject {
  Q_OBJECT
 private slots:
  void everyCommandRoundTrips() {
    for (const CommandWord& w : kCommandWords) {
      const KivoDataPacket p{w.Cmd, kMin, kMax, -1, -32768, kMax, kMin};
      const PacketBytes b = EncodePacket(p);
      QCOMPARE(DecodePacket(b.data()), p);
    }
  }

  // Byte offsets against a vector written out by hand: BallX follows Sound at byte 18.
  void layoutMatchesAHandWrittenVector() {
    const KivoDataPacket p{Command::Data,
                           0x04030201,
                           -2,
                           0x7f000010,
                           0x0102,
                           0x11223344,
                           static_cast<std::int32_t>(0x80000001u)};
    const PacketBytes expected{'d',  'a',  't',  'a',   // Command
                               0x01, 0x02, 0x03, 0x04,  // Pos
                               0xfe, 0xff, 0xff, 0xff,  // LeftScore -2
                               0x10, 0x00, 0x00, 0x7f,  // RightScore
                               0x02, 0x01,              // Sound
                               0x44, 0x33, 0x22, 0x11,  // BallX at 18
                               0x01, 0x00, 0x00, 0x80,  // BallY INT32_MIN + 1
                               0x00, 0x00};             // Reserved
    QCOMPARE(EncodePacket(p), expected);
    QCOMPARE(DecodePacket(expected.data()), p);
    // A packet that says "connected" carries the winning score in Pos.
    const PacketBytes connected = EncodePacket({Command::Connected, 5});
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(connected.data()), 8),
             QByteArray("cond\x05\0\0\0", 8));
    // Reserved bytes are ignored on the way in.
    PacketBytes reserved = expected;
    reserved[26] = 0xaa;
    reserved[27] = 0x55;
    QCOMPARE(DecodePacket(reserved.data()), p);
  }

  void unknownCommandsAreNoCommand_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::newRow("all zero") << QByteArray(4, '\0');
    QTest::newRow("case differs") << QByteArray("Data");
    QTest::newRow("all ones") << QByteArray(4, '\xff');
    QTest::newRow("a code's first three bytes") << QByteArray("con\0", 4);
    QTest::newRow("word without padding") << QByteArray("win\0", 4);
  }
  void unknownCommandsAreNoCommand() {
    QFETCH(QByteArray, word);
    PacketBytes b = EncodePacket({Command::Data, 1, 2, 3, 1, 4, 5});
    std::memcpy(b.data(), word.constData(), 4);
    const KivoDataPacket p = DecodePacket(b.data());
    QCOMPARE(p.Cmd, Command::None);
    QCOMPARE(p.Pos, 1);  // the other fields still decode; the handlers ignore them
  }

  void allZeroPacketIsNoCommand() {
    const PacketBytes zero{};
    QCOMPARE(DecodePacket(zero.data()), KivoDataPacket{});
    QCOMPARE(EncodePacket(KivoDataPacket{}), zero);
  }

  // Two pieces, cut at every offset of a stream of packets: each packet comes out once, in
  // order, as soon as its last byte is in.
  void framerCutAtEveryOffset() {
    const std::vector<KivoDataPacket> packets = Numbered(4);
    const std::vector<std::uint8_t> s = Stream(packets);
    for (std::size_t cut = 0; cut <= s.size(); ++cut) {
      PacketFramer f;
      f.Feed(s.data(), cut);
      std::vector<KivoDataPacket> got = Drain(f);
      QCOMPARE(got.size(), cut / kPacketSize);
      QCOMPARE(f.Buffered(), cut % kPacketSize);
      f.Feed(s.data() + cut, s.size() - cut);
      const std::vector<KivoDataPacket> rest = Drain(f);
      got.insert(got.end(), rest.begin(), rest.end());
      QCOMPARE(got, packets);
      QCOMPARE(f.Buffered(), std::size_t(0));
    }
  }

  void framerByteByByte() {
    const std::vector<KivoDataPacket> packets = Numbered(5);
    const std::vector<std::uint8_t> s = Stream(packets);
    PacketFramer f;
    std::vector<KivoDataPacket> got;
    for (std::size_t i = 0; i < s.size(); ++i) {
      f.Feed(&s[i], 1);
      const std::vector<KivoDataPacket> now = Drain(f);
      // A packet comes out exactly when its 28th byte arrives, never earlier.
      QCOMPARE(now.size(), std::size_t((i + 1) % kPacketSize == 0 ? 1 : 0));
      got.insert(got.end(), now.begin(), now.end());
    }
    QCOMPARE(got, packets);
  }

  // A burst of many packets plus the start of one more: all whole ones come out, the partial
  // one waits for its last byte.
  void framerBurstWithTrailingPartialPacket() {
    std::vector<KivoDataPacket> packets = Numbered(1000);
    std::vector<std::uint8_t> s = Stream(packets);
    const PacketBytes last = EncodePacket({Command::Win, 77});
    s.insert(s.end(), last.begin(), last.end() - 1);
    PacketFramer f;
    f.Feed(s.data(), s.size());
    QCOMPARE(Drain(f), packets);
    QCOMPARE(f.Buffered(), kPacketSize - 1);
    QVERIFY(!f.Next());
    f.Feed(&last[kPacketSize - 1], 1);
    const std::optional<KivoDataPacket> p = f.Next();
    QVERIFY(p);
    QCOMPARE(*p, (KivoDataPacket{Command::Win, 77}));
  }

  // A handler that feeds and reads further packets while it handles one (a nested read event)
  // still sees each packet once and in the order of arrival.
  void framerNestedReads() {
    const std::vector<KivoDataPacket> packets = Numbered(6);
    const std::vector<std::uint8_t> s = Stream(packets);
    PacketFramer f;
    std::vector<KivoDataPacket> handled;
    std::size_t fed = 0;
    std::function<void()> onRead = [&] {
      // Each read event brings the next 40 bytes (a packet and a half).
      const std::size_t n = std::min<std::size_t>(40, s.size() - fed);
      f.Feed(s.data() + fed, n);
      fed += n;
      while (auto p = f.Next()) {
        handled.push_back(*p);
        if (fed < s.size()) onRead();
      }
    };
    onRead();
    QCOMPARE(handled, packets);
  }
};

QTEST_MAIN(TestWire)
#include "test_wire.moc"
