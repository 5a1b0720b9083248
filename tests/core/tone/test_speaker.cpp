// The emulated PC speaker: port bytes in, voices on the audio output out; and the tone routines
// of the older family played through it.
#include <QtTest>
#include <chrono>

#include "audio_out.h"
#include "recording_audio_out.h"
#include "speaker.h"
#include "test_audio_analysis.h"

using namespace kivo;
using kivo::test::SoundSpans;
using kivo::test::ZeroCrossingPitch;

namespace {

// What a row expects of one voice. Pitches are compared exactly, which works because the expected
// value comes from the same division of the timer clock; start and stop times are left out.
struct Heard {
  double hz;
  bool open;  // still sounding
  friend bool operator==(const Heard&, const Heard&) = default;
};
using HeardList = std::vector<Heard>;
using Bytes = std::vector<std::pair<int, int>>;  // (port, value)

// Stopped voices stay in the output's list, so the result is the whole history in order, not just
// what sounds now.
HeardList HeardOn(const RecordingAudioOut& out) {
  HeardList heard;
  for (const auto& voice : out.Voices()) heard.push_back({voice.Hz, voice.Open});
  return heard;
}

// 1193181 Hz is the input clock of the PC's timer chip; a divisor of 2386 gives about 500.08 Hz.
constexpr double Pitch(double divisor) { return 1193181.0 / divisor; }

}  // namespace

// QtTest carries column values in QVariant, which needs both list types declared as metatypes.
Q_DECLARE_METATYPE(HeardList)
Q_DECLARE_METATYPE(Bytes)

namespace QTest {
// Lets a failed QCOMPARE print the voices, with "+" for one still sounding and "." for one that
// ended. QtTest frees the text with delete[], hence qstrdup.
template <>
char* toString(const HeardList& heard) {
  QByteArray text;
  for (const Heard& h : heard) text += QByteArray::number(h.hz, 'f', 3) + (h.open ? "+ " : ". ");
  return qstrdup(text.constData());
}
}  // namespace QTest

