#!/usr/bin/env bash
# Runs a command beside a private PulseAudio server whose only sink is a null sink named
# "kivo": whatever plays there can be recorded from its monitor ("kivo.monitor", also the
# default source), and nothing reaches a loudspeaker. The server lives in a temporary
# directory and is stopped, by its own pid, when the command ends.
#
#   scripts/with-null-sink.sh build/release/bench/bench_tone
#
# The sink renders without rewinds, so its monitor carries each tone exactly as it was played.
set -euo pipefail

if ! command -v pulseaudio >/dev/null; then
  echo "with-null-sink: pulseaudio is not installed (Debian: pulseaudio pulseaudio-utils)" >&2
  exit 77
fi

dir=$(mktemp -d)
HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/config" \
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disallow-exit \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/pulse.sock" \
  -L "module-null-sink sink_name=kivo rate=48000 norewinds=1" >"$dir/pulseaudio.log" 2>&1 &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

for _ in $(seq 100); do
  [ -S "$dir/pulse.sock" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$dir/pulseaudio.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -S "$dir/pulse.sock" ]; then
  echo "with-null-sink: the server did not come up" >&2
  cat "$dir/pulseaudio.log" >&2
  exit 1
fi

export PULSE_SERVER="unix:$dir/pulse.sock"
status=0
"$@" || status=$?
exit "$status"
