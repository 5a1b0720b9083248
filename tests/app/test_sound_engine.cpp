// The tone threads: a hit never waits for its tone, every thread ends and frees itself, the
// engine outlives its threads, and the program plays its hits through it. Tones go to a
// recording output.
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "court_window.h"
#include "kivo_app.h"
#include "kivo_soundengine.h"
#include "recording_audio_out.h"

using namespace kivo;

namespace {

// A tick clock whose sleeps hold until the test opens it; then time moves by what was slept.
class HeldClock final : public ITickClock {
 public:
  std::uint32_t GetTickCount() override {
    std::lock_guard lock(mutex_);
    return ticks_;
  }
  void Sleep(std::uint32_t ms) override {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
    ticks_ += ms;
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  std::uint32_t ticks_ = 0;
};

// The machine's tick counter, counting the sleeps in progress and those done.
class SleepCountingClock final : public ITickClock {
 public:
  std::uint32_t GetTickCount() override { return real_.GetTickCount(); }
  void Sleep(std::uint32_t ms) override {
    sleeping_.fetch_add(1);
    real_.Sleep(ms);
    done_.fetch_add(1);
    sleeping_.fetch_sub(1);
  }
  int Sleeping() const { return sleeping_.load(); }
  int SleepsDone() const { return done_.load(); }

 private:
  SteadyTickClock real_;
  std::atomic<int> sleeping_{0};
  std::atomic<int> done_{0};
};

int ThreadsOfThisProcess() {
  return static_cast<int>(
      QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

}  // namespace

class TestSoundEngine : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    // The program's own output must not find a sound server here.
    qputenv("PULSE_SERVER", ("unix:" + dir_.filePath("nobody.sock")).toLocal8Bit());
  }

  void hitNeverWaitsForItsTone_data() {
    QTest::addColumn<bool>("oldSpeaker");
    QTest::addColumn<double>("heard");
    QTest::newRow("beep") << false << 500.0;
    QTest::newRow("speaker") << true << 1193181.0 / 2386;
  }
  void hitNeverWaitsForItsTone() {
    QFETCH(bool, oldSpeaker);
    QFETCH(double, heard);
    RecordingAudioOut out;
    HeldClock clock;
    KivoSoundEngine engine(std::make_unique<BeepOverVoices>(out, clock),
                           oldSpeaker ? kPlatformWin32Windows : kPlatformWin32Nt, clock);
    // A failed check returns early: the held tone must still end, or the engine's destructor
    // would wait for it for ever.
    const auto release = qScopeGuard([&clock] { clock.Open(); });
    engine.StartTone(500, 75);
    // The tone thread is held inside its tone, and the hit has long returned.
    QCOMPARE(engine.RunningTones(), 1);
    QVERIFY(!engine.SoundThread.expired());
    QTRY_COMPARE(out.Voices().size(), std::size_t(1));
    QCOMPARE(out.Voices()[0].Hz, heard);
    clock.Open();
    QTRY_COMPARE(engine.RunningTones(), 0);
    QTRY_VERIFY(engine.SoundThread.expired());
    const auto voices = out.Voices();
    QCOMPARE(voices.size(), std::size_t(1));
    QVERIFY(!voices[0].Open);
    if (!oldSpeaker) QCOMPARE(voices[0].Ms, 75u);
  }

  // Many hits in a burst: every thread plays, ends and goes, and the speaker ends silent.
  void burstOfHitsLeavesNoThreadBehind_data() {
    QTest::addColumn<bool>("oldSpeaker");
    QTest::newRow("beep") << false;
    QTest::newRow("speaker") << true;
  }
  void burstOfHitsLeavesNoThreadBehind() {
    QFETCH(bool, oldSpeaker);
    const int threadsBefore = ThreadsOfThisProcess();
    RecordingAudioOut out;
    KivoSoundEngine engine(std::make_unique<BeepOverVoices>(out, MachineTickClock()),
                           oldSpeaker ? kPlatformWin32Windows : kPlatformWin32Nt);
    constexpr int kHits = 300;
    for (int i = 0; i < kHits; ++i) engine.StartTone(i % 2 == 0 ? 500 : 1000, 75);
    QTRY_COMPARE_WITH_TIMEOUT(engine.RunningTones(), 0, 20000);
    QTRY_COMPARE(ThreadsOfThisProcess(), threadsBefore);
    QVERIFY(engine.SoundThread.expired());
    const auto voices = out.Voices();
    if (!oldSpeaker) {
      QCOMPARE(voices.size(), std::size_t(kHits));
    } else {
      QVERIFY(!voices.empty());
    }
    QVERIFY(std::none_of(voices.begin(), voices.end(), [](const auto& v) { return v.Open; }));
  }

