// The game's hit tones: each on a thread of its own, a `TSoundThread`, so the 10 ms tick never
// waits for one.
//
// A tone thread is a std::thread, not a QThread: it needs no event loop (the audio output has
// its own thread for that), it must be able to free itself when its tone is over without the
// GUI thread's event loop running, and its start, end and hand-over are plain C++ the thread
// sanitizer can follow.
//
// Starting a tone, the same everywhere: create a `TSoundThread` (suspended), keep it in
// `SoundThread`, set `Frequency` and `Duration`, `Resume`. From then on the thread owns
// itself: it plays the tone, switches the speaker off and releases itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "audio_out.h"
#include "match.h"
#include "speaker.h"
#include "tone.h"

// The running tone threads of one engine, and what they play on.
class ToneThreads {
 public:
  explicit ToneThreads(const kivo::ToneHost& host) : Host(host) {}
  const kivo::ToneHost Host;

  void Enter();
  void Leave();
  int Running() const;
  void WaitUntilQuiet();

 private:
  mutable std::mutex mutex_;
  std::condition_variable quiet_;
  int running_ = 0;
};

class TSoundThread : public std::enable_shared_from_this<TSoundThread> {
 public:
  // Creates the thread suspended: nothing plays until Resume.
  static std::shared_ptr<TSoundThread> Create(std::shared_ptr<ToneThreads> owner);

  std::int32_t Frequency = 0;  // Hz
  std::int32_t Duration = 0;   // ms

  // Starts the thread. The caller must not touch the object afterwards: the thread holds the
  // last reference and drops it when its tone is over. When no thread can be had, the tone is
  // silently lost, as the game must go on.
  void Resume();

 private:
  explicit TSoundThread(std::shared_ptr<ToneThreads> owner) : owner_(std::move(owner)) {}
  void Execute();

  std::shared_ptr<ToneThreads> owner_;
};

// The tone player the game window's match uses.
class KivoSoundEngine final : public kivo::ITonePlayer {
 public:
  // Plays on `output`: through its beep when `platformId` is the NT family, through the emulated
  // PC speaker on its voices otherwise. `clock` paces the speaker's tones and must outlive the
  // engine.
  KivoSoundEngine(std::unique_ptr<kivo::IToneOutput> output, std::uint32_t platformId,
                  kivo::ITickClock& clock = kivo::MachineTickClock());
  // The program's engine on the build's tone output (tone_output.h), through the emulated
  // speaker with `oldSpeaker`.
  static std::unique_ptr<KivoSoundEngine> ForProgram(bool oldSpeaker);
  // Waits for the tones still sounding (each ends after its duration).
  ~KivoSoundEngine() override;
  KivoSoundEngine(const KivoSoundEngine&) = delete;
  KivoSoundEngine& operator=(const KivoSoundEngine&) = delete;

  void StartTone(std::int32_t frequency, std::int32_t duration) override;

  bool OldSpeaker() const { return platformId_ != kivo::kPlatformWin32Nt; }
  int RunningTones() const { return threads_->Running(); }

  // The thread started last; it expires when that thread has released itself.
  std::weak_ptr<TSoundThread> SoundThread;

 private:
  std::unique_ptr<kivo::IToneOutput> output_;  // declared first: outlives everything below
  std::uint32_t platformId_;
  kivo::EmulatedSpeaker speaker_;
  std::shared_ptr<ToneThreads> threads_;
};
