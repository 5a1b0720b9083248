// A long replay as a viewer opens and seeks it: a ten-minute single-player match (60000 ticks,
// the ball kept in play, a picture of the court a minute as the game window records one) is
// recorded once; then opening its file, painting its first frame, seeking from nothing to its
// last tick and back to its middle, and playing a second of it forward.
#include <benchmark/benchmark.h>

#include <memory>

#include "court_window.h"
#include "offscreen_main.h"
#include "replay_court_qt.h"
#include "replay_frames.h"
#include "replay_reader.h"

namespace {

const std::vector<std::uint8_t>& TenMinutes() {
  static const std::vector<std::uint8_t> file = [] {
    kivo::test::CourtFixture f;
    kivo::Match& m = f.match;
    m.MouseUsed = false;
    m.WinScore = 100000;
    kivo::test::Recording rec(f.window, m);
    for (int t = 0; t < 60000; ++t) {
      m.Ball->Running = true;
      f.window.ReleaseKeys();
      if ((t / 37) % 3 == 0) f.window.Hold(m.KeyP1Up);
      if ((t / 37) % 3 == 1) f.window.Hold(m.KeyP1Down);
      m.Timer1Timer();
      rec.recorder->EndTick(m);
      if (rec.recorder->TicksRecorded() % 6000 == 0) rec.Picture();
    }
    rec.Finish();
    std::printf("MEASURE replay_ten_minute_bytes %zu\n", rec.sink.file.size());
    return rec.sink.file;
  }();
  return file;
}

std::unique_ptr<kivo::ReplayReader> Open() {
  std::string error;
  return kivo::ReplayReader::Open(TenMinutes(), error);
}

void OpenFile(benchmark::State& state) {
  TenMinutes();
  for (auto _ : state) benchmark::DoNotOptimize(Open());
}
BENCHMARK(OpenFile)->Unit(benchmark::kMillisecond);

void OpenToFirstFrame(benchmark::State& state) {
  TenMinutes();
  for (auto _ : state) {
    const auto replay = Open();
    kivo::QtReplayCourt court;
    kivo::ReplayPainter painter(*replay, court);
    painter.Show(0);
  }
}
BENCHMARK(OpenToFirstFrame)->Unit(benchmark::kMillisecond);

// A fresh painter (no copies kept yet) seeks to the far end, then back to the middle.
void SeekFarEndThenMiddle(benchmark::State& state) {
  const auto replay = Open();
  for (auto _ : state) {
    kivo::QtReplayCourt court;
    kivo::ReplayPainter painter(*replay, court);
    painter.Show(replay->TickCount() - 1);
    painter.Show(replay->TickCount() / 2);
  }
}
BENCHMARK(SeekFarEndThenMiddle)->Unit(benchmark::kMillisecond);

void PlayOneSecond(benchmark::State& state) {
  const auto replay = Open();
  kivo::QtReplayCourt court;
  kivo::ReplayPainter painter(*replay, court);
  std::int64_t t = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) painter.Show(t++ % replay->TickCount());
  }
}
BENCHMARK(PlayOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kivo::bench::RunOffscreen(argc, argv); }
