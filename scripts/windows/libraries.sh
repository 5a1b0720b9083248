#!/usr/bin/env bash
# Builds the libraries Kivo for Windows links (Qt: qt.sh, SDL: sdl2.sh, Google Benchmark:
# benchmark.sh) into the cache, one after the other, and prints the time each took. A library
# already built with the same options is left as it is (its script says so at once), so
# scripts/windows/build.sh finds them ready afterwards.
#
# With --background the builds take only the processor time nothing else wants (the idle
# scheduling class, idle disk priority): CI starts it so beside the Linux suites, whose tests
# leave the cores idle much of the time while they wait on timers, sockets and displays.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--background" ]; then
  # The kernel shares the processor fairly between sessions first (autogroups) and only then
  # between the processes of a session: a build in a session of its own would take half the
  # processor from the suites whatever its own class. Its session is therefore put last too.
  echo 19 2>/dev/null >/proc/self/autogroup || true
  exec nice -n 19 chrt --idle 0 ionice -c 3 "./$(basename "$0")"
fi
for script in qt.sh sdl2.sh benchmark.sh; do
  t0=$(date +%s)
  "./$script" >/dev/null
  echo "Windows library ${script%.sh}: $(($(date +%s) - t0)) s"
done
