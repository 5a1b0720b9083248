#!/usr/bin/env bash
# Plants small faults in the game's code, one at a time, and tells which ones the test suite
# catches. The faults are listed in scripts/mutants.txt (format described there); each names an
# exact piece of code and what to put in its place. The piece is looked for in the whole of
# src/, so the list keeps working while files are split or moved; a piece found nowhere, or in
# more than one place, is reported "stale" and skipped.
#
# Everything happens in a scratch copy of the working tree (its tracked and new files) with its
# own build directory; the working tree itself is never touched. The suite runs without the
# e2e, install and audio labels, under each test's own CTest limit (a shorter one made loaded
# machines fail tests that were merely slow). A fault's own tests run first (those named for
# its file: test_ball for ball.cpp, test_savegame for kivo_savegame.cpp), then the rest; the run
# stops at its first failing test, and that test is run again alone: a failure that does not come back alone is reported
# "unsure" (it failed only beside other tests) and not counted as caught. A test that fails
# without any fault gets one more try before the trial is given up.
#
#   scripts/mutants.sh [--list FILE] [--only TEXT] [--check] [--keep]
#     --list FILE   the faults to plant (default scripts/mutants.txt)
#     --check       only tell which entries are stale: nothing is built or run
#     --only TEXT   plant only the faults whose description contains TEXT
#     --keep        leave the scratch copy in place and print where it is
#   JOBS (default 2) sets the build's parallel jobs.
#
# Prints one line per fault (caught by which tests / unsure / MISSED / stale / build failed) and
# the figure "caught N of M", M counting the faults that were planted and built. It exits 0 whatever
# the figure: the trial informs, it does not gate. It exits 1 only when the suite fails before
# any fault is planted.
set -euo pipefail
# Code is full of "&": in a replacement it must stay itself, not stand for the matched text.
shopt -u patsub_replacement 2>/dev/null || true
cd "$(dirname "$0")/.."
root=$PWD

list=scripts/mutants.txt
only=""
keep=0
check=0
while [ $# -gt 0 ]; do
  case "$1" in
    --list) list=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --check) check=1; shift ;;
    *) echo "usage: $0 [--list FILE] [--only TEXT] [--check] [--keep]" >&2; exit 2 ;;
  esac
