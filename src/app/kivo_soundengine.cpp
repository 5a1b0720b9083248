/*
 * Runs each tone on a detached thread and counts the threads still at work. StartTone hands a new
 * TSoundThread the engine's shared ToneThreads, whose Host names what to play on. The count,
 * guarded by a mutex, rises before a thread starts and falls as its last act, so the engine can
 * wait for zero before its output and speaker go.
 */
#include "kivo_soundengine.h"

#include <system_error>
#include <thread>

#include "tone_output.h"

void ToneThreads::Enter() {
  std::lock_guard lock(mutex_);
  ++running_;
}

void ToneThreads::Leave() {
  std::lock_guard lock(mutex_);
  if (--running_ == 0) quiet_.notify_all();
}

int ToneThreads::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void ToneThreads::WaitUntilQuiet() {
  std::unique_lock lock(mutex_);
  quiet_.wait(lock, [this] { return running_ == 0; });
}

std::shared_ptr<TSoundThread> TSoundThread::Create(std::shared_ptr<ToneThreads> owner) {
  return std::shared_ptr<TSoundThread>(new TSoundThread(std::move(owner)));
}

void TSoundThread::Resume() {
  std::shared_ptr<ToneThreads> owner = owner_;
  // Counted here and not on the new thread, or the destructor could see zero while a tone is still
  // about to start.
  owner->Enter();
  try {
    std::thread([self = shared_from_this()]() mutable {
      self->Execute();
      // Release the thread object before telling the engine: once Leave has run, the engine
      // may be gone, and nothing of it may be touched.
      std::shared_ptr<ToneThreads> threads = std::move(self->owner_);
      self.reset();
      threads->Leave();
    }).detach();
  } catch (const std::system_error&) {
    // No thread was started, so its count is given back; otherwise WaitUntilQuiet would never
    // return.
    owner->Leave();
  }
}

void TSoundThread::Execute() {
  const kivo::ToneHost& host = owner_->Host;
  kivo::PlayTone(host, Frequency, Duration);
  kivo::NoSound(host);
}

KivoSoundEngine::KivoSoundEngine(std::unique_ptr<kivo::IToneOutput> output,
                                 std::uint32_t platformId, kivo::ITickClock& clock)
    : output_(std::move(output)),
      platformId_(platformId),
      speaker_(output_->Voices()),
      threads_(std::make_shared<ToneThreads>(
          kivo::ToneHost{platformId_, &output_->Beeper(), &speaker_, &clock})) {}

std::unique_ptr<KivoSoundEngine> KivoSoundEngine::ForProgram(bool oldSpeaker) {
  kivo::ITickClock& clock = kivo::MachineTickClock();
  return std::make_unique<KivoSoundEngine>(
      kivo::MakeToneOutput(clock),
      oldSpeaker ? kivo::kPlatformWin32Windows : kivo::kPlatformWin32Nt, clock);
}

KivoSoundEngine::~KivoSoundEngine() { threads_->WaitUntilQuiet(); }

void KivoSoundEngine::StartTone(std::int32_t frequency, std::int32_t duration) {
  std::shared_ptr<TSoundThread> thread = TSoundThread::Create(threads_);
  SoundThread = thread;
  // Both fields are set before Resume, because the new thread reads them without a lock.
  thread->Frequency = frequency;
  thread->Duration = duration;
  thread->Resume();
}