  // An engine going away while tones still sound waits for them: once it is gone, no tone
  // thread is still inside its tone, which would otherwise reach the engine's freed speaker.
  void engineOutlivesItsTones_data() {
    QTest::addColumn<bool>("oldSpeaker");
    QTest::newRow("beep") << false;
    QTest::newRow("speaker") << true;
  }
  void engineOutlivesItsTones() {
    QFETCH(bool, oldSpeaker);
    constexpr int kTones = 5;
    SleepCountingClock clock;
    RecordingAudioOut out;
    {
      KivoSoundEngine engine(std::make_unique<BeepOverVoices>(out, clock),
                             oldSpeaker ? kPlatformWin32Windows : kPlatformWin32Nt, clock);
      for (int i = 0; i < kTones; ++i) engine.StartTone(1000, 75);
      QCOMPARE(engine.RunningTones(), kTones);
    }
    QCOMPARE(clock.Sleeping(), 0);
    const auto voices = out.Voices();
    QVERIFY(std::none_of(voices.begin(), voices.end(), [](const auto& v) { return v.Open; }));
    if (!oldSpeaker) {
      // Each beep waits out its tone in one sleep.
      QCOMPARE(clock.SleepsDone(), kTones);
      QCOMPARE(voices.size(), std::size_t(kTones));
    } else {
      QVERIFY(clock.SleepsDone() >= kTones);
      QVERIFY(!voices.empty());
    }
  }

  void paddleHitSoundsThroughTheEngine() {
    test::CourtFixture f;
    RecordingAudioOut out;
    KivoSoundEngine engine(std::make_unique<BeepOverVoices>(out, MachineTickClock()),
                           kPlatformWin32Nt);
    Match& m = f.match;
    m.Tones = &engine;
    TBall& ball = *m.Ball;
    ball.Recentre = false;
    ball.Running = true;
    ball.X = 24;  // about to reach the left paddle, which sits at the centre
    ball.Y = 272;
    ball.Speed = -75.0;
    ball.Slope = 0.0;
    ball.Move(m);
    QTRY_COMPARE(engine.RunningTones(), 0);
    const auto voices = out.Voices();
    QCOMPARE(voices.size(), std::size_t(1));
    QCOMPARE(voices[0].Hz, 1000.0);
    QCOMPARE(voices[0].Ms, 75u);
  }

  void oldSpeakerOption_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<bool>("oldSpeaker");
    QTest::newRow("default") << QStringList{"kivo"} << QByteArray() << false;
    QTest::newRow("option") << QStringList{"kivo", "--old-speaker"} << QByteArray() << true;
    QTest::newRow("environment") << QStringList{"kivo"} << QByteArray("1") << true;
    QTest::newRow("environment off") << QStringList{"kivo"} << QByteArray("0") << false;
  }
  void oldSpeakerOption() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, environment);
    QFETCH(bool, oldSpeaker);
    if (environment.isEmpty()) {
      qunsetenv("KIVO_OLD_SPEAKER");
    } else {
      qputenv("KIVO_OLD_SPEAKER", environment);
    }
    const KivoOptions options = ParseKivoOptions(arguments).Options;
    qunsetenv("KIVO_OLD_SPEAKER");
    QCOMPARE(options.OldSpeaker, oldSpeaker);
    KivoProgram program(options);
    QVERIFY(program.Tones != nullptr);
    QCOMPARE(program.frm->match.Tones, program.Tones.get());
    QCOMPARE(program.Tones->OldSpeaker(), oldSpeaker);
  }
};

QTEST_MAIN(TestSoundEngine)
#include "test_sound_engine.moc"
