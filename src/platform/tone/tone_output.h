// The program's tone output, from the one backend this build links (src/platform/CMakeLists.txt
// chooses): the default audio device through Qt Multimedia (tone_output_qt.cpp), or the system's
// Beep on Windows (tone_output_beep.cpp). `clock` paces a beep the backend waits out itself; it
// must outlive the output.
#pragma once

#include <memory>

#include "audio_out.h"

namespace kivo {

std::unique_ptr<IToneOutput> MakeToneOutput(ITickClock& clock);

}  // namespace kivo