class TestSpeaker : public QObject {
  Q_OBJECT
 private slots:
  void portBytesMakeVoices_data() {
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<HeardList>("heard");
    // Bits 0 and 1 of port 0x61 open the gate. 0xB6 selects channel 2, low byte then high byte,
    // mode 3, binary. The count then arrives as 0x52, 0x09, which is 0x0952 = 2386.
    const Bytes on500{{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0x52}, {0x42, 0x09}};
    const auto then = [](Bytes first, const Bytes& more) {
      first.insert(first.end(), more.begin(), more.end());
      return first;
    };
    QTest::newRow("gate open, channel 2 programmed") << on500 << HeardList{{Pitch(2386), true}};
    QTest::newRow("gate closed again")
        << then(on500, {{0x61, 0x00}}) << HeardList{{Pitch(2386), false}};
    // 0x33 sets other bits besides the lowest two, and only those two matter for the sound. The
    // count is 0x04A9 = 1193.
    QTest::newRow("count before gate")
        << Bytes{{0x43, 0xB6}, {0x42, 0xA9}, {0x42, 0x04}, {0x61, 0x33}}
        << HeardList{{Pitch(1193), true}};
    QTest::newRow("timer gate alone")
        << Bytes{{0x61, 0x01}, {0x43, 0xB6}, {0x42, 0x52}, {0x42, 9}} << HeardList{};
    QTest::newRow("speaker data alone")
        << Bytes{{0x61, 0x02}, {0x43, 0xB6}, {0x42, 0x52}, {0x42, 9}} << HeardList{};
    // The control word promised two bytes, so the low byte alone starts nothing.
    QTest::newRow("half a count") << Bytes{{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0x52}} << HeardList{};
    // No new control word is needed: the next two bytes form a fresh count. A change of pitch ends
    // the old voice and starts another, so two entries are heard.
    QTest::newRow("new count while sounding retunes")
        << then(on500, {{0x42, 0xA9}, {0x42, 0x04}})
        << HeardList{{Pitch(2386), false}, {Pitch(1193), true}};
    QTest::newRow("control word silences until the new count")
        << then(on500, {{0x43, 0xB6}}) << HeardList{{Pitch(2386), false}};
    // A 16-bit count cannot hold 65536, so zero stands for it, the lowest pitch at about 18.2 Hz.
    QTest::newRow("count 0 is 65536")
        << Bytes{{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0x00}, {0x42, 0x00}}
        << HeardList{{Pitch(65536), true}};
    // Bit 0 of 0xB7 selects BCD, so the bytes 0x00, 0x10 are read as the decimal digits 1000 and
    // not as 0x1000 = 4096.
    QTest::newRow("BCD count") << Bytes{{0x61, 0x03}, {0x43, 0xB7}, {0x42, 0x00}, {0x42, 0x10}}
                               << HeardList{{Pitch(1000), true}};
    QTest::newRow("BCD count 0 is 10000")
        << Bytes{{0x61, 0x03}, {0x43, 0xB7}, {0x42, 0x00}, {0x42, 0x00}}
        << HeardList{{Pitch(10000), true}};
    // 0xBE has mode bits 111; the top one is ignored for this mode, leaving 3.
    QTest::newRow("mode 7 is the square wave too")
        << Bytes{{0x61, 0x03}, {0x43, 0xBE}, {0x42, 0x52}, {0x42, 0x09}}
        << HeardList{{Pitch(2386), true}};
    // 0x96 announces a single low byte, so 0xA9 = 169 is already a full count.
    QTest::newRow("low byte only")
        << Bytes{{0x61, 0x03}, {0x43, 0x96}, {0x42, 0xA9}} << HeardList{{Pitch(0xA9), true}};
    // 0xA6 announces a single high byte and the low one is taken as zero: 0x0900 = 2304.
    QTest::newRow("high byte only")
        << Bytes{{0x61, 0x03}, {0x43, 0xA6}, {0x42, 0x09}} << HeardList{{Pitch(0x900), true}};
    // 0xB4 differs from 0xB6 only in the mode bits, which say 2 instead of 3.
    QTest::newRow("rate generator mode is silent")
        << Bytes{{0x61, 0x03}, {0x43, 0xB4}, {0x42, 0x52}, {0x42, 0x09}} << HeardList{};
    // 0x36 and 0x76 address channels 0 and 1, 0x80 is a latch command for channel 2, and port 0x40
    // is channel 0's data. The 500 Hz voice must outlast them all.
    QTest::newRow("other channels and latch commands change nothing")
        << then(on500, {{0x43, 0x36}, {0x43, 0x76}, {0x43, 0x80}, {0x40, 0x12}})
        << HeardList{{Pitch(2386), true}};
  }
  void portBytesMakeVoices() {
    QFETCH(Bytes, bytes);
    QFETCH(HeardList, heard);
    RecordingAudioOut out;
    EmulatedSpeaker speaker(out);
    for (auto [port, value] : bytes) {
      speaker.Out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(value));
    }
    QCOMPARE(HeardOn(out), heard);
    // The speaker has one channel, so only the last voice can still be open; with none open
    // Pitch() reads 0.
    const bool sounding = !heard.empty() && heard.back().open;
    QCOMPARE(speaker.Pitch(), sounding ? heard.back().hz : 0.0);
  }

  void gateReadsBackTimerPortsDoNot() {
    RecordingAudioOut out;
    EmulatedSpeaker speaker(out, 0x30);
    QCOMPARE(int(speaker.In(0x61)), 0x30);
    speaker.Out(0x61, 0xB3);
    QCOMPARE(int(speaker.In(0x61)), 0xB3);
    QCOMPARE(int(speaker.In(0x42)), 0xFF);
    QCOMPARE(int(speaker.In(0x43)), 0xFF);
  }

  // The inner scope destroys the speaker while its gate is still open. Its voice must end then, or
  // the output, which outlives it, would go on sounding.
  void speakerLeftOnFallsSilentWithIt() {
    RecordingAudioOut out;
    {
      EmulatedSpeaker speaker(out);
      for (auto [port, value] : Bytes{{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0x52}, {0x42, 0x09}}) {
        speaker.Out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(value));
      }
    }
    QCOMPARE(HeardOn(out), (HeardList{{Pitch(2386), false}}));
  }

  // A tone thread's work on the older family, through the speaker, on the machine's clock.
  void toneRoutinesSoundThroughTheSpeaker_data() {
    QTest::addColumn<int>("hz");
    QTest::addColumn<double>("heard");
    QTest::newRow("500 Hz") << 500 << Pitch(2386);
    QTest::newRow("1000 Hz") << 1000 << Pitch(1193);
  }
  void toneRoutinesSoundThroughTheSpeaker() {
    QFETCH(int, hz);
    QFETCH(double, heard);
    RecordingAudioOut out;
    EmulatedSpeaker speaker(out);
    SteadyTickClock clock;
    // There is no beeper: on this platform the tone goes through the ports, here the emulated
    // speaker, and is timed by the clock.
    const ToneHost host{kPlatformWin32Windows, nullptr, &speaker, &clock};
    const auto before = RecordingAudioOut::Clock::now();
    PlayTone(host, hz, 75);
    NoSound(host);
    const auto after = RecordingAudioOut::Clock::now();

    const auto voices = out.Voices();
    QCOMPARE(voices.size(), std::size_t(1));
    QCOMPARE(voices[0].Hz, heard);
    QVERIFY(!voices[0].Open);
    const auto length = voices[0].Stop - voices[0].Start;
    // The wait counts whole milliseconds of the tick counter, so it may fall short by less
    // than one.
    QVERIFY(length >= std::chrono::milliseconds(74));
    QVERIFY(length <= after - before);

    // Rendering starts at the time taken before the tone, so the voice lies somewhere inside the
    // 200 ms and has to be located first.
    const std::vector<float> samples = out.Render(before, std::chrono::milliseconds(200));
    const auto spans = SoundSpans(samples, 0.01f, 1);
    QCOMPARE(spans.size(), std::size_t(1));
    // Only the sounding part is measured, since the silence around it would lower the count of
    // crossings per second.
    const double pitch = ZeroCrossingPitch(
        std::span<const float>(samples).subspan(spans[0].First, spans[0].Length), 48000);
    QVERIFY2(std::abs(pitch - heard) < 1.0, qPrintable(QString::number(pitch)));
  }

  // Two tones overlapping on the older family program the one channel: the later pitch takes
  // over and the first switch-off ends the sound for both.
  void overlappingTonesShareTheChannel() {
    RecordingAudioOut out;
    EmulatedSpeaker speaker(out);
    SteadyTickClock clock;
    const ToneHost host{kPlatformWin32Windows, nullptr, &speaker, &clock};
    Sound(host, 500);   // first hit
    // The gate is already open, so Sound writes just the new count, which retunes the channel.
    Sound(host, 1000);  // second hit while the first still sounds
    NoSound(host);      // the first hit's tone is over
    QCOMPARE(speaker.Pitch(), 0.0);
    // The gate is already closed, so this adds no voice and changes neither of the two.
    NoSound(host);  // the second's
    QCOMPARE(HeardOn(out), (HeardList{{Pitch(2386), false}, {Pitch(1193), false}}));
  }
};

QTEST_GUILESS_MAIN(TestSpeaker)
#include "test_speaker.moc"
