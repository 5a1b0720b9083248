#!/usr/bin/env bash
# A host on IPv6 behind a real home router's firewall, built from network namespaces, Debian's
# miniupnpd (PCP) and an nftables ruleset of our own that lets nothing in unless miniupnpd puts
# a pinhole into its chain:
#
#   home 2001:db8:1::5/64 ---- fe80::1, 2001:db8:1::1 router 2001:db8:2::1 ---- 2001:db8:2::7 outside
#        198.51.100.5/24       198.51.100.1           203.0.113.1            203.0.113.7
#   (Kivo, the host)           (miniupnpd on the home side)                  (the other player)
#
# Every address is from a documentation range and the namespaces have no route to any real
# network; miniupnpd reports 100.63.0.7 as its IPv4 outside address (see router.sh).
#
# pinhole.sh KIVO [CASE...]: runs every case, or the ones named: open (the pinhole opened, the
# launcher's words, the other player connects through it; gone after a quit through the window),
# signal (gone after SIGTERM), silent (a SIGTERM while the router answers nothing), restart
# (renewed past its lifetime, and back after the router starts again without it), none (a
# router that opens no pinholes: the LAN-side words, and nobody outside gets in). Needs root
# (namespaces); skipped with status 77 without it. Prints "MEASURE pinhole open: N ms" (from the
# program's start to the words) and "TIME ..." lines; asserts that a SIGTERM ends the program
# within 1 s (PINHOLE_END_BOUND_MS), the router's removals included. Everything it builds is
# taken down when it ends, failed or not. PINHOLE_WINE=1: KIVO runs kivo.exe under Wine
# (scripts/windows/test.sh, with the prefix's wineserver ended first so that it starts in the
# home namespace); the cases Wine cannot serve are skipped there with the reason (wine_skips).
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
KIVO=$1
shift
CASES=("$@")
[ ${#CASES[@]} -gt 0 ] || CASES=(open signal silent restart none)

net_require ip nft nsenter miniupnpd openbox wmctrl

# Namespaces named after this process, so that runs side by side never meet.
H=kivo-p6home-$$
R=kivo-p6router-$$
O=kivo-p6outside-$$
HOST6=2001:db8:1::5
# A signal ends the program within this, the router's removals included.
END_BOUND_MS=${PINHOLE_END_BOUND_MS:-1000}
WORDS_OPEN="Over IPv6, reachable from the internet at [$HOST6]:23."
WORDS_LAN="Over IPv6 this machine is [$HOST6]:23, an address on the LAN side of the router"

# The programs first (e2e_cleanup), while their namespaces are still there; then the router.
trap 'status=$?; command=$BASH_COMMAND; e2e_cleanup $status "$command"; net_cleanup' EXIT

in_router() { net_in "$R" "$@"; }
in_outside() { net_in "$O" "$@"; }

make_namespaces() {
  local ns
  for ns in "$H" "$R" "$O"; do
    net_namespace "$ns"
    # Addresses usable at once: no duplicate detection to wait for.
    net_in "$ns" sysctl -qw net.ipv6.conf.default.accept_dad=0 net.ipv6.conf.all.accept_dad=0
  done
  ip link add hr0 netns "$H" type veth peer name rh0 netns "$R"
  ip link add ro0 netns "$R" type veth peer name or0 netns "$O"
  ip -n "$H" addr add 198.51.100.5/24 dev hr0
  ip -n "$H" addr add "$HOST6/64" dev hr0 nodad
  ip -n "$H" link set hr0 up
  ip -n "$H" route add default via 198.51.100.1
  # As home routers announce themselves: the default IPv6 route by the router's link-local address.
  ip -n "$H" -6 route add default via fe80::1 dev hr0
  ip -n "$R" addr add 198.51.100.1/24 dev rh0
  ip -n "$R" addr add 2001:db8:1::1/64 dev rh0 nodad
  ip -n "$R" addr add fe80::1/64 dev rh0 nodad
  ip -n "$R" addr add 203.0.113.1/24 dev ro0
  ip -n "$R" addr add 2001:db8:2::1/64 dev ro0 nodad
  ip -n "$R" link set rh0 up
  ip -n "$R" link set ro0 up
  in_router sysctl -qw net.ipv4.ip_forward=1 net.ipv6.conf.all.forwarding=1
  ip -n "$O" addr add 203.0.113.7/24 dev or0
  ip -n "$O" addr add 2001:db8:2::7/64 dev or0 nodad
  ip -n "$O" link set or0 up
  ip -n "$O" -6 route add 2001:db8:1::/64 via 2001:db8:2::1
  # The home router's rules: home may go out (IPv4 masqueraded), nothing comes in unless
  # miniupnpd puts a pinhole (or an IPv4 forwarding) into its chains.
  net_router_rules "$R" rh0 "ip version 4"
}

# start_daemon LINES...: miniupnpd in the router namespace serving PCP and NAT-PMP (and UPnP)
# on the home side; extra config LINES after the common ones.
start_daemon() {
  start_miniupnpd "$R" 5351 "ext_ifname6=ro0" "ext_ip=100.63.0.7" "listening_ip=rh0" \
    "port=5000" "enable_natpmp=yes" "enable_upnp=yes" \
    "uuid=3d3cec3a-8cf0-11e0-98ee-001a6bd2d07c" \
    "allow 1-65535 198.51.100.0/24 1-65535" "deny 0-65535 0.0.0.0/0 0-65535" "$@"
}

# The router's pinhole for the host's port 23, as its rules show: miniupnpd matches the
# destination address as raw bytes of the IPv6 header (@nh,192,128). (Read whole before grep:
# with pipefail a grep -q that stops early would fail the pipe.)
HOST6_BYTES=0x20010db8000100000000000000000005
pinhole_rules() { in_router nft list chain inet filter miniupnpd; }
pinhole_open() { grep -qE "dport 23 @nh,192,128 $HOST6_BYTES " <<<"$(pinhole_rules)"; }
no_pinhole() { ! grep -q "@nh,192,128" <<<"$(pinhole_rules)"; }

# The other player's connection to the host's IPv6 address.
outside_connects() { in_outside timeout 3 bash -c "exec 3<>/dev/tcp/$HOST6/23" 2>/dev/null; }

# run_home NAME: Kivo in the home namespace on a display of its own (and a window manager, so
# that its window can be closed as a player closes it), asking the router; its standard error in
# $E2E_TMP/NAME.log. Sets PID and STARTED.
run_home() {
  local name=$1 dir="$E2E_TMP/$1"
  mkdir -p "$dir/config" "$dir/runtime"
  chmod 700 "$dir/runtime"
  start_x
  DISPLAY=$DISPLAY openbox --sm-disable >"$E2E_TMP/openbox-$name.txt" 2>&1 &
  E2E_PIDS+=($!)
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
  STARTED=$(now_ms)
  XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" KIVO_NO_PORT_MAPPING=0 \
    KIVO_DISCOVERY_PORT=0 env --default-signal=INT,TERM,HUP ip netns exec "$H" "$KIVO" \
    >"$E2E_TMP/$name.log" 2>&1 &
  PID=$!
  E2E_PIDS+=("$PID")
}

# wine_skips CASE: under Wine, says why CASE cannot run there, and succeeds. Wine 8 lists no
# IPv6 routes to Windows programs (GetIpForwardTable2 gives none: its ipv6_forward_enumerate_all
# is not implemented, nor are the IPv6 neighbours), so kivo.exe finds no router to ask for a
# pinhole; and a signal ends kivo.exe on the spot, as Windows has no signals to take.
wine_skips() {
  [ "${PINHOLE_WINE:-}" = 1 ] || return 1
  case $1 in
    signal) echo "SKIP: signal: under Wine a signal ends kivo.exe on the spot, without its orderly end" ;;
    *) echo "SKIP: $1: Wine lists no IPv6 routes to Windows programs, so kivo.exe finds no router to ask for a pinhole" ;;
  esac
}

