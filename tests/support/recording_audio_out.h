// An audio output for tests: it keeps what was played, with its real times, and renders it as
// the device would have heard it.
#pragma once

#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "audio_out.h"

namespace kivo {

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

inline void RecordingAudioOut::PlayFor(double hz, std::uint32_t ms) {
  Voice voice;
  voice.Hz = hz;
  voice.Ms = ms;
  voice.Fixed = true;
  Record(voice, std::chrono::milliseconds(ms));
}

inline VoiceId RecordingAudioOut::StartVoice(double hz) {
  Voice voice;
  voice.Hz = hz;
  voice.Open = true;
  return Record(voice, std::nullopt);
}

inline VoiceId RecordingAudioOut::Record(Voice voice,
                                         std::optional<std::chrono::milliseconds> length) {
  const auto now = now_();
  std::lock_guard lock(mutex_);
  voice.Id = nextVoice_++;
  voice.Start = now;
  voice.Stop = length ? now + *length : Clock::time_point::max();
  voices_.push_back(voice);
  return voice.Id;
}

inline void RecordingAudioOut::StopVoice(VoiceId id) {
  const auto now = now_();
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    if (voice.Id == id && voice.Open) {
      voice.Stop = now;
      voice.Open = false;
    }
  }
}

inline std::vector<RecordingAudioOut::Voice> RecordingAudioOut::Voices() const {
  std::lock_guard lock(mutex_);
  return voices_;
}

inline std::vector<float> RecordingAudioOut::Render(Clock::time_point origin,
                                                    std::chrono::milliseconds length,
                                                    int rate) const {
  const auto frameAt = [&](Clock::time_point t) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t - origin).count();
    return static_cast<std::int64_t>(std::llround(static_cast<double>(ns) * rate / 1e9));
  };
  const std::int64_t total = static_cast<std::int64_t>(length.count()) * rate / 1000;
  std::vector<float> mix(static_cast<std::size_t>(total), 0.0f);
  for (const Voice& voice : Voices()) {
    const std::int64_t first = frameAt(voice.Start);
    const std::int64_t frames = voice.Fixed ? static_cast<std::int64_t>(voice.Ms) * rate / 1000
                                            : (voice.Open ? total : frameAt(voice.Stop)) - first;
    if (frames <= 0) continue;
    std::vector<float> wave(static_cast<std::size_t>(frames));
    double phase = 0;
    RenderSquareWave(voice.Hz, rate, phase, wave);
    for (std::int64_t i = std::max<std::int64_t>(0, -first); i < frames && first + i < total; ++i) {
      mix[static_cast<std::size_t>(first + i)] += wave[static_cast<std::size_t>(i)];
    }
  }
  return mix;
}

}  // namespace kivo
