#include "kivo_app.h"

KivoOptions ParseKivoOptions(const QStringList& arguments) {
  KivoOptions options;
  options.OldSpeaker = arguments.contains(QStringLiteral("--old-speaker")) ||
                       qEnvironmentVariableIntValue("KIVO_OLD_SPEAKER") == 1;
  // The network port: --port N (or --port=N) wins over KIVO_PORT; anything else keeps 23.
  {
    QString text = qEnvironmentVariable("KIVO_PORT");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
      if (arguments[i] == QStringLiteral("--port") && i + 1 < arguments.size()) {
        text = arguments[i + 1];
      } else if (arguments[i].startsWith(QStringLiteral("--port="))) {
        text = arguments[i].mid(7);
      }
    }
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (ok && port <= 65535) options.Port = static_cast<std::uint16_t>(port);
  }
  return options;
}

KivoProgram::KivoProgram(const KivoOptions& options) {
  Sounds = KivoSoundEngine::ForProgram(options.OldSpeaker);
  Form1 = std::make_unique<TForm1>(options.Port);
  frm = std::make_unique<Tfrm>(Keys);
  Form17 = std::make_unique<TForm17>(frm.get());
  Form1->frm = frm.get();
  Form1->Form17 = Form17.get();
  frm->Form1 = Form1.get();
  frm->Form17 = Form17.get();
  frm->match.Link = Form1->Link;
  Form1->AttachLink();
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
