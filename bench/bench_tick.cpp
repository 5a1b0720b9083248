// One running tick of a single-player match with its frame on the designed 640 x 545 court:
// input, the computer opponent, the ball's step and the painting of the whole frame on the
// court image (the canvas records what each operation changed as it paints). The goal is under
// 0.3 ms a tick, five per cent of the 10 ms budget. RunningTickAndRegion adds what the game
// window does after each tick: turning the recorded changes into the region to copy.
// RecordingCost plays two such matches in one process, one recorded as the game window records
// it (the canvas operations captured every tick, a block handed to the coder each second, a
// picture of the court every 6000 ticks) and one not, in alternating batches, and reports the
// median of the batches' ratios of recorded to plain tick time as `on_over_off` (the goal: at
// most 1.02). It also prints the replay's bytes per minute of play as a MEASURE line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "bench_system.h"
#include "court_window.h"
#include "offscreen_main.h"
#include "replay_recorder.h"

namespace {

// Takes the file's bytes and counts them: the writer thread's side is not the tick's cost.
class CountingSink final : public kivo::IReplaySink {
 public:
  bool Write(std::vector<std::uint8_t> bytes) override {
    total += bytes.size();
    writes.fetch_add(1, std::memory_order_release);
    return true;
  }
  std::atomic<std::size_t> total{0};
  std::atomic<std::int64_t> writes{0};
};

// A match of the benchmarks: Legendary, a trail of 50, the ball kept in play, the player's
// paddle moving up and down.
struct RunningMatch {
  RunningMatch(int w, int h) : f(w, h) {
    kivo::Match& m = f.match;
    m.Difficulty = 3;
    m.SetDifficulty();
    m.MouseUsed = false;
    m.TrailLength = 50;
    m.ResizeTrail();
  }
  void Tick() {
    kivo::Match& m = f.match;
    m.Ball->Running = true;  // a served ball waits; keep it in play
    f.window.keys[static_cast<std::size_t>(m.KeyP1Up)] =
        static_cast<std::uint8_t>((ticks / 30) % 2 ? 0x80 : 0);
    m.Timer1Timer();
    ++ticks;
  }
  kivo::test::CourtFixture f;
  std::int64_t ticks = 0;
};

// RunningMatch recorded as the game window records it.
class RecordedMatch {
 public:
  RecordedMatch(int w, int h) : match_(w, h) {
    kivo::Match& m = match_.f.match;
    recorder_ = std::make_unique<kivo::ReplayRecorder>(kivo::MatchReplayHeader(m, "bench", 0),
                                                       match_.f.window.Image(), m.Tones, sink_);
    match_.f.window.paintThrough = &recorder_->Canvas();
    Picture();
  }
  void Tick() {
    match_.Tick();
    recorder_->EndTick(match_.f.match);
    if (recorder_->TicksRecorded() % 6000 == 0) Picture();
  }
  // Ends the recording; its bytes per minute of play.
  double Finish() {
    recorder_->Finish();
    match_.f.window.paintThrough = nullptr;
    return static_cast<double>(sink_.total) * 6000.0 / static_cast<double>(match_.ticks);
  }
  bool Failed() const { return recorder_->Failed(); }
  // Waits (at most a second) until the coder has handed over every full block: the game's
  // ticks are 10 ms apart, and the coder's second of work (a fraction of a millisecond) is done
  // between two of them, not on the same core at the same time as one.
  void WaitCoded() const {
    const std::int64_t blocks = 1 + recorder_->TicksRecorded() / 100;  // the header, then blocks
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (sink_.writes.load(std::memory_order_acquire) < blocks &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }

 private:
  void Picture() {
    const QImage& image = match_.f.window.Image().Image();
    recorder_->Picture(image.width(), image.height(),
                       std::span(reinterpret_cast<const std::uint32_t*>(image.constBits()),
                                 static_cast<std::size_t>(image.width()) *
                                     static_cast<std::size_t>(image.height())));
  }
  RunningMatch match_;
  CountingSink sink_;
  std::unique_ptr<kivo::ReplayRecorder> recorder_;
};

void Ticks(benchmark::State& state, bool region) {
  RunningMatch match(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::int64_t rects = 0;
  for (auto _ : state) {
    match.Tick();
    if (region) rects += match.f.window.Image().TakeChanges().rectCount();
  }
  state.SetItemsProcessed(match.ticks);
  if (region) {
    state.counters["rects"] = static_cast<double>(rects) / static_cast<double>(match.ticks);
  }
}
void RunningTick(benchmark::State& state) { Ticks(state, false); }
void RunningTickAndRegion(benchmark::State& state) { Ticks(state, true); }
BENCHMARK(RunningTick)->Args({640, 545})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(RunningTickAndRegion)->Args({640, 545})->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// One iteration is a second of play (a block) of each match, the order swapped every iteration
// so that neither always runs on a cache the other has just warmed or cooled. Paced (the third
// argument 1): the recording's coder finishes its block before the next batch starts, as it does
// between two ticks of the game; 0: the coder works on another core while the ticks run back to
// back, as no game does. `coder_us` is the process's CPU per recorded tick beyond the ticks'.
void RecordingCost(benchmark::State& state) {
  constexpr int kBatch = 100;
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const bool paced = state.range(2) != 0;
  RunningMatch off(w, h);
  RecordedMatch on(w, h);
  std::vector<double> offUs;
  std::vector<double> onUs;
  std::vector<double> ratios;
  double tickSeconds = 0;
  const auto batch = [&](auto& match) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) match.Tick();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    tickSeconds += took.count();
    return took.count() * 1e6 / kBatch;
  };
  const double cpuStart = kivo::bench::ProcessCpuSeconds();
  bool onFirst = false;
  for (auto _ : state) {
    double plain = 0;
    double recorded = 0;
    if (onFirst) {
      recorded = batch(on);
      if (paced) on.WaitCoded();
      plain = batch(off);
    } else {
      plain = batch(off);
      recorded = batch(on);
      if (paced) on.WaitCoded();
    }
    onFirst = !onFirst;
    offUs.push_back(plain);
    onUs.push_back(recorded);
    ratios.push_back(recorded / plain);
  }
  if (on.Failed()) state.SkipWithError("the recording stopped: its coder fell behind");
  const double coderSeconds = kivo::bench::ProcessCpuSeconds() - cpuStart - tickSeconds;
  const double perMinute = on.Finish();
  const double ratio = Median(ratios);
  state.counters["off_us"] = Median(offUs);
  state.counters["on_us"] = Median(onUs);
  state.counters["on_over_off"] = ratio;
  state.counters["coder_us"] =
      coderSeconds * 1e6 / static_cast<double>(state.iterations() * kBatch);
  state.counters["bytes_per_minute"] = perMinute;
  std::printf("MEASURE replay_bytes_per_minute_%dx%d %.0f\n", w, h, perMinute);
  std::printf("MEASURE replay_tick_on_over_off_%dx%d%s %.4f\n", w, h, paced ? "" : "_unpaced",
              ratio);
}
BENCHMARK(RecordingCost)
    ->Args({640, 545, 1})
    ->Args({1920, 1080, 1})
    ->Args({640, 545, 0})
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond);

void FrameOnly(benchmark::State& state) {
  kivo::test::CourtFixture f;
  kivo::Match& m = f.match;
  for (auto _ : state) {
    m.DrawScores();
    m.Ball->Draw(m);
    m.PlayerSide->Draw(m);
    m.AISide->Draw(m);
  }
}
BENCHMARK(FrameOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return kivo::bench::RunOffscreen(argc, argv); }
