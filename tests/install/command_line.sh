#!/usr/bin/env bash
# The real program's answers on the command line: exit status, the first line on standard output
# and on standard error. None of them may need a display: DISPLAY is unset and the platform is
# the one a desktop uses, so a program that tried to open a window would fail instead.
set -euo pipefail
KIVO=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# check EXPECTED_STATUS EXPECTED_STDOUT_LINE EXPECTED_STDERR_LINE [ENV=VALUE...] -- ARGS...
check() {
  local status=$1 out=$2 err=$3
  shift 3
  local env=()
  while [ "$1" != "--" ]; do env+=("$1"); shift; done
  shift
  local got=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$tmp/config" \
    XDG_RUNTIME_DIR="$tmp" "${env[@]}" timeout 20 "$KIVO" "$@" >"$tmp/out" 2>"$tmp/err" || got=$?
  local got_out got_err
  got_out=$(head -n1 "$tmp/out")
  got_err=$(head -n1 "$tmp/err")
  if [ "$got" != "$status" ] || [ "$got_out" != "$out" ] || [ "$got_err" != "$err" ]; then
    echo "FAIL: kivo $* ${env[*]}: status $got, out '$got_out', err '$got_err'" \
         "(expected $status, '$out', '$err')" >&2
    failures=$((failures + 1))
  fi
}

usage="Usage: kivo [options]"
check 0 "$usage" "" -- --help
check 0 "$usage" "" -- -h
check 0 "Kivo 5.2" "" -- --version
check 2 "" "kivo: Unknown option 'fast'." -- --fast
check 2 "" "kivo: Unexpected argument 'extra'." -- extra
check 2 "" "kivo: Missing value after '--port'." -- --port
check 2 "" "kivo: Invalid port '-1' for --port: give a number from 0 to 65535." -- --port=-1
check 2 "" "kivo: Invalid port '65536' for --port: give a number from 0 to 65535." -- --port=65536
check 2 "" "kivo: Invalid port 'abc' in KIVO_PORT: give a number from 0 to 65535." \
  KIVO_PORT=abc --
check 0 "Kivo 5.2" "" KIVO_PORT=abc -- --version

# A refusal shows the usage after what is wrong.
env -u DISPLAY "$KIVO" --fast 2>"$tmp/err" >/dev/null || true
grep -qxF "$usage" "$tmp/err" || { echo "FAIL: no usage after an unknown option" >&2; failures=$((failures + 1)); }

# A good line gets as far as the display: without one, Qt says so (the game itself would start).
# Qt aborts there; the subshell keeps the shell's report of it and any core file away.
got=0
(
  ulimit -c 0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$tmp" \
    timeout 20 "$KIVO" --port 2323 --old-speaker >"$tmp/out" 2>"$tmp/err"
) 2>/dev/null || got=$?
if [ "$got" = 0 ] || [ "$got" = 2 ] || ! grep -q 'display' "$tmp/err"; then
  echo "FAIL: a good command line did not reach the display (status $got)" >&2
  cat "$tmp/err" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "command line: all answers as expected"