# await_gone NAME: the program has ended within 2 s.
await_gone() {
  for _ in $(seq 40); do kill -0 "$PID" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$PID" 2>/dev/null && fail "$1: the program did not end"
  wait "$PID" || true
}

# The pinhole opened for the launcher, the words say so, the other player gets in through it;
# a quit through the window takes it away.
case_open() {
  wine_skips open && return 0
  start_daemon
  no_pinhole || fail "open: a pinhole before the host asked"
  run_home open
  await_line open "$WORDS_OPEN" 15
  echo "MEASURE pinhole open: $ELAPSED ms"
  await "open: no pinhole on the router: $(pinhole_rules)" pinhole_open
  outside_connects || fail "open: the other player cannot reach [$HOST6]:23 through the pinhole"
  local launcher
  launcher=$(wait_window Kivo)
  wmctrl -i -c "$launcher"
  await_gone open
  no_pinhole || fail "open: the pinhole is still there after the program quit: $(pinhole_rules)"
  grep -qF "kivo: the router no longer lets players in to port 23 over IPv6" "$E2E_TMP/open.log" ||
    fail "open: the host did not say the pinhole was removed"
  echo "PASS: open: pinhole opened, reachable from outside, removed on quit"
}

case_signal() {
  wine_skips signal && return 0
  start_daemon
  run_home signal
  await_line signal "$WORDS_OPEN" 15
  await "signal: no pinhole on the router" pinhole_open
  local t0 took
  t0=$(now_ms)
  kill -TERM "$PID"
  await_gone signal
  took=$(($(now_ms) - t0))
  echo "TIME SIGTERM to the program's end (the mapping and the pinhole removed): $took ms"
  [ "$took" -le "$END_BOUND_MS" ] || fail "signal: the end took $took ms (bound $END_BOUND_MS ms)"
  no_pinhole || fail "signal: the pinhole is still there after SIGTERM: $(pinhole_rules)"
  grep -qF "kivo: the router no longer forwards port 23" "$E2E_TMP/signal.log" ||
    fail "signal: the IPv4 mapping's removal was not said beside the pinhole's"
  echo "PASS: signal: the pinhole removed on SIGTERM, within the end's bound"
}

