// One running tick of a single-player match with its frame on the designed 640 x 545 court:
// input, the computer opponent, the ball's step and the painting of the whole frame on the
// court image (the canvas records what each operation changed as it paints). The goal is under
// 0.3 ms a tick, five per cent of the 10 ms budget. RunningTickAndRegion adds what the game
// window does after each tick: turning the recorded changes into the region to copy.
// RunningTickRecorded is RunningTick with the match recorded as the game window records it (the
// canvas operations coded every tick, a block handed over each second, a picture of the court
// every 6000 ticks); the goal is within 2 % of RunningTick. It prints the replay's bytes per
// minute of play as a MEASURE line.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "court_window.h"
#include "offscreen_main.h"
#include "replay_recorder.h"

namespace {

// Takes the file's bytes and counts them: the writer thread's side is not the tick's cost.
class CountingSink final : public kivo::IReplaySink {
 public:
  bool Write(std::vector<std::uint8_t> bytes) override {
    total += bytes.size();
    return true;
  }
  std::size_t total = 0;
};

void Ticks(benchmark::State& state, bool region, bool record = false) {
  kivo::test::CourtFixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  kivo::Match& m = f.match;
  m.Difficulty = 3;
  m.SetDifficulty();
  m.MouseUsed = false;
  m.TrailLength = 50;
  m.ResizeTrail();
  std::int64_t ticks = 0;
  std::int64_t rects = 0;
  CountingSink sink;
  std::unique_ptr<kivo::ReplayRecorder> recorder;
  kivo::QtCanvas& court = f.window.Image();
  const auto picture = [&] {
    const QImage& image = court.Image();
    recorder->Picture(image.width(), image.height(),
                      std::span(reinterpret_cast<const std::uint32_t*>(image.constBits()),
                                static_cast<std::size_t>(image.width()) *
                                    static_cast<std::size_t>(image.height())));
  };
  if (record) {
    recorder = std::make_unique<kivo::ReplayRecorder>(kivo::MatchReplayHeader(m, "bench", 0), court,
                                                      m.Tones, sink);
    f.window.paintThrough = &recorder->Canvas();
    picture();
  }
  for (auto _ : state) {
    m.Ball->Running = true;  // a served ball waits; keep it in play
    f.window.keys[static_cast<std::size_t>(m.KeyP1Up)] =
        static_cast<std::uint8_t>((ticks / 30) % 2 ? 0x80 : 0);
    m.Timer1Timer();
    if (record) {
      recorder->EndTick(m);
      if (recorder->TicksRecorded() % 6000 == 0) picture();
    }
    if (region) rects += f.window.Image().TakeChanges().rectCount();
    ++ticks;
  }
  if (record) {
    recorder->Finish();
    f.window.paintThrough = nullptr;
    const double perMinute = static_cast<double>(sink.total) * 6000.0 / static_cast<double>(ticks);
    state.counters["bytes_per_minute"] = perMinute;
    std::printf("MEASURE replay_bytes_per_minute_%dx%d %.0f\n", static_cast<int>(state.range(0)),
                static_cast<int>(state.range(1)), perMinute);
  }
  state.SetItemsProcessed(ticks);
  if (region) state.counters["rects"] = static_cast<double>(rects) / static_cast<double>(ticks);
}
void RunningTick(benchmark::State& state) { Ticks(state, false); }
void RunningTickAndRegion(benchmark::State& state) { Ticks(state, true); }
void RunningTickRecorded(benchmark::State& state) { Ticks(state, false, true); }
BENCHMARK(RunningTick)->Args({640, 545})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(RunningTickRecorded)->Args({640, 545})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(RunningTickAndRegion)->Args({640, 545})->Unit(benchmark::kMicrosecond);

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
