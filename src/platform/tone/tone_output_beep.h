// The tone backend of Windows: `Beep`, which sounds a pitch for a time and returns when the time
// is over (on a machine without a speaker or sound device it returns at once, silent).
//
// `SystemBeeper` is the beep of the NT family's tone path: the tone thread calls Beep itself and
// waits inside it, so each tone keeps a thread of its own for its length.
//
// `BeepAudioOut` is what the emulated PC speaker (--old-speaker) plays on. Windows gives no
// program the speaker's ports, so the emulated timer channel keeps its part (the bytes written
// to ports $42, $43 and $61 decide the pitch and when it sounds) and the pitch it is set to
// sounds through Beep. A Beep cannot be cut short once called: a voice sounds in slices of
// kBeepSliceMs on a thread of its own and ends with the slice in which it is stopped; a new
// pitch is a new voice. A fixed-length voice is one Beep of its whole length on its own thread.
// Either kind keeps its time where Beep returns at once (no device, a pitch it cannot sound).
// Beep takes whole hertz from 37 to 32767; outside that it sounds nothing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "audio_out.h"
#include "tone.h"

namespace kivo {

inline constexpr std::uint32_t kBeepSliceMs = 10;

class SystemBeeper final : public IBeeper {
 public:
  void Beep(std::uint32_t hz, std::uint32_t ms) override;
};

class BeepAudioOut final : public IAudioOut {
 public:
  BeepAudioOut() = default;
  // Stops every voice and waits for their threads (at most one slice, or a fixed voice's end).
  ~BeepAudioOut() override;
  BeepAudioOut(const BeepAudioOut&) = delete;
  BeepAudioOut& operator=(const BeepAudioOut&) = delete;

  void PlayFor(double hz, std::uint32_t ms) override;
  VoiceId StartVoice(double hz) override;
  void StopVoice(VoiceId voice) override;

  // Voice threads still running; for tests.
  int ActiveVoices() const;

 private:
  // Runs `play` on a thread of its own, counted until it returns. False when no thread can be
  // had: the voice is lost, the game goes on.
  template <typename Play>
  bool Spawn(Play play);

  struct Shared {
    std::mutex mutex;
    std::condition_variable quiet;
    int running = 0;
    std::unordered_map<VoiceId, bool> open;  // voice: still to sound
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  VoiceId nextVoice_ = 1;  // under shared_->mutex
};

}  // namespace kivo
