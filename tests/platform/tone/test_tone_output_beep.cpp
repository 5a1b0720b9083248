// The tones through Windows' Beep: a voice of the emulated speaker sounds until it is stopped
// and then ends its thread; a fixed voice ends after its length; the output waits for its voices
// when it goes. (Under Wine, Beep sounds nothing and returns at once: the voices still keep time.)
#include <QtTest>

#include "speaker.h"
#include "tone.h"
#include "tone_output_beep.h"

using kivo::BeepAudioOut;

class TestSystemBeep : public QObject {
  Q_OBJECT
 private slots:
  void voiceSoundsUntilStopped() {
    BeepAudioOut out;
    const kivo::VoiceId voice = out.StartVoice(500);
    QCOMPARE(out.ActiveVoices(), 1);
    QTest::qWait(60);  // several slices
    QCOMPARE(out.ActiveVoices(), 1);
    out.StopVoice(voice);
    QTRY_COMPARE_WITH_TIMEOUT(out.ActiveVoices(), 0, 1000);
    out.StopVoice(voice);  // a finished voice is ignored
    out.StopVoice(12345);  // and so is an unknown one
  }

  // Also where Beep returns at once (under Wine, or a pitch it cannot sound).
  void fixedVoiceLastsItsLength_data() {
    QTest::addColumn<double>("hz");
    QTest::newRow("1000 Hz") << 1000.0;
    QTest::newRow("beyond Beep's range") << 40000.0;
  }
  void fixedVoiceLastsItsLength() {
    QFETCH(double, hz);
    BeepAudioOut out;
    QElapsedTimer clock;
    clock.start();
    out.PlayFor(hz, 300);
    QCOMPARE(out.ActiveVoices(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(out.ActiveVoices(), 0, 2000);
    QVERIFY2(clock.elapsed() >= 290, qPrintable(QString::number(clock.elapsed())));
  }

  void goingStopsEveryVoice() {
    auto out = std::make_unique<BeepAudioOut>();
    out->StartVoice(440);
    out->StartVoice(40000);  // beyond what Beep sounds: still a voice that keeps time
    QCOMPARE(out->ActiveVoices(), 2);
    out.reset();  // returns once both threads have ended
  }

  // The older family's path: the bytes written to the emulated ports start a voice at the
  // programmed pitch, and the speaker switched off ends it.
  void emulatedSpeakerSoundsThroughBeep() {
    BeepAudioOut out;
    kivo::EmulatedSpeaker speaker(out);
    kivo::SteadyTickClock clock;
    const kivo::ToneHost host{kivo::kPlatformWin32Windows, nullptr, &speaker, &clock};
    kivo::Sound(host, 1000);
    QCOMPARE(speaker.Pitch(), 1193181.0 / 1193);
    QCOMPARE(out.ActiveVoices(), 1);
    kivo::NoSound(host);
    QCOMPARE(speaker.Pitch(), 0.0);
    QTRY_COMPARE_WITH_TIMEOUT(out.ActiveVoices(), 0, 1000);
  }
};

QTEST_GUILESS_MAIN(TestSystemBeep)
#include "test_tone_output_beep.moc"
