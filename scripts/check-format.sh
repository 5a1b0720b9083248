#!/usr/bin/env bash
# Checks that every tracked C++ file (.cpp and .h) is as clang-format (the style in
# .clang-format, Debian 12's clang-format 14) would write it. Changes nothing: it lists the files
# that differ, with the first of clang-format's complaints for each, and exits 1 if there are any.
# To fix a file: clang-format -i FILE.
#
#   scripts/check-format.sh [--quiet] [FILE...]
#     --quiet   only the list of files that differ and the count
#     FILE      only these files (default every tracked .cpp and .h)
#   CLANG_FORMAT names the binary; JOBS (default: nproc) how many files are checked at once.
set -euo pipefail
cd "$(dirname "$0")/.."

quiet=0
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --quiet) quiet=1; shift ;;
    -*) echo "usage: $0 [--quiet] [FILE...]" >&2; exit 2 ;;
    *) files+=("$1"); shift ;;
  esac
done
format=${CLANG_FORMAT:-}
if [ -z "$format" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1; then format=$candidate; break; fi
  done
fi
[ -n "$format" ] || { echo "clang-format not found: scripts/deps.sh installs it" >&2; exit 2; }
[ ${#files[@]} -gt 0 ] || mapfile -t files < <(git ls-files '*.cpp' '*.h')
jobs=${JOBS:-$(nproc)}

out=$(mktemp -d "${TMPDIR:-/tmp}/kivo-format.XXXXXX")
trap 'rm -rf "$out"' EXIT

# One log per file, kept only when the file differs (--dry-run -Werror exits non-zero then).
printf '%s\0' "${files[@]}" |
  xargs -0 -P "$jobs" -I{} sh -c '
    log="$1/$(printf %s "$2" | tr / _).log"
    if "$0" --dry-run -Werror --ferror-limit=1 "$2" >"$log" 2>&1; then rm -f "$log"; fi
  ' "$format" "$out" {}

differ=0
for log in "$out"/*.log; do
  [ -e "$log" ] || continue
  differ=$((differ + 1))
  if [ "$quiet" = 1 ]; then
    # The first line names the file and the place: "FILE:LINE:COL: error: code should be...".
    head -1 "$log" | cut -d: -f1
  else
    head -3 "$log"
  fi
done
echo "check-format: $differ of ${#files[@]} files differ from clang-format ($("$format" --version | grep -oE '[0-9]+\.[0-9.]+' | head -1))"
[ "$differ" -eq 0 ]