# The router goes silent while the host holds both the mapping and the pinhole: the two removals
# share the end's one budget, so a SIGTERM still ends the program within the bound, and the host
# says the pinhole lapses with its lifetime.
case_silent() {
  wine_skips silent && return 0
  start_daemon
  run_home silent
  await_line silent "$WORDS_OPEN" 15
  await_line silent "Reachable from the internet at 100.63.0.7:23" 15
  in_router nft -f - <<'EOF'
    table inet silence {
      chain input {
        type filter hook input priority -10; policy accept;
        udp dport 5351 drop
        tcp dport 5000 drop
      }
    }
EOF
  local t0 took
  t0=$(now_ms)
  kill -TERM "$PID"
  await_gone silent
  took=$(($(now_ms) - t0))
  in_router nft delete table inet silence
  echo "TIME SIGTERM to the program's end, the router silent: $took ms"
  [ "$took" -le "$END_BOUND_MS" ] || fail "silent: the end took $took ms (bound $END_BOUND_MS ms)"
  grep -qF "did not confirm in time that the IPv6 pinhole to port 23 is closed" \
    "$E2E_TMP/silent.log" || fail "silent: the host did not say the pinhole was left to lapse"
  echo "PASS: silent: ended within the bound while the router answered nothing"
}

# Renewals keep the pinhole past its lifetime (6 s, miniupnpd told to take so short a one), and
# a router that starts again without its pinholes has it back at the next renewal, whose answer's
# epoch shows the restart, while the launcher's words stay as they were.
case_restart() {
  wine_skips restart && return 0
  start_daemon "min_lifetime=1"
  KIVO_PORT_MAPPING_LEASE=6 run_home restart
  await_line restart "$WORDS_OPEN" 15
  await "restart: no pinhole on the router" pinhole_open
  sleep 8 # more than a lifetime: only renewals keep it
  pinhole_open || fail "restart: the pinhole lapsed while the launcher ran (not renewed)"
  start_daemon "min_lifetime=1"
  no_pinhole || fail "restart: the restarted router still has the pinhole"
  local t0
  t0=$(now_ms)
  await "restart: the pinhole did not come back after the router's restart" pinhole_open
  echo "TIME pinhole back after a router restart: $(($(now_ms) - t0)) ms"
  # The daemon's epoch began again: the host sees that the router lost its state (said as it
  # reads the answer, just after the daemon put the pinhole in).
  await_line restart "kivo: the router started again; it opened the IPv6 pinhole anew" 3
  outside_connects || fail "restart: the other player cannot get in after the router's restart"
  grep -qF "LAN side of the router" "$E2E_TMP/restart.log" &&
    fail "restart: the words changed while the pinhole was kept"
  kill -TERM "$PID"
  await_gone restart
  no_pinhole || fail "restart: the pinhole is still there after SIGTERM: $(pinhole_rules)"
  echo "PASS: restart: renewed past its lifetime, back after the router's restart"
}

# A router that opens no pinholes (IPv6 off in its daemon: PCP reaches nothing there): the
# address is said to be on the LAN side, and the other player cannot get in.
case_none() {
  start_daemon "ipv6_disable=yes"
  run_home none
  await_line none "$WORDS_LAN" 15
  echo "TIME LAN-side words (no pinhole offered): $ELAPSED ms"
  grep -qF "reachable from the internet at [$HOST6]" "$E2E_TMP/none.log" &&
    fail "none: the IPv6 address was said to be reachable"
  # The host listens there: the home side reaches it, the outside does not.
  in_router timeout 3 bash -c "exec 3<>/dev/tcp/$HOST6/23" || fail "none: the host does not listen"
  outside_connects && fail "none: the other player got in without a pinhole"
  kill -TERM "$PID"
  await_gone none
  echo "PASS: none: the LAN-side words, nobody outside gets in"
}

make_namespaces
for c in "${CASES[@]}"; do "case_$c"; done
