// The audio output that hit tones play on, and what a tone backend gives the tone engine.
//
// A tone is a voice: a square wave of some pitch, either of a fixed length (the beep) or lasting
// until it is stopped (the emulated speaker). Voices started close together overlap and are
// heard together. Every call returns at once and may come from any thread: the tone threads call
// it while the GUI thread runs the game.
//
// The backends (one per platform, chosen by the build) live in the platform layer: Qt
// Multimedia's audio device (tone_output_qt.h) and the system's Beep (tone_output_beep.h). Each
// gives the engine an `IToneOutput`.
#pragma once

#include <cstdint>
#include <span>

#include "tone.h"

namespace kivo {

using VoiceId = std::uint64_t;

// Peak level of one voice, of full scale: several voices mixed by the server stay unclipped.
inline constexpr float kVoiceLevel = 0.25f;

// Fills `out` with a square wave of `hz` at `rate` samples per second, continuing from `phase`
// (the fraction of a period already played, updated). A pitch of 0 or below, or one the rate
// cannot carry (half the rate and above), is silence.
void RenderSquareWave(double hz, int rate, double& phase, std::span<float> out);

class IAudioOut {
 public:
  virtual ~IAudioOut() = default;
  // Plays `hz` for exactly `ms` milliseconds, starting now.
  virtual void PlayFor(double hz, std::uint32_t ms) = 0;
  // Starts `hz` until StopVoice; the id is never 0.
  virtual VoiceId StartVoice(double hz) = 0;
  // Ends a voice at once; an unknown or finished voice is ignored.
  virtual void StopVoice(VoiceId voice) = 0;
};

// The system beep over an audio output: the tone plays there while the caller waits it out.
class AudioBeeper final : public IBeeper {
 public:
  AudioBeeper(IAudioOut& out, ITickClock& clock) : out_(out), clock_(clock) {}
  void Beep(std::uint32_t hz, std::uint32_t ms) override;

 private:
  IAudioOut& out_;
  ITickClock& clock_;
};

// What the tone engine plays on: voices for the emulated PC speaker, and the system beep of the
// NT family's path. Both live as long as the output.
class IToneOutput {
 public:
  virtual ~IToneOutput() = default;
  virtual IAudioOut& Voices() = 0;
  virtual IBeeper& Beeper() = 0;
};

// A tone output for voices that have no beep of their own (an audio device, a recorder): the
// beep is a fixed voice waited out on `clock`. `voices` and `clock` must outlive it.
class BeepOverVoices final : public IToneOutput {
 public:
  BeepOverVoices(IAudioOut& voices, ITickClock& clock) : voices_(voices), beeper_(voices, clock) {}
  IAudioOut& Voices() override { return voices_; }
  IBeeper& Beeper() override { return beeper_; }

 private:
  IAudioOut& voices_;
  AudioBeeper beeper_;
};

}  // namespace kivo
