// The program's three windows and what they share, created in the program's order: the
// launcher (the main window), the game window (hidden), the settings window (hidden). Tests
// build the same object to drive the real windows headless.
#pragma once

#include <memory>

#include "keyboard_state.h"
#include "kivo_main.h"
#include "kivo_open.h"
#include "kivo_settings.h"
#include "kivo_soundengine.h"

struct KivoOptions {
  bool OldSpeaker = false;  // play tones through the emulated PC speaker
};

// Reads the program's options from its arguments and environment.
KivoOptions ParseKivoOptions(const QStringList& arguments);

class KivoProgram {
 public:
  explicit KivoProgram(const KivoOptions& options = {});
  ~KivoProgram();

  kivo::KeyboardStateTracker Keys;
  std::unique_ptr<KivoSoundEngine> Sounds;  // before the windows: the last to go
  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<Tfrm> frm;
  std::unique_ptr<TForm17> Form17;
};
