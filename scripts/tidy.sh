#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the program's own sources in src/, one process
# per file and as many at once as there are processors, with the compile commands of the dev
# preset's build. Headers are checked through the sources that include them; generated files
# (moc's, rcc's) and the tests, benchmarks and fuzz targets are not.
#
#   scripts/tidy.sh [--build DIR] [FILE...]
#     --build DIR   the build folder whose compile_commands.json to use (default build/dev,
#                   configured and built first when missing: moc's output must exist)
#     FILE          only these sources (default every .cpp under src/)
#   JOBS (default: nproc) sets how many files are checked at once; CLANG_TIDY names the binary.
#
# Prints every finding and, at the end, how many files had findings; exits 1 when any did.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=build/dev
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    -*) echo "usage: $0 [--build DIR] [FILE...]" >&2; exit 2 ;;
    *) files+=("$1"); shift ;;
  esac
done
jobs=${JOBS:-$(nproc)}
tidy=${CLANG_TIDY:-}
if [ -z "$tidy" ]; then
  # Debian 12 ships clang-tidy 14 as clang-tidy-14; the plain name is its alternative.
  for candidate in clang-tidy-14 clang-tidy; do
    if command -v "$candidate" >/dev/null 2>&1; then tidy=$candidate; break; fi
  done
fi
[ -n "$tidy" ] || { echo "clang-tidy not found: scripts/deps.sh installs it" >&2; exit 2; }

if [ ! -f "$build/compile_commands.json" ]; then
  if [ "$build" != build/dev ]; then
    echo "no compile_commands.json in $build" >&2
    exit 2
  fi
  cmake --preset dev >/dev/null
fi
# The sources include moc's output (and AUTOMOC's headers), which only a build makes.
if [ "$build" = build/dev ]; then cmake --build --preset dev -j"$jobs" >/dev/null; fi

if [ ${#files[@]} -eq 0 ]; then
  # The sources this build compiles: another system's backends (the Windows files on Linux) have
  # no compile command, and clang-tidy would guess one that cannot parse them.
  mapfile -t files < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, sys
root = os.path.realpath(sys.argv[2])
compiled = {os.path.realpath(os.path.join(e["directory"], e["file"]))
            for e in json.load(open(sys.argv[1]))}
for f in sorted(compiled):
    rel = os.path.relpath(f, root)
    if rel.startswith("src" + os.sep) and rel.endswith(".cpp"):
        print(rel)
PY
  )
fi

out=$(mktemp -d "${TMPDIR:-/tmp}/kivo-tidy.XXXXXX")
trap 'rm -rf "$out"' EXIT

started=$(date +%s)
# One log per file, so that parallel runs do not interleave their findings.
printf '%s\0' "${files[@]}" |
  xargs -0 -P "$jobs" -I{} sh -c '
    log="$1/$(printf %s "$2" | tr / _).log"
    if ! "$0" --quiet -p "$3" "$2" >"$log" 2>&1; then echo failed >>"$log"; fi
  ' "$tidy" "$out" {} "$build"

# clang-tidy prints "N warnings generated" for what it suppressed in system and Qt headers:
# noise without a finding. A file with a finding (or a tool failure) keeps its log.
bad=0
for log in "$out"/*.log; do
  [ -e "$log" ] || continue
  if grep -qE ': (warning|error):|^failed$' "$log"; then
    grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log"
    bad=$((bad + 1))
  fi
done
echo "tidy: ${#files[@]} files in $(($(date +%s) - started)) s, $bad with findings"
[ "$bad" -eq 0 ]
