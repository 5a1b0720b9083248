// Hit tones. Two figures:
// - what starting a tone costs the thread that hits (the GUI thread, inside the 10 ms tick):
//   the goal is well under a millisecond;
// - the time from the hit to the tone's first sample on the sound server's sink: the goal is
//   within 20 ms. This one needs a server whose default sink has a monitor to record; run the
//   benchmark under scripts/with-null-sink.sh, which starts a private PulseAudio with a null
//   sink. Without a server it is skipped.
//
// The sink's time of a sample comes from the recording itself: the monitor delivers samples at
// the sink's rate, so the chunk that arrived soonest after its place in the stream fixes when
// the stream began, and every later sample's time follows from its position. That removes the
// monitor's own delivery delay from the figure.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "kivo_soundengine.h"
#include "tone_output_qt.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRate = 48000;

// The default sink's monitor, recorded by parec.
class MonitorRecorder {
 public:
  MonitorRecorder() = default;
  MonitorRecorder(const MonitorRecorder&) = delete;
  MonitorRecorder& operator=(const MonitorRecorder&) = delete;
  ~MonitorRecorder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
  }

  bool Start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execlp("parec", "parec", "-d", "@DEFAULT_MONITOR@", "--format=s16le", "--rate=48000",
               "--channels=1", "--raw", "--latency-msec=2", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      return false;
    }
    fd_ = fds[0];
    reader_ = std::thread([this] { Read(); });
    const auto deadline = Clock::now() + 5s;
    while (Frames() < kRate / 10 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    return Frames() >= kRate / 10;
  }

  std::size_t Frames() const {
    std::lock_guard lock(mutex_);
    return samples_.size();
  }

  std::optional<std::size_t> FirstSound(std::size_t from) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = from; i < samples_.size(); ++i) {
      if (std::abs(samples_[i]) > 1000) return i;
    }
    return std::nullopt;
  }

  Clock::time_point TimeOfFrame(std::size_t index) const {
    std::lock_guard lock(mutex_);
    auto origin = Clock::time_point::max();
    for (const auto& [end, arrived] : arrivals_) {
      origin = std::min(origin, arrived - FramesToDuration(end));
    }
    return origin + FramesToDuration(index);
  }

 private:
  static Clock::duration FramesToDuration(std::size_t frames) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / kRate));
  }

  void Read() {
    std::int16_t buffer[kRate / 1000];
    std::size_t carried = 0;  // a byte of a sample split across reads
    char* bytes = reinterpret_cast<char*>(buffer);
    for (;;) {
      const ssize_t got = ::read(fd_, bytes + carried, sizeof buffer - carried);
      if (got <= 0) return;
      const auto now = Clock::now();
      const std::size_t total = carried + static_cast<std::size_t>(got);
      const std::size_t frames = total / 2;
      std::lock_guard lock(mutex_);
      samples_.insert(samples_.end(), buffer, buffer + frames);
      arrivals_.emplace_back(samples_.size(), now);
      carried = total % 2;
      if (carried != 0) bytes[0] = bytes[total - 1];
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  std::vector<std::pair<std::size_t, Clock::time_point>> arrivals_;
};

void WaitQuiet(const KivoSoundEngine& engine, const kivo::QtAudioOut& out) {
  while (engine.RunningTones() > 0 || out.ActiveVoices() > 0) std::this_thread::sleep_for(1ms);
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

void Report(benchmark::State& state, const std::vector<double>& ms, const char* unit) {
  state.counters[std::string("p50_") + unit] = Percentile(ms, 0.5);
  state.counters[std::string("p95_") + unit] = Percentile(ms, 0.95);
  state.counters[std::string("max_") + unit] = Percentile(ms, 1.0);
}

// A hit's tone, timed on the hitting thread only. Tones are let through a few at a time, as
// hits come in a match.
void StartToneCost(benchmark::State& state) {
  kivo::QtAudioOut out;
  KivoSoundEngine engine(
      std::make_unique<kivo::BeepOverVoices>(out, kivo::MachineTickClock()),
      state.range(0) != 0 ? kivo::kPlatformWin32Windows : kivo::kPlatformWin32Nt);
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    engine.StartTone(us.size() % 2 == 0 ? 500 : 1000, 75);
    const auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    while (engine.RunningTones() >= 4) std::this_thread::sleep_for(1ms);
  }
  WaitQuiet(engine, out);
  Report(state, us, "us");
  state.SetLabel(out.HasDevice() ? "audio device" : "no audio device");
}
BENCHMARK(StartToneCost)
    ->ArgName("oldSpeaker")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

// From the hit to the tone's first sample on the sink. `fresh` starts every hit on a new
// output, as the first hit of a run does.
void HitToFirstSample(benchmark::State& state) {
  if (std::getenv("PULSE_SERVER") == nullptr) {
    state.SkipWithError("no private sound server: run under scripts/with-null-sink.sh");
    return;
  }
  MonitorRecorder recorder;
  if (!recorder.Start()) {
    state.SkipWithError("cannot record the sink's monitor with parec");
    return;
  }
  const bool oldSpeaker = state.range(0) != 0;
  const bool fresh = state.range(1) != 0;
  const auto family = oldSpeaker ? kivo::kPlatformWin32Windows : kivo::kPlatformWin32Nt;
  auto out = std::make_unique<kivo::QtAudioOut>();
  const auto makeEngine = [&] {
    return std::make_unique<KivoSoundEngine>(
        std::make_unique<kivo::BeepOverVoices>(*out, kivo::MachineTickClock()), family);
  };
  auto engine = makeEngine();
  if (!out->HasDevice()) {
    state.SkipWithError("no audio device");
    return;
  }
  engine->StartTone(1000, 75);  // the server's first stream of the run is not a hit's
  WaitQuiet(*engine, *out);
  std::vector<double> ms;
  for (auto _ : state) {
    if (fresh) {
      engine.reset();
      out = std::make_unique<kivo::QtAudioOut>();
      engine = makeEngine();
      std::this_thread::sleep_for(50ms);  // the program has started well before its first hit
    }
    std::this_thread::sleep_for(30ms);  // silence between tones on the recording
    const std::size_t mark = recorder.Frames();
    const auto hit = Clock::now();
    engine->StartTone(1000, 75);
    std::optional<std::size_t> first;
    while (!(first = recorder.FirstSound(mark)) && Clock::now() - hit < 2s) {
      std::this_thread::sleep_for(1ms);
    }
    if (!first) {
      state.SkipWithError("a tone never reached the sink");
      break;
    }
    const double latency =
        std::chrono::duration<double, std::milli>(recorder.TimeOfFrame(*first) - hit).count();
    state.SetIterationTime(std::max(latency, 0.0) / 1000);
    ms.push_back(latency);
    WaitQuiet(*engine, *out);
  }
  Report(state, ms, "ms");
}
BENCHMARK(HitToFirstSample)
    ->ArgNames({"oldSpeaker", "fresh"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  QCoreApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
