#include "kivo_soundengine.h"

#include <system_error>
#include <thread>

#ifdef Q_OS_WIN
#include "system_beep.h"
#endif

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
    owner->Leave();
  }
}

void TSoundThread::Execute() {
  const kivo::ToneHost& host = owner_->Host;
  kivo::PlayTone(host, Frequency, Duration);
  kivo::NoSound(host);
}

KivoSoundEngine::KivoSoundEngine(kivo::IAudioOut& out, std::uint32_t platformId,
                                 kivo::ITickClock* clock)
    : out_(out),
      platformId_(platformId),
      clock_(clock != nullptr ? *clock : steadyClock_),
      beeper_(out_, clock_),
      speaker_(out_),
      threads_(std::make_shared<ToneThreads>(
          kivo::ToneHost{platformId_, &beeper_, &speaker_, &clock_})) {}

KivoSoundEngine::KivoSoundEngine(std::unique_ptr<kivo::IAudioOut> out,
                                 std::unique_ptr<kivo::IBeeper> beeper, std::uint32_t platformId)
    : ownOut_(std::move(out)),
      ownBeeper_(std::move(beeper)),
      out_(*ownOut_),
      platformId_(platformId),
      clock_(steadyClock_),
      beeper_(out_, clock_),
      speaker_(out_),
      threads_(std::make_shared<ToneThreads>(kivo::ToneHost{
          platformId_, ownBeeper_ ? ownBeeper_.get() : &beeper_, &speaker_, &clock_})) {}

std::unique_ptr<KivoSoundEngine> KivoSoundEngine::ForProgram(bool oldSpeaker) {
  const std::uint32_t platform = oldSpeaker ? kivo::kPlatformWin32Windows : kivo::kPlatformWin32Nt;
#ifdef Q_OS_WIN
  return std::unique_ptr<KivoSoundEngine>(new KivoSoundEngine(
      std::make_unique<kivo::BeepAudioOut>(), std::make_unique<kivo::SystemBeeper>(), platform));
#else
  return std::unique_ptr<KivoSoundEngine>(
      new KivoSoundEngine(std::make_unique<kivo::QtAudioOut>(), nullptr, platform));
#endif
}

KivoSoundEngine::~KivoSoundEngine() { threads_->WaitUntilQuiet(); }

void KivoSoundEngine::StartTone(std::int32_t frequency, std::int32_t duration) {
  std::shared_ptr<TSoundThread> thread = TSoundThread::Create(threads_);
  SoundThread = thread;
  thread->Frequency = frequency;
  thread->Duration = duration;
  thread->Resume();
}
