#include "tone_output_beep.h"

#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

#include "tone_output.h"
#include "win32.h"

namespace kivo {

namespace {

DWORD WholeHertz(double hz) {
  return hz <= 0 || !std::isfinite(hz) || hz > 4e9 ? 0 : static_cast<DWORD>(std::lround(hz));
}

}  // namespace

void SystemBeeper::Beep(std::uint32_t hz, std::uint32_t ms) { ::Beep(hz, ms); }

template <typename Play>
bool BeepAudioOut::Spawn(Play play) {
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->running;
  }
  try {
    std::thread([shared = shared_, play = std::move(play)]() mutable {
      play(*shared);
      std::lock_guard lock(shared->mutex);
      if (--shared->running == 0) shared->quiet.notify_all();
    }).detach();
    return true;
  } catch (const std::system_error&) {
    std::lock_guard lock(shared_->mutex);
    if (--shared_->running == 0) shared_->quiet.notify_all();
    return false;
  }
}

BeepAudioOut::~BeepAudioOut() {
  std::unique_lock lock(shared_->mutex);
  for (auto& [voice, open] : shared_->open) open = false;
  shared_->quiet.wait(lock, [this] { return shared_->running == 0; });
}

void BeepAudioOut::PlayFor(double hz, std::uint32_t ms) {
  const DWORD pitch = WholeHertz(hz);
  Spawn([pitch, ms](Shared&) {
    // As with a voice's slices, a Beep that returns early is waited out: the voice lasts its
    // length wherever it cannot sound.
    const auto start = std::chrono::steady_clock::now();
    ::Beep(pitch, ms);
    std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
  });
}

VoiceId BeepAudioOut::StartVoice(double hz) {
  VoiceId voice = 0;
  {
    std::lock_guard lock(shared_->mutex);
    voice = nextVoice_++;
    shared_->open[voice] = true;
  }
  const DWORD pitch = WholeHertz(hz);
  const bool started = Spawn([voice, pitch](Shared& shared) {
    for (;;) {
      {
        std::lock_guard lock(shared.mutex);
        const auto found = shared.open.find(voice);
        if (found == shared.open.end() || !found->second) {
          if (found != shared.open.end()) shared.open.erase(found);
          return;
        }
      }
      // Beep returns early where it cannot sound (a pitch out of its range, no device, Wine):
      // the rest of the slice is waited out here, so the voice lasts until it is stopped
      // without spinning.
      const auto start = std::chrono::steady_clock::now();
      ::Beep(pitch, kBeepSliceMs);
      std::this_thread::sleep_until(start + std::chrono::milliseconds(kBeepSliceMs));
    }
  });
  if (!started) {
    std::lock_guard lock(shared_->mutex);
    shared_->open.erase(voice);
  }
  return voice;
}

void BeepAudioOut::StopVoice(VoiceId voice) {
  std::lock_guard lock(shared_->mutex);
  const auto found = shared_->open.find(voice);
  if (found != shared_->open.end()) found->second = false;
}

int BeepAudioOut::ActiveVoices() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->running;
}

namespace {

// Beep itself on the NT family's path; the emulated speaker's pitch through Beep otherwise.
class SystemToneOutput final : public IToneOutput {
 public:
  IAudioOut& Voices() override { return voices_; }
  IBeeper& Beeper() override { return beeper_; }

 private:
  BeepAudioOut voices_;
  SystemBeeper beeper_;
};

}  // namespace

// Beep waits out its own tone: the clock is not needed here.
std::unique_ptr<IToneOutput> MakeToneOutput(ITickClock&) {
  return std::make_unique<SystemToneOutput>();
}

}  // namespace kivo
