// The program's three windows and what they share, created in the program's order: the
// launcher (the main window), the game window (hidden), the settings window (hidden). Tests
// build the same object to drive the real windows headless.
#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>

#include "keyboard_state.h"
#include "kivo_main.h"
#include "kivo_open.h"
#include "kivo_settings.h"
#include "kivo_soundengine.h"

struct KivoOptions {
  bool OldSpeaker = false;  // play tones through the emulated PC speaker
  // The network port: listened on, and connected to when the address names none. 0 listens on
  // any free port (tests).
  std::uint16_t Port = 23;
};

// Reads the program's options from its arguments and environment.
KivoOptions ParseKivoOptions(const QStringList& arguments);
// The options of a program started with no arguments: what the environment says.
inline KivoOptions EnvironmentKivoOptions() {
  return ParseKivoOptions(QStringList{QStringLiteral("kivo")});
}

class KivoProgram {
 public:
  explicit KivoProgram(const KivoOptions& options = EnvironmentKivoOptions());
  ~KivoProgram();

  kivo::KeyboardStateTracker Keys;
  std::unique_ptr<KivoSoundEngine> Sounds;  // before the windows: the last to go
  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<Tfrm> frm;
  std::unique_ptr<TForm17> Form17;
};
