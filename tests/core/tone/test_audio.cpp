// The audio output's tones as samples: the square wave itself, and what the recording output
// renders of voices placed on a timeline (lengths, overlap), and the beep built on it.
#include <QtTest>
#include <algorithm>
#include <chrono>

#include "recording_audio_out.h"
#include "test_audio_analysis.h"

using namespace kivo;
using namespace std::chrono_literals;
using kivo::test::SoundSpans;
using kivo::test::ToneLevel;
using kivo::test::Window;
using kivo::test::ZeroCrossingPitch;

namespace {

// At 48000 samples a second one millisecond is exactly 48 samples, so the spans below can be
// compared without rounding.
constexpr int kRate = 48000;

// A timeline the test moves by hand.
struct ManualTime {
  RecordingAudioOut::Clock::time_point now = RecordingAudioOut::Clock::time_point() + 1h;
  std::function<RecordingAudioOut::Clock::time_point()> Now() {
    // The returned function reads now through this, so the object must stay in place for as long
    // as an output uses it.
    return [this] { return now; };
  }
};

class SleepLog final : public ITickClock {
 public:
  // The counter stands still, so a wait that polled it would not end; only a wait made through
  // Sleep works here.
  std::uint32_t GetTickCount() override { return 0; }
  void Sleep(std::uint32_t ms) override { sleeps.push_back(ms); }
  std::vector<std::uint32_t> sleeps;
};

}  // namespace

class TestAudio : public QObject {
  Q_OBJECT
 private slots:
  void squareWavePitchAndLevel_data() {
    QTest::addColumn<double>("hz");
    QTest::newRow("500 Hz") << 500.0;
    QTest::newRow("1000 Hz") << 1000.0;
    QTest::newRow("the speaker's 500 Hz") << 1193181.0 / 2386;
    // 62799 * 19 = 1193181, so this row is exactly 19 Hz.
    QTest::newRow("the speaker's lowest") << 1193181.0 / 62799;
  }
  void squareWavePitchAndLevel() {
    QFETCH(double, hz);
    std::vector<float> wave(kRate);
    double phase = 0;
    RenderSquareWave(hz, kRate, phase, wave);
    QVERIFY(std::all_of(wave.begin(), wave.end(),
                        [](float s) { return s == kVoiceLevel || s == -kVoiceLevel; }));
    // The allowance grows with the pitch: about 0.05 Hz at 19 Hz, 0.1 Hz at 500 Hz and 0.15 Hz at
    // 1000 Hz.
    QVERIFY2(std::abs(ZeroCrossingPitch(wave, kRate) - hz) < 0.05 + hz * 1e-4,
             qPrintable(QString::number(ZeroCrossingPitch(wave, kRate))));
  }

  // The caller's phase carries the wave from one chunk to the next. A period here is just under 48
  // samples, so a cut after 333 falls inside one, and restarting the phase there would break the
  // exact match.
  void squareWaveContinuesAcrossChunks() {
    std::vector<float> whole(1000);
    double phase = 0;
    RenderSquareWave(1193181.0 / 1193, kRate, phase, whole);
    std::vector<float> chunked(1000);
    double chunkPhase = 0;
    std::span<float> rest(chunked);
    for (std::size_t n : {333u, 333u, 334u}) {
      RenderSquareWave(1193181.0 / 1193, kRate, chunkPhase, rest.first(n));
      rest = rest.subspan(n);
    }
    QVERIFY(whole == chunked);
  }

  void pitchesTheRateCannotCarryAreSilent_data() {
    QTest::addColumn<double>("hz");
    QTest::newRow("0 Hz") << 0.0;
    QTest::newRow("negative") << -500.0;
    // The limit itself counts as too high: a wave at half the rate would have one sample per half
    // period.
    QTest::newRow("half the rate") << 24000.0;
    QTest::newRow("the timer's top pitch") << 1193181.0;
  }
  void pitchesTheRateCannotCarryAreSilent() {
    QFETCH(double, hz);
    // Starting from 1.0 shows that silence is written into the buffer, not just left there.
    std::vector<float> wave(480, 1.0f);
    double phase = 0;
    RenderSquareWave(hz, kRate, phase, wave);
    QVERIFY(std::all_of(wave.begin(), wave.end(), [](float s) { return s == 0; }));
  }

  // Two hits 30 ms apart: both tones sound, each for its whole length, together in between.
  void overlappingTonesMix() {
    ManualTime time;
    RecordingAudioOut out(time.Now());
    const auto origin = time.now;
    out.PlayFor(500, 75);
    time.now += 30ms;
    out.PlayFor(1000, 75);
    const std::vector<float> mix = out.Render(origin, 150ms, kRate);

    // With both waves starting a period together, the 500 Hz tone holds its sign for 48 samples
    // while the 1000 Hz tone flips after 24. They cancel in the last 24 samples of one half and
    // the first 24 of the next, 48 in a row, which is the gap passed here.
    const auto spans = SoundSpans(mix, 0.01f, kRate / 1000);  // the mix cancels in places
    QCOMPARE(spans.size(), std::size_t(1));
    QCOMPARE(spans[0].First, std::size_t(0));
    QCOMPARE(spans[0].Length, std::size_t(105 * kRate / 1000));

    // Bounds are milliseconds from the origin. A 500 Hz square wave has only odd harmonics (1500,
    // 2500 Hz), so it adds next to nothing at 1000 Hz and the two tones can be told apart.
    const auto level = [&](double from, double to, double hz) {
      return ToneLevel(Window(mix, kRate, from, to), kRate, hz);
    };
    QVERIFY(level(0, 30, 500) > 0.2);
    QVERIFY(level(0, 30, 1000) < 0.05);
    QVERIFY(level(35, 75, 500) > 0.2);
    QVERIFY(level(35, 75, 1000) > 0.2);
    QVERIFY(level(75, 105, 500) < 0.05);
    QVERIFY(level(75, 105, 1000) > 0.2);
  }

  void stoppedVoiceEndsWhereItWasStopped() {
    ManualTime time;
    RecordingAudioOut out(time.Now());
    const auto origin = time.now;
    time.now += 10ms;
    const VoiceId voice = out.StartVoice(1193181.0 / 2386);
    QVERIFY(voice != 0);
    time.now += 76ms;
    out.StopVoice(voice);
    out.StopVoice(voice);  // a second stop changes nothing
    // A lone square wave has no zero samples, so no wider gap is needed. The voice should cover
    // samples 480 to 4127: 10 ms in, 76 ms long.
    const auto spans = SoundSpans(out.Render(origin, 200ms, kRate), 0.01f, 1);
    QCOMPARE(spans.size(), std::size_t(1));
    QCOMPARE(spans[0].First, std::size_t(10 * kRate / 1000));
    QCOMPARE(spans[0].Length, std::size_t(76 * kRate / 1000));
  }

  void beepPlaysTheToneAndWaitsItOut() {
    ManualTime time;
    RecordingAudioOut out(time.Now());
    SleepLog clock;
    AudioBeeper beeper(out, clock);
    beeper.Beep(1000, 75);
    const auto voices = out.Voices();
    QCOMPARE(voices.size(), std::size_t(1));
    QCOMPARE(voices[0].Hz, 1000.0);
    QVERIFY(voices[0].Fixed);
    QCOMPARE(voices[0].Ms, 75u);
    // One sleep for the whole tone, unlike the tone routines' Delay, which sleeps a millisecond at
    // a time.
    QCOMPARE(clock.sleeps, std::vector<std::uint32_t>{75});
  }
};

QTEST_GUILESS_MAIN(TestAudio)
#include "test_audio.moc"
