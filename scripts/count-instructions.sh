#!/usr/bin/env bash
# Counts, under callgrind, the instructions of a running tick and of a tone's start, for one or
# more commits side by side: the check that a change which moves code leaves the work each path
# does alone.
#
#   scripts/count-instructions.sh [COMMIT...]    (default: HEAD)
#   JOBS (default 4) sets the build's parallel jobs; TICKS (500) and TONES (400) the work.
#
# Each commit is unpacked with `git archive` into a scratch folder (the repository and the
# working tree are not touched) and built in release. A small driver is added to that copy:
# a fixed number of ticks of a single-player match on the 640 x 545 court (the court fixture of
# tests/support, as bench_tick drives it), then a fixed number of tone starts on a silent
# output, each once the tone before it has ended. A benchmark's timed loop would not do: its
# iteration count moves, and with it the average. Nor would tones that overlap: a tone's start
# creates its thread, and what that costs depends on how many others are still running (the C
# library reuses a stack only once a thread has ended), which moved the count by 1 % from run
# to run. Callgrind collects only inside `Match::Timer1Timer` (or `KivoSoundEngine::StartTone`,
# on the calling thread), and the count is divided by the number of calls. Each figure is
# counted REPEAT times (3 unless set); prints one line per commit and figure, the median and
# the range.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
jobs=${JOBS:-4}
ticks=${TICKS:-500}
tones=${TONES:-400}
repeat=${REPEAT:-3}
[ $# -gt 0 ] || set -- HEAD

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kivo-count.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

write_driver() {
  cat >"$1/count_instructions.cpp" <<'EOF'
// Fixed work for callgrind: `ticks N` running ticks, or `tones N` tone starts.
#include <QGuiApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "audio_out.h"
#include "bench_system.h"
#include "court_window.h"
#include "kivo_soundengine.h"

namespace {

class SilentOut final : public kivo::IAudioOut {
 public:
  void PlayFor(double, std::uint32_t) override {}
  kivo::VoiceId StartVoice(double) override { return ++last_; }
  void StopVoice(kivo::VoiceId) override {}

 private:
  kivo::VoiceId last_ = 0;
};

// The match bench_tick's RunningTick drives, set up the same way: the driver is built into
// past commits' trees too, so it cannot share that benchmark's code.
void Ticks(int n) {
  kivo::test::CourtFixture f;
  kivo::Match& m = f.match;
  m.Difficulty = 3;
  m.SetDifficulty();
  m.MouseUsed = false;
  m.TrailLength = 50;
  m.ResizeTrail();
  for (int tick = 0; tick < n; ++tick) {
    m.Ball->Running = true;  // a served ball waits; keep it in play
    f.window.keys[static_cast<std::size_t>(m.KeyP1Up)] =
        static_cast<std::uint8_t>((tick / 30) % 2 ? 0x80 : 0);
    m.Timer1Timer();
  }
}

void Tones(int n, std::uint32_t family) {
  SilentOut out;
  KivoSoundEngine engine(std::make_unique<kivo::BeepOverVoices>(out, kivo::MachineTickClock()),
                         family);
  for (int i = 0; i < n; ++i) {
    while (engine.RunningTones() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.StartTone(i % 2 == 0 ? 500 : 1000, 75);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int n = std::atoi(argv[2]);
  kivo::bench::UseCourtPlatform();
  QGuiApplication app(argc, argv);
  if (std::strcmp(argv[1], "ticks") == 0) {
    Ticks(n);
  } else if (std::strcmp(argv[1], "tones") == 0) {
    Tones(n, kivo::kPlatformWin32Nt);
  } else if (std::strcmp(argv[1], "speaker") == 0) {
    Tones(n, kivo::kPlatformWin32Windows);
  } else {
    return 2;
  }
  return 0;
}
EOF
  cat >>"$1/CMakeLists.txt" <<'EOF'
add_executable(count_instructions count_instructions.cpp)
target_include_directories(count_instructions PRIVATE tests/support)
target_link_libraries(count_instructions PRIVATE kivo_app kivo_bench_system kivo_options)
EOF
}

# Instructions per call of the functions matching $2 in runs of the driver with $3 $4: the
# median of REPEAT runs and their range.
count() {
  local exe=$1 fn=$2 what=$3 n=$4 out="$scratch/callgrind.out" total counts=() i
  for ((i = 0; i < repeat; i++)); do
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out" \
      --toggle-collect="$fn" "$exe" "$what" "$n" >/dev/null 2>"$scratch/valgrind.log" ||
      { cat "$scratch/valgrind.log" >&2; exit 1; }
    total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out")
    [ -n "$total" ] || total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out")
    counts+=($((total / n)))
  done
  mapfile -t counts < <(printf '%s\n' "${counts[@]}" | sort -n)
  echo "${counts[$((repeat / 2))]} (${counts[0]}-${counts[$((repeat - 1))]})"
}

for commit in "$@"; do
  rev=$(git rev-parse --short "$commit^{commit}")
  tree="$scratch/$rev"
  mkdir -p "$tree"
  git archive "$rev" | tar -C "$tree" -xf -
  write_driver "$tree"
  cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_WERROR=ON \
    >"$scratch/configure.log" 2>&1 ||
    { tail -20 "$scratch/configure.log"; exit 1; }
  cmake --build "$tree/build" -j"$jobs" --target count_instructions >"$scratch/build.log" 2>&1 ||
    { tail -20 "$scratch/build.log"; exit 1; }
  exe="$tree/build/count_instructions"
  printf '%s  per running tick (%d ticks)     %s\n' "$rev" "$ticks" \
    "$(count "$exe" '*Match::Timer1Timer*' ticks "$ticks")"
  printf '%s  per StartTone, beep (%d tones)   %s\n' "$rev" "$tones" \
    "$(count "$exe" '*KivoSoundEngine::StartTone*' tones "$tones")"
  printf '%s  per StartTone, speaker (%d tones) %s\n' "$rev" "$tones" \
    "$(count "$exe" '*KivoSoundEngine::StartTone*' speaker "$tones")"
  rm -rf "$tree"
done
