#include "audio_out.h"

#include <algorithm>

namespace kivo {

void RenderSquareWave(double hz, int rate, double& phase, std::span<float> out) {
  if (hz <= 0 || rate <= 0 || hz >= rate / 2.0) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  const double step = hz / rate;
  for (float& sample : out) {
    sample = phase < 0.5 ? kVoiceLevel : -kVoiceLevel;
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
  }
}

void AudioBeeper::Beep(std::uint32_t hz, std::uint32_t ms) {
  out_.PlayFor(hz, ms);
  clock_.Sleep(ms);
}

}  // namespace kivo
