/*
 * Looks for the tone module in a list of folders, resolves its entry function and wraps the voices
 * it makes, and a beep played over them, in one output. If the file or its entry is not found, the
 * same wrapper is built over voices that make no sound, so callers need no separate path for
 * silence.
 */
#include "tone_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <atomic>

#include "tone_notice.h"
#include "tone_output.h"

namespace kivo {

namespace {

// Voices that are never heard: what plays when the module is not there.
class SilentAudioOut final : public IAudioOut {
 public:
  void PlayFor(double, std::uint32_t) override {}
  // Ids still count up from 1, atomically, so voices started from different threads get different
  // ids.
  VoiceId StartVoice(double) override { return next_.fetch_add(1); }
  void StopVoice(VoiceId) override {}

 private:
  std::atomic<VoiceId> next_{1};
};

class LoadedToneOutput final : public IToneOutput {
 public:
  LoadedToneOutput(std::unique_ptr<IAudioOut> voices, ITickClock& clock)
      : voices_(std::move(voices)), withBeep_(*voices_, clock) {}
  IAudioOut& Voices() override { return *voices_; }
  IBeeper& Beeper() override { return withBeep_.Beeper(); }

 private:
  std::unique_ptr<IAudioOut> voices_;
  // Must stay below voices_: members are built in declaration order and this one is built from
  // *voices_. It is also destroyed before them.
  BeepOverVoices withBeep_;
};

}  // namespace

QStringList ToneModuleFolders() {
  const QString here = QCoreApplication::applicationDirPath();
  return {here, QDir::cleanPath(here + QStringLiteral("/" KIVO_TONE_MODULE_RELATIVE_DIR))};
}

std::unique_ptr<IToneOutput> LoadToneOutput(ITickClock& clock, const QStringList& folders) {
  QString why = QStringLiteral("the tone module %1 is not in %2")
                    .arg(QStringLiteral(KIVO_TONE_MODULE_FILE), folders.join(QStringLiteral(", ")));
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(QStringLiteral(KIVO_TONE_MODULE_FILE));
    if (!QFileInfo::exists(path)) continue;
    // Never unloaded: the output's audio thread and Qt Multimedia's own live in its code until
    // the process ends.
    QLibrary library(path);
    const auto make = reinterpret_cast<MakeAudioOutEntry>(library.resolve(kToneModuleEntry));
    if (make == nullptr) {
      why = QStringLiteral("the tone module could not be loaded (%1)").arg(library.errorString());
      // The first folder that holds the file decides: after a failure there, later folders are not
      // tried.
      break;
    }
    return std::make_unique<LoadedToneOutput>(std::unique_ptr<IAudioOut>(make()), clock);
  }
  ReportNoSound(why);
  return std::make_unique<LoadedToneOutput>(std::make_unique<SilentAudioOut>(), clock);
}

std::unique_ptr<IToneOutput> MakeToneOutput(ITickClock& clock) {
  return LoadToneOutput(clock, ToneModuleFolders());
}

}  // namespace kivo
