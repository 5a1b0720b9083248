// The tone backend loaded as a module after the start: a module that is not there, or is not a
// module, gives one line and a silent output that takes every call; the real module loads and
// plays through the output the loader returns.
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "captured_stderr.h"
#include "tone_module.h"

using namespace kivo;
using kivo::test::CapturedStderr;

namespace {

// Every call the tone engine makes, on an output from the loader.
void PlayEverything(IToneOutput& output) {
  output.Voices().PlayFor(500, 20);
  const VoiceId voice = output.Voices().StartVoice(1000);
  QVERIFY(voice != 0);
  output.Voices().StopVoice(voice);
  output.Beeper().Beep(750, 5);
}

}  // namespace

class TestToneModule : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // No device for the real module either, whatever the machine has.
    qputenv("PULSE_SERVER", ("unix:" + dir_.filePath("nobody.sock")).toLocal8Bit());
  }

  // The notice is once a run: the damaged module's case tells it, the missing one's is silent.
  void brokenOrMissingModuleGivesSilence() {
    const QString junk = dir_.filePath(QStringLiteral("junk"));
    QVERIFY(QDir().mkpath(junk));
    QFile file(junk + QStringLiteral("/" KIVO_TONE_MODULE_FILE));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a shared object\n");
    file.close();

    CapturedStderr captured(dir_.filePath(QStringLiteral("stderr.txt")));
    for (const QString& folder : {junk, dir_.filePath(QStringLiteral("nowhere"))}) {
      std::unique_ptr<IToneOutput> output = LoadToneOutput(MachineTickClock(), {folder});
      QVERIFY(output);
      PlayEverything(*output);
    }
    const QStringList lines = captured.Text().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QLatin1String("Kivo: the tone module could not be loaded (")),
             qPrintable(lines[0]));
    QVERIFY2(lines[0].endsWith(QLatin1String("; the game plays without sound.")),
             qPrintable(lines[0]));
  }

  // The built module, from a list whose first folder lacks it: its own notice (no device here)
  // shows that its code ran, not the loader's fallback.
  void builtModuleLoadsFromTheFirstFolderHoldingIt() {
    CapturedStderr captured(dir_.filePath(QStringLiteral("stderr2.txt")));
    {
      std::unique_ptr<IToneOutput> output = LoadToneOutput(
          MachineTickClock(), {dir_.filePath(QStringLiteral("nowhere")), KIVO_TONE_MODULE_DIR});
      QVERIFY(output);
      PlayEverything(*output);
    }
    const QStringList lines = captured.Text().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QLatin1String("Kivo: no audio output device")),
             qPrintable(lines[0]));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }
};

QTEST_MAIN(TestToneModule)
#include "test_tone_module.moc"
