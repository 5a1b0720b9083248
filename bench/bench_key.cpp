// The program's key as the player meets it: the start-up read of the winning score, Save Game
// and Load Game, with a normal settings file and with the largest file the store still reads
// (just under 64 KiB of valid lines; a larger one is damaged and not read at all). Figures are
// medians of repeated runs. The goal is under 5 ms a median for a normal file; the GUI thread
// waits for each of these.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "court_window.h"
#include "kivo_savegame.h"
#include "offscreen_main.h"
#include "registry_key.h"
#include "settings_file.h"

namespace {

const QByteArray kNormal =
    "[General]\nwinscore=12\nx=100\ny=200\nspeed=-75\nslope=3\nAIpos=-40\nPlayerpos=60\n"
    "AIScore=3\nPlayerScore=4\ndifficulty=2\nfromplayer=1\n";

QByteArray Largest() {
  QByteArray b = kNormal;
  for (int i = 0;; ++i) {
    const QByteArray line = "value" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    if (b.size() + line.size() > kivo::settings_file::kLargestFile) return b;
    b += line;
  }
}

// Lays out the settings file for a run: argument 0 the normal file, 1 the largest.
void LayOut(const benchmark::State& state) {
  const QString file = kivo::RegistryKey::Location();
  QDir().mkpath(QFileInfo(file).path());
  QFile f(file);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(state.range(0) == 0 ? kNormal : Largest());
}

void StartUpRead(benchmark::State& state) {
  LayOut(state);
  kivo::test::CourtFixture f;
  for (auto _ : state) {
    kivo::RegistryKey key;
    kivo::ReadStoredWinScore(f.match, key);
  }
  if (f.match.WinScore != 12) state.SkipWithError("the stored winning score was not read");
}

void SaveGame(benchmark::State& state) {
  LayOut(state);
  kivo::test::CourtFixture f;
  for (auto _ : state) {
    kivo::RegistryKey key;
    kivo::SaveGame(f.match, key);
  }
}

void LoadGame(benchmark::State& state) {
  LayOut(state);
  kivo::test::CourtFixture f;
  for (auto _ : state) {
    kivo::RegistryKey key;
    kivo::LoadGame(f.match, key);
  }
  if (f.match.AISide->Score != 3) state.SkipWithError("the saved match was not loaded");
}

void Settings(benchmark::internal::Benchmark* b) {
  b->ArgName("largest")->Arg(0)->Arg(1);
  b->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(StartUpRead)->Apply(Settings);
BENCHMARK(SaveGame)->Apply(Settings);
BENCHMARK(LoadGame)->Apply(Settings);

}  // namespace

int main(int argc, char** argv) {
  // A private settings folder: the benchmark never touches the user's own file.
  const QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  return kivo::bench::RunOffscreen(argc, argv);
}
