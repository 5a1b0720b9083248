// Without a sound server the game plays silently: no crash, no message box, one line on
// standard error for the whole run.
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "captured_stderr.h"
#include "tone_output_qt.h"

using namespace kivo;
using kivo::test::CapturedStderr;

class TestAudioNoDevice : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // A server address where nothing listens: whatever the machine has, there is no device.
    qputenv("PULSE_SERVER", ("unix:" + dir_.filePath("nobody.sock")).toLocal8Bit());
  }

  void silentOutputSaysSoOnce() {
    CapturedStderr captured(dir_.filePath("stderr.txt"));
    {
      QtAudioOut first;
      QVERIFY(!first.HasDevice());
      first.PlayFor(500, 75);
      const VoiceId voice = first.StartVoice(1000);
      first.StopVoice(voice);
      QtAudioOut second;  // another output in the same run stays quiet too
      QVERIFY(!second.HasDevice());
      second.PlayFor(1000, 75);
      QCOMPARE(second.ActiveVoices(), 0);
    }
    const QStringList lines = captured.Text().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QLatin1String("Kivo: no audio output device")),
             qPrintable(lines[0]));
    QVERIFY2(lines[0].endsWith(QLatin1String("the game plays without sound.")),
             qPrintable(lines[0]));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }
};

QTEST_MAIN(TestAudioNoDevice)
#include "test_tone_output_qt.moc"
