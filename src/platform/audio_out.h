// The audio output that hit tones play on. A tone is a voice: a square wave of some pitch,
// either of a fixed length (the beep) or lasting until it is stopped (the emulated speaker).
// Voices started close together overlap and are heard together.
//
// Every call returns at once and may come from any thread: the tone threads call it while the
// GUI thread runs the game.
//
// `QtAudioOut` plays on the default audio device through Qt Multimedia (not on Windows, where the
// tones go through the system's Beep: system_beep.h). It has one thread of
// its own with a Qt event loop, because a `QAudioSink` needs one; each voice gets a sink of
// its own on that thread, so the sound server mixes overlapping tones, and one write of the
// whole tone (push mode) starts it within a few milliseconds. Pull mode (the sink reading a
// generator device) was measured at 21-24 ms from hit to first sample against 0.7-2.2 ms: Qt
// 6.4's PulseAudio sink pulls on a 20 ms timer, and never with a buffer under one period.
// Without an audio device the output is silent and says so once on standard error; the game
// goes on.
#pragma once

#include <QString>
#if KIVO_QT_AUDIO
#include <QAudioDevice>
#include <QAudioFormat>
#include <QThread>
#endif
#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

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

#if KIVO_QT_AUDIO
class QtAudioOut final : public IAudioOut {
 public:
  // Looks for the default audio output and, when there is one, starts the audio thread.
  QtAudioOut();
  ~QtAudioOut() override;
  QtAudioOut(const QtAudioOut&) = delete;
  QtAudioOut& operator=(const QtAudioOut&) = delete;

  bool HasDevice() const { return worker_ != nullptr; }
  // The format voices are rendered in (meaningful only with a device).
  QAudioFormat Format() const { return format_; }

  void PlayFor(double hz, std::uint32_t ms) override;
  VoiceId StartVoice(double hz) override;
  void StopVoice(VoiceId voice) override;

  // Voices still holding a sink on the audio thread; for tests and benchmarks that wait for
  // quiet. Counted on the audio thread, read from any.
  int ActiveVoices() const { return active_->load(); }

 private:
  class Worker;
  QAudioDevice device_;
  QAudioFormat format_;
  QThread thread_;
  Worker* worker_ = nullptr;  // lives on thread_; null when silent
  std::atomic<VoiceId> nextVoice_{1};
  std::shared_ptr<std::atomic<int>> active_ = std::make_shared<std::atomic<int>>(0);
};
#endif

// Writes the silent-output notice, once per program run whatever reports it.
void ReportNoSound(const QString& reason);

}  // namespace kivo