done
[ -f "$list" ] || { echo "no list of faults at $list" >&2; exit 2; }
list=$(realpath "$list")
jobs=${JOBS:-2}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kivo-mutants.XXXXXX")
cleanup() {
  if [ "$keep" = 1 ]; then echo "scratch copy kept in $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT

# The scratch copy: every file git tracks or would add, as it is in the working tree now.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar -C "$root" --null -T - -cf - | tar -C "$scratch" -xf -
src="$scratch/src"
build="$scratch/build"

# Left out: the real program under Xvfb (slow: the e2e tests, and the install tests, which also
# pack and unpack the Debian package each time, up to minutes a fault on a busy machine for what
# the code's own tests see first), and real sound through a sound server, whose timing on a busy
# machine is no verdict on a planted fault.
skip_labels='e2e|install|audio'

build_all() { cmake --build "$build" -j"$jobs" >"$scratch/build.log" 2>&1; }

# The names of the failed tests in a ctest log, on one line; "(ctest itself)" when ctest failed
# without naming a test (it could not run at all).
failed_tests() {
  if grep -q 'The following tests FAILED:' "$1"; then
    sed -n '/The following tests FAILED:/,$p' "$1" |
      sed -nE 's/^[[:space:]]*[0-9]+ - ([A-Za-z0-9_]+) .*/\1/p' | sort -u | paste -sd' ' -
  else
    echo "(ctest itself)"
  fi
}

# Runs the suite ($@: more ctest options); prints the names of the failed tests on one line
# (empty when all pass).
run_suite() {
  local out="$scratch/ctest.log"
  if QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -LE "$skip_labels" -j"$jobs" "$@" \
    >"$out" 2>&1; then
    return 0
  fi
  failed_tests "$out"
}

# The tests named for the file $where, as a ctest regular expression: its name, its name
# without "kivo_", or its name's first word, whichever names a test first; empty for none.
own_tests() {
  local stem candidate
  stem=$(basename "${where%.*}")
  for candidate in "$stem" "${stem#kivo_}" "${stem%%_*}"; do
    if ctest --test-dir "$build" -N -R "^test_$candidate" | grep -q '^ *Test *#'; then
      echo "^test_$candidate"
      return
    fi
  done
}

# Runs the named tests again, one at a time; prints those that fail again.
run_alone() {
  local out="$scratch/ctest-alone.log" regex
  regex="^($(printf '%s' "$*" | tr ' ' '|'))\$"
  if QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -R "$regex" -j1 >"$out" 2>&1; then
    return 0
  fi
  failed_tests "$out"
}

if [ "$check" = 0 ]; then
  if command -v ccache >/dev/null 2>&1; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$scratch"
    [ -n "${CCACHE_DIR:-}" ] || [ ! -d /work/.ccache ] || export CCACHE_DIR=/work/.ccache
  fi
  echo "Building the scratch copy and running the suite without faults..."
  # Warnings stay warnings: a planted fault may well leave a variable unused.
  cmake -S "$scratch" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIVO_WERROR=OFF \
    -DKIVO_BUILD_BENCH=OFF >/dev/null
  if ! build_all; then
    tail -20 "$scratch/build.log"
    echo "the unchanged code does not build; no trial" >&2
    exit 1
  fi
  failed=$(run_suite --repeat until-pass:2)
  if [ -n "$failed" ]; then
    echo "the suite fails without any fault planted ($failed); no trial" >&2
    exit 1
  fi
fi

# Reads a file whole, keeping trailing newlines.
slurp() {
  local text
  text=$(cat -- "$1"; printf x)
  printf '%s' "${text%x}"
}

# Plants one fault: replaces the single occurrence of $snippet in src/ by $replacement.
# Sets $where (the file, relative to the copy) and $original (its old contents); fails with a
# reason in $stale when the snippet occurs other than exactly once.
plant() {
  local f text rest count total=0 hits=()
  while IFS= read -r -d '' f; do
    text=$(slurp "$f")
    rest=${text//"$snippet"/}
    count=$(( (${#text} - ${#rest}) / ${#snippet} ))
    if [ "$count" -gt 0 ]; then
      total=$((total + count))
      hits+=("${f#"$scratch"/}")
    fi
  done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
  if [ "$total" -eq 0 ]; then
    stale="not found in src/"
    return 1
  fi
  if [ "$total" -gt 1 ]; then
    stale="found $total times (${hits[*]})"
    return 1
  fi
  where=${hits[0]}
  original=$(slurp "$scratch/$where")
  printf '%s' "${original/"$snippet"/"$replacement"}" >"$scratch/$where"
}

restore() { printf '%s' "$original" >"$scratch/$where"; }

caught=0
unsure=0
planted=0
stale_count=0
broken=0
missed_list=()

try_fault() {
  [ -n "$description" ] || return 0
  if [ -n "$only" ] && [[ "$description" != *"$only"* ]]; then return 0; fi
  if [ -z "$snippet" ]; then
    printf 'stale         %s: no code given\n' "$description"
    stale_count=$((stale_count + 1))
    return 0
  fi
  stale=""
  if ! plant; then
    printf 'stale         %s: %s\n' "$description" "$stale"
    stale_count=$((stale_count + 1))
    return 0
  fi
  if [ "$check" = 1 ]; then
    printf 'ok            %s (%s)\n' "$description" "$where"
    restore
    return 0
  fi
  if ! build_all; then
    printf 'build failed  %s (%s)\n' "$description" "$where"
    broken=$((broken + 1))
    restore
    return 0
  fi
  planted=$((planted + 1))
  local by own again=""
  own=$(own_tests)
  by=""
  [ -z "$own" ] || by=$(run_suite --stop-on-failure -R "$own")
  if [ -z "$by" ]; then
    if [ -n "$own" ]; then by=$(run_suite --stop-on-failure -E "$own"); else by=$(run_suite --stop-on-failure); fi
  fi
  if [ -n "$by" ] && [ "$by" != "(ctest itself)" ]; then again=$(run_alone "$by"); fi
  restore
  if [ "$by" = "(ctest itself)" ] || [ -n "$again" ]; then
    caught=$((caught + 1))
    printf 'caught        %s (%s) by %s\n' "$description" "$where" "${again:-$by}"
  elif [ -n "$by" ]; then
    unsure=$((unsure + 1))
    printf 'unsure        %s (%s): %s failed beside other tests, passed alone\n' \
      "$description" "$where" "$by"
  else
    printf 'MISSED        %s (%s)\n' "$description" "$where"
    missed_list+=("$description")
  fi
}

# The list: "* description", then "- code" lines (the piece to find, joined by newlines) and
# "+ code" lines (what replaces it; none to drop the piece). Text starts after "- " or "+ "
# exactly, so indentation inside a multi-line piece counts. "#" lines and blank lines separate.
description=""
snippet=""
replacement=""
have_plus=0
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    '* '*)
      try_fault
      description=${line#\* }
      snippet=""
      replacement=""
      have_plus=0
      ;;
    '-' | '- '*)
      text=${line#-}
      text=${text# }
      if [ -z "$snippet" ]; then snippet=$text; else snippet+=$'\n'"$text"; fi
      ;;
    '+' | '+ '*)
      text=${line#+}
      text=${text# }
      if [ "$have_plus" = 0 ]; then replacement=$text; have_plus=1; else replacement+=$'\n'"$text"; fi
      ;;
    *) ;;
  esac
done <"$list"
try_fault

echo
if [ "$check" = 1 ]; then
  echo "$stale_count stale"
  exit 0
fi
echo "caught $caught of $planted ($unsure unsure, $stale_count stale, $broken did not build)"
if [ ${#missed_list[@]} -gt 0 ]; then
  echo "missed:"
  printf '  %s\n' "${missed_list[@]}"
fi
