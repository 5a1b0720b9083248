// Without a sound server the game plays silently: no crash, no message box, one line on
// standard error for the whole run.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "tone_output_qt.h"

using namespace kivo;

namespace {

// Everything written to standard error while it lives ends up in Text().
class CapturedStderr {
 public:
  explicit CapturedStderr(const QString& path) : path_(path) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~CapturedStderr() { Restore(); }
  QString Text() {
    Restore();
    QFile file(path_);
    file.open(QIODevice::ReadOnly);
    return QString::fromLocal8Bit(file.readAll());
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  QString path_;
  int saved_ = -1;
};

}  // namespace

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
