// Real tones through a real sound server: the test starts its own PulseAudio with a null sink
// in a temporary directory, records the sink's monitor, plays hit tones through the game's
// tone player and measures what came out. Skipped when PulseAudio is not installed.
#include <sys/prctl.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <csignal>

#include "kivo_soundengine.h"
#include "test_audio_analysis.h"
#include "tone_module.h"
#include "tone_output_qt.h"

using namespace kivo;
using kivo::test::SoundSpans;
using kivo::test::ToneLevel;
using kivo::test::ZeroCrossingPitch;

namespace {

constexpr int kRate = 48000;

// A helper process that ends with the test, even when the test itself is killed.
void EndWithThisProcess(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

}  // namespace

class TestSoundPulse : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  QProcess server_;
  QProcess recorder_;
  QByteArray recorded_;  // the monitor, s16le mono at kRate

  qsizetype RecordedFrames() const { return recorded_.size() / 2; }

  // The monitor from frame `from` on, as samples of full scale 1.
  std::vector<float> RecordedFrom(qsizetype from) const {
    std::vector<float> samples;
    const auto* data = reinterpret_cast<const qint16*>(recorded_.constData());
    for (qsizetype i = from; i < RecordedFrames(); ++i) samples.push_back(data[i] / 32768.0f);
    return samples;
  }

