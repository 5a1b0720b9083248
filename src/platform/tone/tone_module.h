// Loading the tone backend of systems with Qt Multimedia (tone_output_qt.h), which is a module
// of its own: linked into the program, Qt Multimedia and the sound server's client libraries
// would be loaded and relocated before `main`, and the launcher's first paint would wait for
// them. The module is loaded when the first tone output is made, after that paint.
//
// A module that is missing, or that lacks its entry, gives the silent output and the notice on
// standard error, as a machine without an audio device does; the game goes on.
#pragma once

#include <QStringList>
#include <memory>

#include "audio_out.h"

namespace kivo {

// The module's entry: a new output on the default audio device, owned by the caller.
inline constexpr char kToneModuleEntry[] = "KivoMakeQtAudioOut";
using MakeAudioOutEntry = IAudioOut* (*)();

// Where the program looks, in order: beside the executable (the build tree), then the
// installed module's folder relative to it (lib/kivo beside bin/).
QStringList ToneModuleFolders();

// The output of the module in the first of `folders` that holds one, with the beep as a fixed
// voice on it; otherwise a silent output, after the notice.
std::unique_ptr<IToneOutput> LoadToneOutput(ITickClock& clock, const QStringList& folders);

}  // namespace kivo
