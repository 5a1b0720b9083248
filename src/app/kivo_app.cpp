#include "kivo_app.h"

KivoOptions ParseKivoOptions(const QStringList& arguments) {
  KivoOptions options;
  options.OldSpeaker = arguments.contains(QStringLiteral("--old-speaker")) ||
                       qEnvironmentVariableIntValue("KIVO_OLD_SPEAKER") == 1;
  return options;
}

KivoProgram::KivoProgram(const KivoOptions& options) {
  Sounds = KivoSoundEngine::ForProgram(options.OldSpeaker);
  Form1 = std::make_unique<TForm1>();
  frm = std::make_unique<Tfrm>(Keys);
  Form17 = std::make_unique<TForm17>(frm.get());
  Form1->frm = frm.get();
  Form1->Form17 = Form17.get();
  frm->Form1 = Form1.get();
  frm->Form17 = Form17.get();
  frm->match.Link = Form1->Link;
  frm->match.Tones = Sounds.get();
}

KivoProgram::~KivoProgram() {
  // The game window's timers reach the other windows; stop them before anything goes.
  frm->Timer1->stop();
  frm->Timer2->stop();
  Form17.reset();
  frm.reset();
  Form1.reset();
}