  // Waits until the engine is quiet and the monitor has carried `afterMs` more of silence.
  void WaitForTonesToBeRecorded(const KivoSoundEngine& engine, const QtAudioOut& out,
                                int afterMs = 150) {
    QTRY_COMPARE_WITH_TIMEOUT(engine.RunningTones(), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(out.ActiveVoices(), 0, 5000);
    const qsizetype until = RecordedFrames() + afterMs * kRate / 1000;
    QTRY_VERIFY_WITH_TIMEOUT(RecordedFrames() >= until, 5000);
  }

 private slots:
  void initTestCase() {
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (pulseaudio.isEmpty() || parec.isEmpty()) {
      QSKIP("needs pulseaudio and parec (Debian packages pulseaudio and pulseaudio-utils)");
    }
    QVERIFY(dir_.isValid());
    const QString socket = dir_.filePath(QStringLiteral("pulse.sock"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
    server_.setProcessEnvironment(env);
    EndWithThisProcess(server_);
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // No rewinds: what the sink has rendered reaches the monitor as it was, so the recording
    // shows each tone whole instead of the server's rewritten past.
    server_.start(pulseaudio,
                  {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                   QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
                   QStringLiteral("--disallow-exit"), QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                   QStringLiteral("-L"),
                   QStringLiteral("module-null-sink sink_name=kivo rate=48000 norewinds=1")});
    QVERIFY2(server_.waitForStarted(), qPrintable(server_.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || server_.state() == QProcess::NotRunning,
                             15000);
    QVERIFY2(server_.state() == QProcess::Running, server_.readAll().constData());

    // The tone player finds the server through this, the first time it looks for a device.
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toLocal8Bit());

    recorder_.setProcessEnvironment(env);
    EndWithThisProcess(recorder_);
    connect(&recorder_, &QProcess::readyReadStandardOutput, this,
            [this] { recorded_ += recorder_.readAllStandardOutput(); });
    recorder_.start(parec, {QStringLiteral("-d"), QStringLiteral("kivo.monitor"),
                            QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                            QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                            QStringLiteral("--latency-msec=5")});
    QVERIFY2(recorder_.waitForStarted(), qPrintable(recorder_.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(RecordedFrames() >= kRate / 10, 15000);
  }

  void cleanupTestCase() {
    for (QProcess* process : {&recorder_, &server_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(5000)) process->kill();
      process->waitForFinished(5000);
    }
  }

  void hitToneHasItsPitchAndLength_data() {
    QTest::addColumn<bool>("oldSpeaker");
    QTest::addColumn<int>("hz");
    QTest::addColumn<double>("heard");
    QTest::newRow("beep 500 Hz") << false << 500 << 500.0;
    QTest::newRow("beep 1000 Hz") << false << 1000 << 1000.0;
    QTest::newRow("speaker 500 Hz") << true << 500 << 1193181.0 / 2386;
    QTest::newRow("speaker 1000 Hz") << true << 1000 << 1193181.0 / 1193;
  }
  void hitToneHasItsPitchAndLength() {
    QFETCH(bool, oldSpeaker);
    QFETCH(int, hz);
    QFETCH(double, heard);
    QtAudioOut out;
    QVERIFY(out.HasDevice());
    KivoSoundEngine engine(std::make_unique<BeepOverVoices>(out, MachineTickClock()),
                           oldSpeaker ? kPlatformWin32Windows : kPlatformWin32Nt);
    const qsizetype mark = RecordedFrames();
    engine.StartTone(hz, 75);
    WaitForTonesToBeRecorded(engine, out);

    const std::vector<float> samples = RecordedFrom(mark);
    const auto spans = SoundSpans(samples, 0.05f, 1);
    QCOMPARE(spans.size(), std::size_t(1));
    const double ms = static_cast<double>(spans[0].Length) * 1000.0 / kRate;
    // The beep is sample-exact; the speaker sounds as long as its gate stays open, which is
    // the tone's 75 ms plus the waiting loop's last sleep.
    QVERIFY2(ms >= 73 && ms <= (oldSpeaker ? 110 : 77), qPrintable(QString::number(ms)));
    const double pitch = ZeroCrossingPitch(
        std::span<const float>(samples).subspan(spans[0].First, spans[0].Length), kRate);
    qInfo("heard %.1f ms at %.2f Hz", ms, pitch);
    QVERIFY2(std::abs(pitch - heard) < 2.0, qPrintable(QString::number(pitch)));
  }

  // Two hits 30 ms apart: each tone is heard whole, the two together while they overlap.
  void hitsThirtyMillisecondsApartBothSound() {
    QtAudioOut out;
    QVERIFY(out.HasDevice());
    KivoSoundEngine engine(std::make_unique<BeepOverVoices>(out, MachineTickClock()),
                           kPlatformWin32Nt);
    const qsizetype mark = RecordedFrames();
    bool secondHit = false;
    engine.StartTone(500, 75);
    QTimer::singleShot(30, Qt::PreciseTimer, this, [&] {
      engine.StartTone(1000, 75);
      secondHit = true;
    });
    QTRY_VERIFY(secondHit);
    WaitForTonesToBeRecorded(engine, out);

    const std::vector<float> samples = RecordedFrom(mark);
    const auto spans = SoundSpans(samples, 0.05f, kRate / 1000);
    QCOMPARE(spans.size(), std::size_t(1));
    // 10 ms windows across the sound: which pitches each one holds.
    const std::size_t window = kRate / 100;
    int only500 = 0;
    int only1000 = 0;
    int both = 0;
    int with500 = 0;
    int with1000 = 0;
    for (std::size_t at = spans[0].First; at + window <= spans[0].First + spans[0].Length;
         at += window) {
      const auto part = std::span<const float>(samples).subspan(at, window);
      const bool has500 = ToneLevel(part, kRate, 500) > 0.15;
      const bool has1000 = ToneLevel(part, kRate, 1000) > 0.15;
      with500 += has500;
      with1000 += has1000;
      both += has500 && has1000;
      only500 += has500 && !has1000;
      only1000 += has1000 && !has500;
    }
    const QString counts = QStringLiteral("500: %1, 1000: %2, both: %3, span %4 ms")
                               .arg(with500)
                               .arg(with1000)
                               .arg(both)
                               .arg(static_cast<double>(spans[0].Length) * 1000.0 / kRate);
    qInfo("%s", qPrintable(counts));
    QVERIFY2(only500 >= 1 && only1000 >= 1 && both >= 2, qPrintable(counts));
    QVERIFY2(with500 >= 6 && with500 <= 8, qPrintable(counts));
    QVERIFY2(with1000 >= 6 && with1000 <= 8, qPrintable(counts));
  }

  // The program's own path: the backend loaded as a module, as after the launcher's first
  // paint, and the hit heard through the output the loader gives.
  void hitToneThroughTheLoadedModule() {
    KivoSoundEngine engine(LoadToneOutput(MachineTickClock(), {KIVO_TONE_MODULE_DIR}),
                           kPlatformWin32Nt);
    const qsizetype mark = RecordedFrames();
    engine.StartTone(1000, 75);
    QTRY_COMPARE_WITH_TIMEOUT(engine.RunningTones(), 0, 5000);
    // The module's voices cannot be asked when they are done: the tone is waited for on the
    // recording itself, then 150 ms of silence after it.
    QTRY_VERIFY_WITH_TIMEOUT(!SoundSpans(RecordedFrom(mark), 0.05f, 1).empty(), 5000);
    const qsizetype until = RecordedFrames() + 150 * kRate / 1000;
    QTRY_VERIFY_WITH_TIMEOUT(RecordedFrames() >= until, 5000);

    const std::vector<float> samples = RecordedFrom(mark);
    const auto spans = SoundSpans(samples, 0.05f, 1);
    QCOMPARE(spans.size(), std::size_t(1));
    const double ms = static_cast<double>(spans[0].Length) * 1000.0 / kRate;
    QVERIFY2(ms >= 73 && ms <= 77, qPrintable(QString::number(ms)));
    const double pitch = ZeroCrossingPitch(
        std::span<const float>(samples).subspan(spans[0].First, spans[0].Length), kRate);
    QVERIFY2(std::abs(pitch - 1000.0) < 2.0, qPrintable(QString::number(pitch)));
  }
};

QTEST_GUILESS_MAIN(TestSoundPulse)
#include "test_sound_pulse.moc"
