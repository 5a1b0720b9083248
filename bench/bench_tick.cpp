// One running tick of a single-player match with its frame on the designed 640 x 545 court:
// input, the computer opponent, the ball's step and the painting of the whole frame on the
// court image (the canvas records what each operation changed as it paints). The goal is under
// 0.3 ms a tick, five per cent of the 10 ms budget. RunningTickAndRegion adds what the game
// window does after each tick: turning the recorded changes into the region to copy.
#include <benchmark/benchmark.h>

#include "court_window.h"
#include "offscreen_main.h"

namespace {

void Ticks(benchmark::State& state, bool region) {
  kivo::test::CourtFixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  kivo::Match& m = f.match;
  m.Difficulty = 3;
  m.SetDifficulty();
  m.MouseUsed = false;
  m.TrailLength = 50;
  m.ResizeTrail();
  std::int64_t ticks = 0;
  std::int64_t rects = 0;
  for (auto _ : state) {
    m.Ball->Running = true;  // a served ball waits; keep it in play
    f.window.keys[static_cast<std::size_t>(m.KeyP1Up)] =
        static_cast<std::uint8_t>((ticks / 30) % 2 ? 0x80 : 0);
    m.Timer1Timer();
    if (region) rects += f.window.Image().TakeChanges().rectCount();
    ++ticks;
  }
  state.SetItemsProcessed(ticks);
  if (region) state.counters["rects"] = static_cast<double>(rects) / static_cast<double>(ticks);
}
void RunningTick(benchmark::State& state) { Ticks(state, false); }
void RunningTickAndRegion(benchmark::State& state) { Ticks(state, true); }
BENCHMARK(RunningTick)->Args({640, 545})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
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
