#!/usr/bin/env bash
# kivo.exe under Wine when another program already holds port 23: it hosts on the fallback port
# 2323 with no box, and the launcher's one line says why ("Hosting on port 2323: another
# program uses port 23."). Windows lets any account listen on 23, so a holder of the port is the
# way Windows players meet the fallback.
#
# fallback_port.sh RUNNER: RUNNER starts kivo.exe under Wine (tests/windows/kivo-wine);
# WINEPREFIX is the run's private prefix, whose wineserver must not be running: it is started
# afresh in a network namespace of this test's own (loopback only), so that neither the holder
# nor Kivo touches the machine's own port 23. Needs root (the namespace); skipped with status 77
# without it. Prints "TIME ..." (from the start to the launcher's line).
. "$(dirname "$0")/../e2e/lib.sh"
KIVO=$1
: "${WINEPREFIX:?a Wine prefix}"

[ "$(id -u)" -eq 0 ] || { echo "SKIP: a network namespace needs root"; exit 77; }
export PATH="$PATH:/usr/sbin:/sbin"
for tool in ip ss nsenter python3 xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh)"; exit 77; }
done

NS=kivo-fallback-$$
HOLDER_PID=""
# The programs first (e2e_cleanup: Kivo, its display), then the holder, then the namespace; and
# the prefix's wineserver, which lives in the namespace.
fallback_cleanup() {
  [ -z "$HOLDER_PID" ] || { kill "$HOLDER_PID" 2>/dev/null; wait "$HOLDER_PID" 2>/dev/null; } || true
  timeout 30 wineserver -k 2>/dev/null || true
  ip netns del "$NS" 2>/dev/null || true
}
trap 'status=$?; command=$BASH_COMMAND; e2e_cleanup $status "$command"; fallback_cleanup' EXIT

ip netns add "$NS" 2>/dev/null || { echo "SKIP: cannot make a network namespace here"; exit 77; }
ip -n "$NS" link set lo up
in_ns() { nsenter --net="/run/netns/$NS" "$@"; }
listens() { in_ns ss -Hltn "sport = :$1" | grep -q LISTEN; }

# The holder: another program on port 23, on every IPv4 address (which a dual-stack listener on
# the IPv6 wildcard, as Kivo's is, collides with). nsenter execs it: the process started here
# is the holder itself.
nsenter --net="/run/netns/$NS" python3 -c '
import socket, time
s = socket.socket()
s.bind(("0.0.0.0", 23))
s.listen()
time.sleep(600)
' &
HOLDER_PID=$!
await "the holder does not listen on port 23" listens 23

start_x
sleep 1 # Qt may fail to reach a display that has only just come up
STARTED=$(now_ms)
KIVO_NO_PORT_MAPPING=1 KIVO_DISCOVERY_PORT=0 ip netns exec "$NS" "$KIVO" >"$E2E_TMP/kivo.log" 2>&1 &
E2E_PIDS+=($!)
await_line kivo "kivo: Hosting on port 2323: another program uses port 23." 60
echo "TIME start to the launcher's line (port 23 held): $ELAPSED ms"
await "kivo.exe does not listen on port 2323" listens 2323
wait_window Kivo >/dev/null
# No box: an error report is a "Kivo: " line on standard error and a second window named Kivo.
sleep 1
reports=$(grep -a '^Kivo: ' "$E2E_TMP/kivo.log" | grep -v '^Kivo: no audio output device' || true)
[ -z "$reports" ] || fail "kivo.exe reported an error (a box): $reports"
windows=$(xdotool search --onlyvisible --name '^Kivo$' 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "$windows windows named Kivo: a box beside the launcher"
in_ns timeout 3 bash -c 'exec 3<>/dev/tcp/127.0.0.1/2323' ||
  fail "nothing takes a connection on 127.0.0.1:2323"
echo "PASS: port 23 held: kivo.exe hosts on 2323 with no box and says so in the launcher's line"
