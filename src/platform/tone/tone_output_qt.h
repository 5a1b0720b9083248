// The tone backend of systems with Qt Multimedia: voices on the default audio device.
//
// `QtAudioOut` has one thread of its own with a Qt event loop, because a `QAudioSink` needs one;
// each voice gets a sink of its own on that thread, so the sound server mixes overlapping tones,
// and one write of the whole tone (push mode) starts it within a few milliseconds. Pull mode
// (the sink reading a generator device) was measured at 21-24 ms from hit to first sample
// against 0.7-2.2 ms: Qt 6.4's PulseAudio sink pulls on a 20 ms timer, and never with a buffer
// under one period. Without an audio device the output is silent and says so once on standard
// error; the game goes on.
//
// The beep of the NT family's path is a fixed voice on the same device (BeepOverVoices).
//
// This backend is built as a module of its own (libkivo_tone_qt.so, tone_module.h): the program
// loads it, with Qt Multimedia and the sound server's libraries behind it, once the launcher is
// on screen. Tests and benchmarks link it directly.
#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

#include "audio_out.h"
#include "tone_notice.h"

namespace kivo {

class QtAudioOut final : public IAudioOut {
 public:
  // Looks for the default audio output and, when there is one, starts the audio thread.
  QtAudioOut();
  ~QtAudioOut() override;
  QtAudioOut(const QtAudioOut&) = delete;
  QtAudioOut& operator=(const QtAudioOut&) = delete;

  bool HasDevice() const { return worker_ != nullptr; }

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

}  // namespace kivo
