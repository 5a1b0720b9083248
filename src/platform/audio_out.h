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
// whole tone (push mode) starts it within a few milliseconds. Without an audio device the
// output is silent and says so once on standard error; the game goes on.
//
// `RecordingAudioOut` keeps what was played, with its real times, and renders it as the
// device would have heard it.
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
#include <functional>
#include <mutex>
#include <optional>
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

class RecordingAudioOut final : public IAudioOut {
 public:
  using Clock = std::chrono::steady_clock;
  struct Voice {
    VoiceId Id = 0;
    double Hz = 0;
    Clock::time_point Start;
    Clock::time_point Stop;  // when it ended or is due to end; time_point::max() while open
    std::uint32_t Ms = 0;    // the length asked of PlayFor; 0 for a started voice
    bool Fixed = false;      // played by PlayFor: exactly Ms long
    bool Open = false;       // started by StartVoice and not stopped yet
  };

  // `now` tells the time of each call (tests can place calls on a timeline of their own).
  explicit RecordingAudioOut(std::function<Clock::time_point()> now = Clock::now)
      : now_(std::move(now)) {}

  void PlayFor(double hz, std::uint32_t ms) override;
  VoiceId StartVoice(double hz) override;
  void StopVoice(VoiceId voice) override;

  std::vector<Voice> Voices() const;
  // Every voice mixed as the device would have played it, from `origin` for `length`, at
  // `rate` samples per second: each voice begins at the sample of its real start time.
  std::vector<float> Render(Clock::time_point origin, std::chrono::milliseconds length,
                            int rate = 48000) const;

 private:
  // Stamps `voice` with an id and its start (and, with a length, its stop) and keeps it.
  VoiceId Record(Voice voice, std::optional<std::chrono::milliseconds> length);

  std::function<Clock::time_point()> now_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextVoice_ = 1;
};

}  // namespace kivo
