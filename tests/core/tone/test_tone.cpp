// The tone routines: which bytes reach which ports, what the beep is given, how long the
// waiting loop waits. A port log with a speaker gate byte stands in for the machine's ports, and
// a clock that moves only when slept on stands in for the tick counter.
#include <QtTest>
#include <chrono>
#include <vector>

#include "tone.h"

using namespace kivo;

namespace {

struct PortWrite {
  std::uint16_t port;
  std::uint8_t value;
  friend bool operator==(const PortWrite&, const PortWrite&) = default;
};
using PortWrites = std::vector<PortWrite>;

// Keeps the gate byte like port $61 does and logs every write.
class PortLog final : public IPortBus {
 public:
  explicit PortLog(std::uint8_t gateByte) : gate(gateByte) {}
  void Out(std::uint16_t port, std::uint8_t value) override {
    writes.push_back({port, value});
    if (port == kSpeakerGatePort) gate = value;
  }
  std::uint8_t In(std::uint16_t port) override {
    ++reads;
    return port == kSpeakerGatePort ? gate : 0xFF;
  }
  std::uint8_t gate;
  int reads = 0;
  PortWrites writes;
};

class BeepLog final : public IBeeper {
 public:
  void Beep(std::uint32_t hz, std::uint32_t ms) override { beeps.push_back({hz, ms}); }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> beeps;
};

// Ticks move by `step` per sleep, and only then.
class SteppedClock final : public ITickClock {
 public:
  SteppedClock(std::uint32_t start, std::uint32_t tickStep) : ticks(start), step(tickStep) {}
  std::uint32_t GetTickCount() override { return ticks; }
  void Sleep(std::uint32_t ms) override {
    sleeps.push_back(ms);
    ticks += step;
  }
  std::uint32_t ticks;
  std::uint32_t step;
  std::vector<std::uint32_t> sleeps;
};

}  // namespace

Q_DECLARE_METATYPE(PortWrites)

namespace QTest {
template <>
char* toString(const PortWrites& writes) {
  QByteArray text;
  for (const PortWrite& w : writes) {
    text += QByteArray::number(w.port, 16) + "<-" + QByteArray::number(w.value, 16) + " ";
  }
  return qstrdup(text.constData());
}
}  // namespace QTest

class TestTone : public QObject {
  Q_OBJECT
 private slots:
  // One tone thread's work on the older family: PlayTone, then NoSound.
  void oldFamilyPortBytes_data() {
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("gate");
    QTest::addColumn<PortWrites>("writes");
    const auto on = [](int gate, std::uint8_t lo, std::uint8_t hi) {
      return PortWrites{{0x61, std::uint8_t(gate | 3)},
                        {0x43, 0xB6},
                        {0x42, lo},
                        {0x42, hi},
                        {0x61, std::uint8_t(gate & 0xFC)}};
    };
    QTest::newRow("500 Hz") << 500 << 0x30 << on(0x30, 0x52, 0x09);
    QTest::newRow("1000 Hz") << 1000 << 0x30 << on(0x30, 0xA9, 0x04);
    QTest::newRow("19 Hz, the lowest") << 19 << 0x00 << on(0x00, 0x4F, 0xF5);
    QTest::newRow("18 Hz leaves the timer alone") << 18 << 0x30 << PortWrites{{0x61, 0x30}};
    QTest::newRow("0 Hz") << 0 << 0x00 << PortWrites{{0x61, 0x00}};
    QTest::newRow("65536 + 500 Hz wraps to 500") << 65536 + 500 << 0x30 << on(0x30, 0x52, 0x09);
    QTest::newRow("65536 + 18 Hz wraps to silence")
        << 65536 + 18 << 0x30 << PortWrites{{0x61, 0x30}};
    QTest::newRow("speaker already on: count only")
        << 1000 << 0x33 << PortWrites{{0x42, 0xA9}, {0x42, 0x04}, {0x61, 0x30}};
    QTest::newRow("gate bit alone counts as on")
        << 500 << 0x01 << PortWrites{{0x42, 0x52}, {0x42, 0x09}, {0x61, 0x00}};
    QTest::newRow("other bits survive") << 500 << 0xFC << on(0xFC, 0x52, 0x09);
  }
  void oldFamilyPortBytes() {
    QFETCH(int, hz);
    QFETCH(int, gate);
    QFETCH(PortWrites, writes);
    PortLog ports(static_cast<std::uint8_t>(gate));
    SteppedClock clock(1000, 1);
    const ToneHost host{kPlatformWin32Windows, nullptr, &ports, &clock};
    PlayTone(host, hz, 75);
    NoSound(host);
    QCOMPARE(ports.writes, writes);
    // Silent or not, the thread waits the whole tone before switching off.
    QCOMPARE(clock.ticks - 1000u, 75u);
  }

  void ntFamilyBeepsAndLeavesThePortsAlone_data() {
    QTest::addColumn<int>("hz");
    QTest::newRow("500 Hz") << 500;
    QTest::newRow("65536 + 500 Hz goes through unchanged") << 65536 + 500;
    QTest::newRow("18 Hz") << 18;
  }
  void ntFamilyBeepsAndLeavesThePortsAlone() {
    QFETCH(int, hz);
    PortLog ports(0x30);
    BeepLog beeper;
    SteppedClock clock(0, 1);
    const ToneHost host{kPlatformWin32Nt, &beeper, &ports, &clock};
    PlayTone(host, hz, 75);
    NoSound(host);
    QCOMPARE(beeper.beeps.size(), std::size_t(1));
    QCOMPARE(beeper.beeps[0], std::make_pair(std::uint32_t(hz), 75u));
    QVERIFY(ports.writes.empty());
    QCOMPARE(ports.reads, 0);
    QVERIFY(clock.sleeps.empty());  // the beep itself lasts the tone
  }

  void delayWaitsInOneMillisecondSleeps_data() {
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("step");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("sleeps");
    QTest::newRow("75 ms") << 5000u << 1u << 75 << 75;
    QTest::newRow("counter wraps during the wait") << 0xFFFFFFF0u << 1u << 40 << 40;
    QTest::newRow("coarse ticks: first tick at or past the end") << 0u << 16u << 75 << 5;
    QTest::newRow("0 ms still sleeps once") << 7u << 1u << 0 << 1;
    QTest::newRow("negative still sleeps once") << 7u << 1u << -3 << 1;
  }
  void delayWaitsInOneMillisecondSleeps() {
    QFETCH(quint32, start);
    QFETCH(quint32, step);
    QFETCH(int, ms);
    QFETCH(int, sleeps);
    SteppedClock clock(start, step);
    Delay(ToneHost{kPlatformWin32Windows, nullptr, nullptr, &clock}, ms);
    QCOMPARE(clock.sleeps, std::vector<std::uint32_t>(std::size_t(sleeps), 1u));
  }

  void steadyClockWaitsRealMilliseconds() {
    SteadyTickClock clock;
    const auto t0 = std::chrono::steady_clock::now();
    Delay(ToneHost{kPlatformWin32Windows, nullptr, nullptr, &clock}, 20);
    // Counted in whole ticks: the first may already be nearly over when the wait begins.
    QVERIFY(std::chrono::steady_clock::now() - t0 >= std::chrono::milliseconds(19));
  }
};

QTEST_GUILESS_MAIN(TestTone)
#include "test_tone.moc"
