#!/usr/bin/env bash
# A host behind a real home router, built from network namespaces, Debian's miniupnpd and an
# nftables ruleset of our own:
#
#   home 198.51.100.5/24 --+-- 198.51.100.1 router 203.0.113.1 ---- 203.0.113.7/24 outside
#   (Kivo, the host)        |  (NAT out, miniupnpd on the home side)  (the other player)
#   other 198.51.100.9/24 --+
#   (another machine of the home: a second host, or a fake UPnP device, fake_igd.py)
#
# Every address is from a documentation range and the namespaces have no route to any real
# network. miniupnpd will not serve while its outside address is a reserved one, so it is told
# to report 100.63.0.7 (public, just below the shared range): an address only ever reported,
# never sent to; the other player connects to the router's outside interface itself. The fake
# device reports 100.63.0.8 the same way.
#
# router.sh KIVO [CASE...]: runs every case, or the ones named: upnp natpmp both (the mapping is
# made and a match is played from outside through it), silent (no daemon), deny, held, twice,
# quit, renew, kill, off, paint; signals (SIGTERM, SIGINT, SIGHUP end the program in order),
# quitbad (a quit while the router's side hangs), landevice (a device of the home that is not
# the gateway), huge (a description of 512 MiB), richtext (markup and control characters in
# the router's words), twohosts (two hosts behind one router keep their ports through
# renewals), unanswered (a renewal that goes unanswered), flood (a device floods every search),
# player (a normal account on the fallback port, reached from outside at plain port 23),
# samplerules (miniupnpd's sample rules, the host on a normal account), deny23 (port 23 denied:
# IGD v2, v1, and with NAT-PMP), igdv1, restart (the router restarts: UPnP on another HTTP port,
# NAT-PMP's epoch from zero), fakes (fake gateways: a fault in a 200 answer, 718, 1.5 s per
# answer, a down WAN connection before a WANPPPConnection:2); named only, never run by default:
# stalled (a daemon stalled on NAT-PMP) and, for kivo.exe under Wine only, endsession (the end
# of the Windows session). Needs root (namespaces); skipped with status 77 without it. Prints
# what it measures as "TIME name: N ms" and "MEASURE name: value", and asserts only the hard
# bounds: the listening port free within 100 ms of a quit or signal, the program gone within
# 1 s, peak memory under 100 MB when fed hundreds of megabytes, a word on the router within
# the asking's bounds. Everything it builds is taken down when it ends,
# failed or not. ROUTER_CLIENT_KIVO names the outside player's program in the matches (KIVO
# unless set: the Windows checks put kivo.exe under Wine at home and the Linux build outside).
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
KIVO=$1
CLIENT_KIVO=${ROUTER_CLIENT_KIVO:-$1}
shift
CASES=("$@")
[ ${#CASES[@]} -gt 0 ] || CASES=(upnp natpmp both silent deny held twice quit renew kill off
  paint signals quitbad landevice huge richtext twohosts unanswered flood player samplerules
  deny23 igdv1 restart fakes)
HERE=$(cd "$(dirname "$0")" && pwd)
PORT_BOUND_MS=${ROUTER_PORT_BOUND_MS:-100}
END_BOUND_MS=${ROUTER_END_BOUND_MS:-1000}

net_require ip nft nsenter miniupnpd upnpc openbox wmctrl xwininfo python3

# Namespaces named after this process, so that runs side by side never meet.
H=kivo-home-$$
R=kivo-router-$$
O=kivo-outside-$$
N=kivo-other-$$
HOME_IP=198.51.100.5
ROUTER_OUTSIDE=203.0.113.1
REPORTED=100.63.0.7

# reaped PID: PID has been waited for; it leaves the list of what the ending stops, for the
# number may soon be another program's.
reaped() {
  local pid kept=()
  for pid in "${E2E_PIDS[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  E2E_PIDS=("${kept[@]}")
}

# end_process PID: SIGTERM, and SIGKILL if it is still there 2 s later; then reaped. For a
# program this test started and is done with, whatever state it is in.
end_process() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 40); do gone "$1" && break; sleep 0.05; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  reaped "$1"
}

# Every program still running when the test ends gets SIGTERM and, 2 s later, SIGKILL: one that
# hangs on the way out must not hang the test's own ending. (Everything in E2E_PIDS is a child
# of this shell not yet waited for: its number is still its own.)
router_reap() {
  local pid all
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 40); do
    all=1
    for pid in "${E2E_PIDS[@]}"; do gone "$pid" || { all=0; break; }; done
    [ "$all" = 1 ] && break
    sleep 0.05
  done
  for pid in "${E2E_PIDS[@]}"; do gone "$pid" || kill -9 "$pid" 2>/dev/null || true; done
}

trap 'status=$?; command=$BASH_COMMAND; router_reap; e2e_cleanup $status "$command"; net_cleanup' EXIT

in_router() { ip netns exec "$R" "$@"; }
in_outside() { ip netns exec "$O" "$@"; }

make_namespaces() {
  local ns
  for ns in "$H" "$R" "$O" "$N"; do net_namespace "$ns"; done
  # The home network: a bridge in the router, the host and the other machine on it.
  ip -n "$R" link add br0 type bridge
  ip link add hr0 netns "$H" type veth peer name rh0 netns "$R"
  ip link add nr0 netns "$N" type veth peer name rh1 netns "$R"
  ip link add ro0 netns "$R" type veth peer name or0 netns "$O"
  ip -n "$H" addr add "$HOME_IP/24" dev hr0
  # A global IPv6 address, which the launcher offers beside the router's.
  ip -n "$H" addr add 2001:db8::5/64 dev hr0 nodad
  ip -n "$H" link set hr0 up
  ip -n "$H" route add default via 198.51.100.1
  ip -n "$N" addr add 198.51.100.9/24 dev nr0
  ip -n "$N" link set nr0 up
  ip -n "$N" route add default via 198.51.100.1
  ip -n "$R" link set rh0 master br0
  ip -n "$R" link set rh1 master br0
  ip -n "$R" addr add 198.51.100.1/24 dev br0
  ip -n "$R" addr add "$ROUTER_OUTSIDE/24" dev ro0
  for link in br0 rh0 rh1; do ip -n "$R" link set "$link" up; done
  ip -n "$R" link set ro0 up
  in_router sysctl -qw net.ipv4.ip_forward=1
  # Where br_netfilter is loaded, bridged traffic goes through the router's forward chain,
  # whose policy drops it: machines of the home could not reach each other (a search from the
  # host would never reach the other machine). A home switch filters nothing.
  if in_router test -e /proc/sys/net/bridge/bridge-nf-call-iptables; then
    in_router sysctl -qw net.bridge.bridge-nf-call-iptables=0 net.bridge.bridge-nf-call-ip6tables=0
  fi
  ip -n "$O" addr add 203.0.113.7/24 dev or0
  ip -n "$O" link set or0 up
  # The home router's rules: home may go out (masqueraded), nothing comes in unless miniupnpd
  # puts a forwarding into its chains.
  net_router_rules "$R" br0 ""
}

# start_daemon NATPMP UPNP LINES...: miniupnpd in the router namespace serving NATPMP and UPNP
# (yes or no) on the home side; LINES are more lines of its configuration (rules, options). Its
# HTTP port is HTTP_PORT (5000 unless set; 0 picks another at each start, as the daemon's own
# default).
start_daemon() {
  local natpmp=$1 upnp=$2
  shift 2
  start_miniupnpd "$R" "1900|5351" "ext_ip=$REPORTED" "listening_ip=br0" \
    "port=${HTTP_PORT:-5000}" "enable_natpmp=$natpmp" "enable_upnp=$upnp" \
    "uuid=3d3cec3a-8cf0-11e0-98ee-001a6bd2d07b" "$@"
}

ALLOW_HOME=("allow 1024-65535 198.51.100.0/24 1024-65535" "allow 23 198.51.100.0/24 23"
  "deny 0-65535 0.0.0.0/0 0-65535")

# The router forwards outside port 23 to TARGET (default: the host), as its rules show.
# (The rules are read whole before they are searched: with pipefail, a grep -q that stops
# reading early would fail the pipe it matched in.)
router_rules() { in_router nft list chain inet nat prerouting_miniupnpd; }
forwarded_to() { grep -q "dnat .*${1:-$HOME_IP}:23" <<<"$(router_rules)"; }
not_forwarded() { ! grep -q "dnat" <<<"$(router_rules)"; }


# A display of its own for the next program (start_x returns once the display takes a client).
fresh_display() { start_x; }

# run_home NAME ARGS...: Kivo in the home namespace (or RUN_NS) on the current display, asking
# the router for port 23 unless told otherwise; its standard error (where it says what the
# router did) in $E2E_TMP/NAME.log. Sets PID (the program itself: env and ip exec it) and
# STARTED (ms). It starts with SIGINT, SIGTERM and SIGHUP at their defaults, as from a
# terminal: a script's background job would otherwise start with SIGINT ignored.
#
# With AS_PLAYER=1 it runs as a normal account would (nobody: no privilege, so no port 23),
# with a HOME of its own, on the port a player's Kivo listens on: PLAYER_ARGS.
run_home() {
  local name=$1 dir="$E2E_TMP/$1" as=()
  shift
  mkdir -p "$dir/config/Omtu" "$dir/runtime"
  chmod 700 "$dir/runtime"
  [ -z "${SETTINGS:-}" ] || printf '%s\n' "$SETTINGS" >"$dir/config/Omtu/Kivo.conf"
  if [ "${AS_PLAYER:-}" = 1 ]; then
    player_args
    chown -R "$PLAYER_ID:$PLAYER_ID" "$dir"
    as=(setpriv --reuid="$PLAYER_ID" --regid="$PLAYER_ID" --clear-groups env HOME="$dir")
    set -- "${PLAYER_ARGS[@]}" "$@"
  fi
  STARTED=$(now_ms)
  XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" KIVO_NO_PORT_MAPPING=0 \
    env --default-signal=INT,TERM,HUP ip netns exec "${RUN_NS:-$H}" "${as[@]}" "$KIVO" "$@" \
    >"$E2E_TMP/$name.log" 2>&1 &
  PID=$!
  E2E_PIDS+=("$PID")
}

# A normal account: nobody. A Kivo that knows its fallback port finds it by itself; one that
# does not yet is told the port (2323) a player's Kivo listens on.
PLAYER_ID=65534
PLAYER_PORT=2323
PLAYER_ARGS=()
PLAYER_ASKED=""
# Sets PLAYER_ARGS once, the first time a player is started.
player_args() {
  [ -z "$PLAYER_ASKED" ] || return 0
  PLAYER_ASKED=1
  "$KIVO" --help 2>/dev/null | grep -q "$PLAYER_PORT" || PLAYER_ARGS=(--port "$PLAYER_PORT")
}

stop_program() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  reaped "$1"
}

# A connection from outside to the router's port 23 reaches a listener.
outside_connects() { in_outside timeout 3 bash -c "exec 3<>/dev/tcp/$ROUTER_OUTSIDE/23" 2>/dev/null; }

# The mapping made with each protocol, and a network match played from the outside through it.
case_mapped() {
  local label=$1 natpmp=$2 upnp=$3
  start_daemon "$natpmp" "$upnp" "${ALLOW_HOME[@]}"
  # The match: the host at home, the client outside, each on its own display (play_network.sh).
  # The client types the router's outside address; the host's words go to a file of our own.
  cat >"$E2E_TMP/host-kivo" <<EOF
#!/bin/sh
exec ip netns exec $H "$KIVO" "\$@" 2>>"$E2E_TMP/host-words.log"
EOF
  # The client has no router to ask; its launcher stays as it is while the test types into it.
  cat >"$E2E_TMP/client-kivo" <<EOF
#!/bin/sh
exec ip netns exec $O "$CLIENT_KIVO" --no-port-mapping "\$@"
EOF
  chmod +x "$E2E_TMP/host-kivo" "$E2E_TMP/client-kivo"
  : >"$E2E_TMP/host-words.log"
  E2E_HOST_ADDRESS=$ROUTER_OUTSIDE E2E_HOST_PORT=23 E2E_HOST_NETNS=$H KIVO_NO_PORT_MAPPING=0 \
    E2E_HOST_READY="grep -qF 'Reachable from the internet at $REPORTED:23' '$E2E_TMP/host-words.log'" \
    "$HERE/../e2e/play_network.sh" "$E2E_TMP/host-kivo" "$E2E_TMP/client-kivo" \
    >"$E2E_TMP/match-$label.log" 2>&1 || {
    cat "$E2E_TMP/match-$label.log" "$E2E_TMP/host-words.log" >&2
    fail "$label: no match through the router"
  }
  grep -qF "[2001:db8::5]:23" "$E2E_TMP/host-words.log" ||
    fail "$label: the launcher does not offer the IPv6 address: $(cat "$E2E_TMP/host-words.log")"
  # play_network.sh ended the host with SIGTERM, which ends it in order: the mapping is gone.
  # (Under Wine a signal ends kivo.exe on the spot, as Windows has no signals to take; its
  # orderly ends are the window's close and the end of the session, the cases unanswered and
  # endsession.)
  if [ "${ROUTER_WINE:-}" != 1 ]; then
    not_forwarded || fail "$label: the router still forwards the port after the host ended"
    grep -qF "kivo: the router no longer forwards port 23" "$E2E_TMP/host-words.log" ||
      fail "$label: the host did not say the forwarding was removed: $(tail -n 3 "$E2E_TMP/host-words.log")"
  fi

  # Time to the mapping, from the launcher's start, with this router.
  fresh_display
  run_home "time-$label"
  await_line "time-$label" "Reachable from the internet at $REPORTED:23" 15
  echo "TIME mapping ($label): $ELAPSED ms"
  await "$label: no forwarding on the router" forwarded_to
  outside_connects || fail "$label: the host cannot be reached from outside"
  stop_program "$PID"
  echo "PASS: $label: mapped, reachable from outside, a match played through the router"
}

# No daemon: the launcher says so within the time it gives the router, and the home network
# still reaches the host.
case_silent() {
  stop_daemon
  fresh_display
  run_home silent
  await_line silent "No router answered" 10
  echo "TIME no router answered: $ELAPSED ms"
  in_router timeout 3 bash -c "exec 3<>/dev/tcp/$HOME_IP/23" ||
    fail "the home network cannot reach the host"
  stop_program "$PID"
  echo "PASS: no router: said, and the host is reachable at home"
}

# A router whose rules allow nothing: its refusal and its reason are shown. (UPnP only:
# miniupnpd's NAT-PMP, when every port is denied, tries all 65535 outside ports before it
# answers, long after any client has given up.)
case_deny() {
  start_daemon no yes "deny 0-65535 0.0.0.0/0 0-65535"
  fresh_display
  run_home deny
  await_line deny "The router refused to forward port 23" 15
  grep -qE "(UPnP error [0-9]+|NAT-PMP result [0-9]+): [A-Za-z]" "$E2E_TMP/deny.log" ||
    fail "the refusal gives no reason: $(cat "$E2E_TMP/deny.log")"
  not_forwarded || fail "a forwarding exists after a refusal"
  stop_program "$PID"
  echo "PASS: refused: $(grep -o 'refused[^)]*)' "$E2E_TMP/deny.log" | head -n1)"
}

# Every NAT-PMP answer reaches the host twice, as after a request that was resent because its
# answer was slow, or a datagram that the network doubled: the second answer to the address
# request, read after the mapping request went out, is not taken for the mapping's answer.
case_twice() {
  start_daemon yes no "${ALLOW_HOME[@]}"
  in_router nft -f - <<EOF
    table ip twice {
      chain out {
        type filter hook output priority 0; policy accept;
        oifname "br0" udp sport 5351 dup to $HOME_IP device "br0"
      }
    }
EOF
  fresh_display
  run_home twice
  await_line twice "Reachable from the internet at $REPORTED:23" 15
  forwarded_to || fail "answers twice: no forwarding on the router"
  stop_program "$PID"
  in_router nft delete table ip twice
  echo "PASS: twice: every answer came twice, the mapping was made and said"
}

# Another machine of the home holds port 23: left as it is, and said.
case_held() {
  start_daemon no yes "${ALLOW_HOME[@]}"
  ip netns exec "$N" upnpc -e other -a 198.51.100.9 23 23 TCP >"$E2E_TMP/upnpc.log" 2>&1 ||
    fail "upnpc could not map the port for the other machine: $(cat "$E2E_TMP/upnpc.log")"
  forwarded_to 198.51.100.9 || fail "the other machine's forwarding is not on the router"
  fresh_display
  run_home held
  await_line held "already forwards port 23 to another machine (198.51.100.9)" 15
  forwarded_to 198.51.100.9 || fail "the other machine's forwarding was changed"
  ! forwarded_to "$HOME_IP" || fail "the host took the other machine's port"
  stop_program "$PID"

  # NAT-PMP cannot be told no for a port another machine holds: the router hands out another
  # outside port instead (the next one, which its rules here allow), and that one is offered.
  start_daemon yes yes "allow 24 198.51.100.0/24 23" "${ALLOW_HOME[@]}"
  ip netns exec "$N" upnpc -e other -a 198.51.100.9 23 23 TCP >"$E2E_TMP/upnpc.log" 2>&1 ||
    fail "upnpc could not map the port for the other machine: $(cat "$E2E_TMP/upnpc.log")"
  fresh_display
  run_home held-natpmp
  await_line held-natpmp "Reachable from the internet at $REPORTED:24" 15
  grep -qF "would not forward its port 23" "$E2E_TMP/held-natpmp.log" ||
    fail "the other outside port is not explained: $(cat "$E2E_TMP/held-natpmp.log")"
  forwarded_to 198.51.100.9 || fail "the other machine's forwarding was changed"
  in_outside timeout 3 bash -c "exec 3<>/dev/tcp/$ROUTER_OUTSIDE/24" ||
    fail "the host cannot be reached from outside at the port the router gave"
  stop_program "$PID"
  echo "PASS: held by another machine: left alone and said (UPnP), another port used (NAT-PMP)"
}

# Quit through the window: the forwarding is renewed while the launcher runs (a 4 s lease
# outlived twice) and is gone the moment the program has ended.
case_quit() {
  start_daemon yes yes "${ALLOW_HOME[@]}"
  fresh_display
  DISPLAY=$DISPLAY openbox --sm-disable >"$E2E_TMP/openbox-quit.log" 2>&1 &
  E2E_PIDS+=($!)
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
  KIVO_PORT_MAPPING_LEASE=4 run_home quit
  await_line quit "Reachable from the internet" 15
  local launcher
  launcher=$(wait_window Kivo)
  sleep 9 # two leases and more: only renewals keep the forwarding
  forwarded_to || fail "the forwarding lapsed while the launcher ran (not renewed)"
  wmctrl -i -c "$launcher"
  local t0
  t0=$(now_ms)
  wait "$PID" || true
  echo "TIME quit to program end (forwarding removed first): $(($(now_ms) - t0)) ms"
  not_forwarded || fail "the forwarding is still there after the program quit"
  echo "PASS: quit: renewed while running, removed at once on quit"
}

# The router goes away while the host holds a mapping, and comes back within the lease (a
# reboot, which loses its forwardings): the renewal that goes unanswered is tried again, the
# launcher keeps its words meanwhile, and the forwarding is back without a restart of the
# program. Lease 20 s: the first renewal at 10 s finds no router and ends about 3 s later;
# the router is back at 14 s, before the next try.
case_renew() {
  start_daemon yes yes "${ALLOW_HOME[@]}"
  fresh_display
  KIVO_PORT_MAPPING_LEASE=20 run_home renew
  await_line renew "Reachable from the internet" 15
  local mapped=$ELAPSED
  await "renew: no forwarding on the router" forwarded_to
  stop_daemon
  in_router nft flush chain inet nat prerouting_miniupnpd
  in_router nft flush chain inet filter miniupnpd
  local wait_ms=$((mapped + 14000 - ($(now_ms) - STARTED)))
  [ "$wait_ms" -le 0 ] || sleep "$((wait_ms / 1000)).$(printf '%03d' $((wait_ms % 1000)))"
  ! grep -qF "No router answered" "$E2E_TMP/renew.log" ||
    fail "renew: a renewal left unanswered was said as the end of the mapping"
  start_daemon yes yes "${ALLOW_HOME[@]}"
  for _ in $(seq 150); do forwarded_to && break; sleep 0.1; done
  forwarded_to || fail "renew: the forwarding did not come back after the router did"
  ! grep -qF "No router answered" "$E2E_TMP/renew.log" ||
    fail "renew: the launcher said no router answered: $(cat "$E2E_TMP/renew.log")"
  echo "TIME forwarding back after the router, from the mapping: $(($(now_ms) - STARTED - mapped))" \
    "ms"
  stop_program "$PID"
  echo "PASS: renew: a renewal the router missed was tried again, and the forwarding came back"
}

# kill -9: nothing removes the forwarding, and it lapses with its lease.
case_kill() {
  start_daemon yes yes "${ALLOW_HOME[@]}"
  fresh_display
  KIVO_PORT_MAPPING_LEASE=3 run_home kill
  await_line kill "Reachable from the internet" 15
  kill -9 "$PID"
  wait "$PID" 2>/dev/null || true
  local t0
  t0=$(now_ms)
  forwarded_to || fail "the forwarding vanished at once after kill -9"
  # miniupnpd removes expired mappings when its loop wakes, and an idle router may sleep past
  # the lease: the other machine asks for the public address every second, as a home's traffic
  # would wake it.
  for _ in $(seq 20); do
    not_forwarded && break
    ip netns exec "$N" timeout 2 natpmpc -g 198.51.100.1 >/dev/null 2>&1 || true
    sleep 1
  done
  not_forwarded ||
    fail "the forwarding did not lapse within 20 s after kill -9 (lease 3 s); miniupnpd is" \
      "$(ps -o stat= -p "$DAEMON_PID"), waiting in $(cat "/proc/$DAEMON_PID/wchan" 2>/dev/null);" \
      "its word on the mapping: $(grep -E 'mapping|timestamp|expired|timeout' "$E2E_TMP/miniupnpd.log" | tail -n 8)"
  grep -q "remove port mapping 23 TCP because it has expired" "$E2E_TMP/miniupnpd.log" ||
    fail "the forwarding went, but not because its lease ended"
  echo "TIME lapse after kill -9 (lease 3 s): $(($(now_ms) - t0)) ms"
  echo "PASS: kill -9: the forwarding lapsed with its lease"
}

# --no-port-mapping, and the settings file's choice: the router never hears from Kivo.
case_off() {
  start_daemon yes yes "${ALLOW_HOME[@]}"
  fresh_display
  run_home off-option --no-port-mapping
  local first=$PID
  SETTINGS=$'[General]\nportmapping=0' run_home off-setting --port 2323
  wait_window Kivo >/dev/null
  # Asking would have happened within the time a router is given (5 s); nothing can be awaited
  # for a request that must not come.
  sleep 6
  local asked="request received|M-SEARCH|HTTP REQUEST"
  ! grep -qE "$asked" "$E2E_TMP/miniupnpd.log" ||
    fail "the router was asked: $(grep -E "$asked" "$E2E_TMP/miniupnpd.log" | head -n 3)"
  ! grep -qE "Reachable|router answered|Asking" "$E2E_TMP/off-option.log" "$E2E_TMP/off-setting.log" ||
    fail "a program asked the router although told not to"
  not_forwarded || fail "a forwarding exists although no program asked"
  # The same log shows a request when there is one.
  ip netns exec "$H" timeout 5 natpmpc -g 198.51.100.1 >/dev/null 2>&1 || true
  grep -qE "$asked" "$E2E_TMP/miniupnpd.log" || fail "miniupnpd does not log requests"
  stop_program "$first"
  stop_program "$PID"
  echo "PASS: --no-port-mapping and the stored choice: the router is never asked"
}

# First paint with the router asked (UPnP only, the slowest answer) and not asked, side by side:
# from the start to the launcher's window on screen.
case_paint() {
  start_daemon no yes "${ALLOW_HOME[@]}"
  local mode
  for mode in on off; do
    fresh_display
    local args=()
    [ "$mode" = on ] || args=(--no-port-mapping)
    run_home "paint-$mode" "${args[@]}"
    for _ in $(seq 600); do
      xdotool search --onlyvisible --name '^Kivo$' >/dev/null 2>&1 && break
      sleep 0.02
    done
    echo "TIME first paint, mapping $mode: $(($(now_ms) - STARTED)) ms"
    stop_program "$PID"
  done
  echo "PASS: first paint measured"
}

# ----------------------------------------------------------------------------------------------
# Ending in order, and hostile devices on the home network.

OTHER_IP=198.51.100.9
# What the fake device reports as its outside address: public, only ever reported (as REPORTED).
FAKE_REPORTED=100.63.0.8
FAKE_PID=""
FAKE_LOG=""
# The launcher's words once the asking is over, whatever the router said.
STATUS_RE='kivo: (No router answered|The router|Reachable from the internet|The provider)'

# start_fake MODE ARGS...: the fake UPnP device (fake_igd.py) on the other machine of the home;
# its log (every search, request and SOAP action) in FAKE_LOG. Waits until it listens; it ends
# by itself after 60 s.
start_fake() {
  local mode=$1
  shift
  stop_fake
  FAKE_LOG="$E2E_TMP/fake-$mode.log"
  : >"$FAKE_LOG"
  ip netns exec "$N" python3 "$HERE/fake_igd.py" --mode "$mode" --address "$OTHER_IP" \
    --external-ip "$FAKE_REPORTED" --seconds 60 --log "$FAKE_LOG" "$@" 2>>"${FAKE_LOG%.log}-stderr.log" &
  FAKE_PID=$!
  E2E_PIDS+=("$FAKE_PID")
  fake_ready() {
    kill -0 "$FAKE_PID" 2>/dev/null || fail "the fake device ended"
    grep -q '^ready' "$FAKE_LOG"
  }
  await "the fake device did not start" fake_ready
}

stop_fake() {
  [ -n "$FAKE_PID" ] || return 0
  kill "$FAKE_PID" 2>/dev/null || true
  wait "$FAKE_PID" 2>/dev/null || true
  reaped "$FAKE_PID"
  FAKE_PID=""
}

# A window manager on the current display: a window is then closed as a player closes it.
start_wm() {
  DISPLAY=$DISPLAY openbox --sm-disable >"$E2E_TMP/openbox-$1.log" 2>&1 &
  E2E_PIDS+=($!)
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
}

# await_status NAME SECONDS: waits for the launcher's words after the asking; sets ELAPSED and
# STATUS (the first such line).
await_status() {
  local name=$1 seconds=$2
  for _ in $(seq $((seconds * 20))); do
    STATUS=$(grep -aE -m1 "$STATUS_RE" "$E2E_TMP/$name.log" || true)
    if [ -n "$STATUS" ]; then
      ELAPSED=$(($(now_ms) - STARTED))
      return 0
    fi
    sleep 0.05
  done
  fail "$name: no word on the router within $seconds s"
}

# Peak resident memory of a process, in kB (VmHWM).
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
# The ceiling for a program that was sent hundreds of megabytes it has no use for.
MEMORY_CAP_KB=$((${ROUTER_MEMORY_CAP_MB:-100} * 1024))

# clock_ms: the wall clock in ms (the one date +%s%3N reads), set in CLOCK_MS without a fork.
clock_ms() {
  CLOCK_MS=${EPOCHREALTIME/[.,]/}
  CLOCK_MS=$((CLOCK_MS / 1000))
}

# nap SECONDS: sleeps without a fork (a read that times out on a pipe nobody writes to), so that
# a poll every 10 ms is every 10 ms on a busy machine too.
nap() {
  if [ -z "${NAP_FD:-}" ]; then
    [ -p "$E2E_TMP/nap" ] || mkfifo "$E2E_TMP/nap"
    exec {NAP_FD}<>"$E2E_TMP/nap"
  fi
  read -r -t "$1" -u "$NAP_FD" _ || true
}

# watch_port NAME: in the home namespace, a watcher that sees port 23 listening, then polls every
# 10 ms (up to about 5 s) until nothing listens on it and notes the time (ms) in PORT_FILE
# ("never" if it stays). It reads the namespace's socket tables itself and forks nothing while
# it polls. Returns once the watcher has seen the port listening: the quit or signal may come
# then.
watch_port() {
  PORT_FILE="$E2E_TMP/port-free-$1"
  rm -f "$PORT_FILE" "$PORT_FILE.ready" "$PORT_FILE.nap"
  mkfifo "$PORT_FILE.nap"
  # shellcheck disable=SC2016 # expanded by the watcher's shell
  ip netns exec "$H" bash -c '
    exec 9<>"$1.nap"
    # A listening socket (state 0A) on local port 23 (0017), IPv4 or IPv6.
    listening() {
      local table sl local rest
      for table in /proc/net/tcp /proc/net/tcp6; do
        while read -r sl local rest; do
          [[ $local == *:0017 && $rest == *" 0A "* ]] && return 0
        done <"$table"
      done
      return 1
    }
    listening || { echo "not listening" >"$1"; exit 0; }
    : >"$1.ready"
    for _ in $(seq 500); do
      if ! listening; then
        t=${EPOCHREALTIME/[.,]/}
        echo $((t / 1000)) >"$1"
        exit 0
      fi
      read -r -t 0.01 -u 9 _ || true
    done
    echo never >"$1"' _ "$PORT_FILE" &
  PORT_WATCH=$!
  E2E_PIDS+=("$PORT_WATCH")
  # The watcher's start is not what is measured: on a loaded two-core machine starting a shell
  # in the namespace took more than 5 s once, so it has 20.
  for _ in $(seq 1000); do [ -e "$PORT_FILE.ready" ] || [ -e "$PORT_FILE" ] && break; sleep 0.02; done
  [ -e "$PORT_FILE.ready" ] || fail "$1: the host does not listen on port 23: $(cat "$PORT_FILE" 2>/dev/null)"
}

# await_end WHAT PID T0: after a quit or signal at T0 (ms), polls every 10 ms for up to 2 s until
# PID has ended; then reads the port watcher's note. Sets END_MS and PORT_MS (ms after T0, empty
# when it did not happen) and EXIT (the exit status, empty while the program runs); prints both
# times.
await_end() {
  local what=$1 pid=$2 t0=$3 free
  END_MS=""
  EXIT=""
  for _ in $(seq $((END_BOUND_MS / 5))); do
    if gone "$pid"; then
      clock_ms
      END_MS=$((CLOCK_MS - t0))
      break
    fi
    nap 0.01
  done
  if [ -n "$END_MS" ]; then
    EXIT=0
    wait "$pid" || EXIT=$?
    reaped "$pid"
  fi
  wait "$PORT_WATCH" 2>/dev/null || true
  reaped "$PORT_WATCH"
  free=$(cat "$PORT_FILE" 2>/dev/null || echo never)
  PORT_MS=""
  [[ $free =~ ^[0-9]+$ ]] && PORT_MS=$((free - t0))
  echo "TIME $what to port 23 free: ${PORT_MS:-never (over 5000)} ms"
  echo "TIME $what to program end: ${END_MS:-not within $((END_BOUND_MS * 2))} ms"
}

# PROBLEMS as one line.
problems() { printf '%s; ' "${PROBLEMS[@]}" | sed 's/; $//'; }

# The hard bounds of an ending: the port free within PORT_BOUND_MS (100 ms, polled every 10 ms),
# the program gone within END_BOUND_MS (1 s). The sanitizer build's tests give more
# (tests/net/CMakeLists.txt): its leak check at the exit alone takes most of a second. Adds what
# broke them to PROBLEMS.
check_end_bounds() {
  [ -n "$PORT_MS" ] && [ "$PORT_MS" -le "$PORT_BOUND_MS" ] ||
    PROBLEMS+=("port 23 not free within $PORT_BOUND_MS ms (${PORT_MS:-still listening after 5 s}${PORT_MS:+ ms})")
  [ -n "$END_MS" ] && [ "$END_MS" -le "$END_BOUND_MS" ] ||
    PROBLEMS+=("the program had not ended $END_BOUND_MS ms after (${END_MS:-still running after $((END_BOUND_MS * 2))} ms)")
}

# SIGTERM, SIGINT and SIGHUP while hosting with a mapping made: each ends the program in order
# (the port closed first, the mapping removed and that confirmed, exit status 0), within the
# bounds.
case_signals() {
  local sig log failed=()
  for sig in TERM INT HUP; do
    start_daemon yes yes "${ALLOW_HOME[@]}"
    fresh_display
    run_home "signal-$sig"
    log="$E2E_TMP/signal-$sig.log"
    await_line "signal-$sig" "Reachable from the internet at $REPORTED:23" 15
    await "SIG$sig: no forwarding on the router" forwarded_to
    watch_port "signal-$sig"
    clock_ms
    local t0=$CLOCK_MS
    kill -s "$sig" "$PID"
    await_end "SIG$sig" "$PID" "$t0"
    PROBLEMS=()
    check_end_bounds
    [ "$EXIT" = 0 ] || PROBLEMS+=("exit status ${EXIT:-none (running)}, not 0")
    grep -qF "kivo: ending on SIG$sig" "$log" || PROBLEMS+=("no 'kivo: ending on SIG$sig' line")
    not_forwarded || PROBLEMS+=("the router still forwards port 23")
    grep -qF "kivo: the router no longer forwards port 23" "$log" ||
      PROBLEMS+=("no 'kivo: the router no longer forwards port 23' line")
    [ ${#PROBLEMS[@]} -eq 0 ] || failed+=("SIG$sig: $(problems)")
    [ -n "$END_MS" ] || end_process "$PID"
  done
  [ ${#failed[@]} -eq 0 ] || fail "$(printf '%s\n' "${failed[@]}")"
  echo "PASS: signals: TERM, INT and HUP each ended the program in order, the mapping removed"
}

# kivo.exe under Wine (ROUTER_WINE=1, WINEPREFIX set): the end of the Windows session, as
# `wineboot --end-session` gives every window of the prefix WM_QUERYENDSESSION and
# WM_ENDSESSION, ends it in order: the mapping removed and that confirmed before the system
# ends the process. The times run from wineboot's start, which is itself a Wine program: they
# are printed, and only the program's end within 10 s is required (Windows waits about that
# long for a program at the end of a session).
case_endsession() {
  [ "${ROUTER_WINE:-}" = 1 ] && [ -n "${WINEPREFIX:-}" ] ||
    fail "endsession: for kivo.exe under Wine only (ROUTER_WINE=1 and WINEPREFIX)"
  start_daemon yes yes "${ALLOW_HOME[@]}"
  fresh_display
  run_home endsession
  local log="$E2E_TMP/endsession.log"
  await_line endsession "Reachable from the internet at $REPORTED:23" 30
  await "endsession: no forwarding on the router" forwarded_to
  watch_port endsession
  clock_ms
  local t0=$CLOCK_MS
  timeout 30 wineboot --end-session >"$E2E_TMP/wineboot.log" 2>&1 &
  local wineboot=$!
  local end_ms=""
  for _ in $(seq 1000); do
    if gone "$PID"; then
      clock_ms
      end_ms=$((CLOCK_MS - t0))
      break
    fi
    nap 0.01
  done
  wait "$wineboot" || true
  [ -n "$end_ms" ] || fail "endsession: kivo.exe still runs 10 s after the session's end"
  local status=0
  wait "$PID" || status=$?
  reaped "$PID"
  local free
  free=$(cat "$PORT_FILE" 2>/dev/null || true)
  PORT_MS=""
  [[ $free =~ ^[0-9]+$ ]] && PORT_MS=$((free - t0))
  echo "TIME end of session (wineboot's start) to port 23 free: ${PORT_MS:-?} ms"
  echo "TIME end of session (wineboot's start) to program end: $end_ms ms (exit status $status)"
  # Windows ends a program itself once its WM_ENDSESSION is handled (Wine's wineboot too:
  # status 137), so the status says nothing here; the orderly end must have run before.
  not_forwarded || fail "endsession: the router still forwards port 23 after the session ended"
  grep -qF "kivo: the router no longer forwards port 23" "$log" ||
    fail "endsession: no 'kivo: the router no longer forwards port 23' line"
  echo "PASS: endsession: the end of the session removed the mapping before the program ended"
}

# Quit while the router's side hangs: no daemon at all, a description that trickles in a byte
# every 0.5 s, ten answers whose descriptions never come. The quit waits for none of them.
case_quitbad() {
  stop_daemon
  local how log failed=()
  for how in silent trickle dead; do
    case $how in
      silent) stop_fake ;;
      trickle) start_fake trickle ;;
      dead)
        # Port 81 of the other machine drops what comes (a connection that never starts);
        # 198.51.100.66 is no machine at all; the fake itself takes connections and never
        # answers, and its port 9 refuses them.
        ip netns exec "$N" nft -f - <<'NFT'
          table inet blackhole {
            chain input {
              type filter hook input priority 0; policy accept;
              tcp dport 81 drop
            }
          }
NFT
        start_fake dead --absent 198.51.100.66:80 --absent "$OTHER_IP:81"
        ;;
    esac
    fresh_display
    start_wm "quitbad-$how"
    run_home "quitbad-$how"
    log="$E2E_TMP/quitbad-$how.log"
    local launcher
    launcher=$(wait_window Kivo)
    case $how in
      silent) sleep 1 ;;
      trickle)
        await "trickle: the program never asked for the description" \
          grep -q "HTTP GET /desc.xml" "$FAKE_LOG"
        sleep 1
        ;;
      dead)
        await "dead: the fake device was never searched" grep -q "M-SEARCH" "$FAKE_LOG"
        sleep 1
        ;;
    esac
    local asking=yes
    ! grep -qaE "$STATUS_RE" "$log" || asking="no, already said: $(grep -aE -m1 "$STATUS_RE" "$log")"
    echo "quitbad-$how: still asking at the quit: $asking"
    watch_port "quitbad-$how"
    clock_ms
    local t0=$CLOCK_MS
    wmctrl -i -c "$launcher"
    await_end "quit ($how)" "$PID" "$t0"
    PROBLEMS=()
    check_end_bounds
    [ "$EXIT" = 0 ] || PROBLEMS+=("exit status ${EXIT:-none (running)}, not 0")
    [ ${#PROBLEMS[@]} -eq 0 ] || failed+=("quit ($how): $(problems)")
    [ -n "$END_MS" ] || end_process "$PID"
    stop_fake
  done
  ip netns exec "$N" nft delete table inet blackhole
  [ ${#failed[@]} -eq 0 ] || fail "$(printf '%s\n' "${failed[@]}")"
  echo "PASS: quitbad: the quit ended the program at once while the router's side hung"
}

# A device of the home answers the search too, sooner than the gateway: only the gateway's
# device is trusted while it serves one. With no gateway device, the other one is used, and
# the launcher says which it is.
case_landevice() {
  start_daemon no yes "${ALLOW_HOME[@]}"
  start_fake good
  fresh_display
  run_home landevice-gateway
  local log="$E2E_TMP/landevice-gateway.log"
  await_status landevice-gateway 15
  grep -q "M-SEARCH" "$FAKE_LOG" || fail "landevice: the fake device never saw the search"
  ! grep -q "SOAP AddPortMapping" "$FAKE_LOG" ||
    fail "landevice: the device that is not the gateway was asked to map:" \
      "$(grep "SOAP AddPortMapping" "$FAKE_LOG" | head -n1)"
  [[ $STATUS == *"Reachable from the internet at $REPORTED:23"* ]] ||
    fail "landevice: not mapped at the gateway: $STATUS"
  [[ $STATUS != *"UPnP device at"* ]] || fail "landevice: the gateway is named as another device: $STATUS"
  await "landevice: no forwarding on the router" forwarded_to
  end_process "$PID"

  stop_daemon
  in_router nft flush chain inet nat prerouting_miniupnpd
  in_router nft flush chain inet filter miniupnpd
  start_fake good
  fresh_display
  start_wm landevice-fake
  run_home landevice-fake
  log="$E2E_TMP/landevice-fake.log"
  await_status landevice-fake 15
  [[ $STATUS == *"Reachable from the internet at $FAKE_REPORTED:23"* ]] ||
    fail "landevice: the only device was not used: $STATUS"
  [[ $STATUS == *"UPnP device at $OTHER_IP"* ]] ||
    fail "landevice: the line does not name the device used (UPnP device at $OTHER_IP): $STATUS"
  grep -qE "SOAP AddPortMapping .*NewExternalPort=23 .*NewInternalClient=${HOME_IP//./\\.} " \
    "$FAKE_LOG" || fail "landevice: the device saw no request to forward port 23 to the host"
  local launcher
  launcher=$(wait_window Kivo)
  wmctrl -i -c "$launcher"
  for _ in $(seq 100); do gone "$PID" && break; sleep 0.05; done
  gone "$PID" || fail "landevice: the program had not ended 5 s after the quit"
  wait "$PID" || true
  reaped "$PID"
  grep -qE "SOAP DeletePortMapping .*NewExternalPort=23 " "$FAKE_LOG" ||
    fail "landevice: the mapping at the device was not removed on quit"
  stop_fake
  echo "PASS: landevice: the gateway's device trusted over a sooner one; the other used alone," \
    "named, and its mapping removed"
}

# A description of 512 MiB (correct Content-Length) from the only device there is: read up to a
# cap, memory bounded, and the launcher says it found no router.
case_huge() {
  stop_daemon
  start_fake huge
  fresh_display
  run_home huge
  await_status huge 15
  local status=$STATUS
  grep -q "HTTP GET /desc.xml" "$FAKE_LOG" || fail "huge: the description was never asked for"
  # Whatever the program still reads after its word counts too.
  sleep 2
  gone "$PID" && { wait "$PID" || true; fail "huge: the program ended by itself: $(tail -n 5 "$E2E_TMP/huge.log")"; }
  local peak
  peak=$(peak_kb "$PID")
  echo "TIME huge description, status after: $ELAPSED ms (peak memory $((peak / 1024)) MB)"
  [ "$peak" -lt "$MEMORY_CAP_KB" ] ||
    fail "huge: peak memory $((peak / 1024)) MB, over $((MEMORY_CAP_KB / 1024)) MB"
  [[ $status != *Reachable* ]] || fail "huge: mapped without a description: $status"
  end_process "$PID"
  stop_fake
  echo "PASS: huge: peak memory $((peak / 1024)) MB; said: ${status#kivo: }"
}

# The router's words with markup and a line break in them (the outside address, the holder of
# the port), and a refusal with a raw ESC besides: shown as text on one line, never a raw
# control character.
case_richtext() {
  stop_daemon
  local answer log line failed=()
  for answer in map held refuse; do
    start_fake html --answer "$answer"
    fresh_display
    run_home "richtext-$answer"
    log="$E2E_TMP/richtext-$answer.log"
    await_status "richtext-$answer" 15
    grep -q "SOAP " "$FAKE_LOG" || fail "richtext ($answer): the device was never asked"
    PROBLEMS=()
    ! grep -q $'\x1b' "$log" || PROBLEMS+=("a raw ESC reached standard error")
    # A raw line break would start a line of its own with the words after it.
    ! grep -q '^NEXT' "$log" || PROBLEMS+=("a raw line break split the line")
    line=$(grep -aF 'kivo: ' "$log" | grep -aF '<h1>x</h1>' | head -n1 || true)
    case $answer in
      map | held)
        if [ -z "$line" ]; then
          PROBLEMS+=("'<h1>x</h1>' is not shown as it was sent: $STATUS")
        elif [[ $line != *"<h1>x</h1>\\"*NEXT* ]]; then
          PROBLEMS+=("the line break is not shown as a backslash sequence: $line")
        fi
        ;;
      refuse)
        # The refusal is not well-formed XML: a client may reject that answer instead. What
        # it shows of it is still one line.
        [ -z "$line" ] || [[ $line == *NEXT* ]] || PROBLEMS+=("the refusal is not on one line: $line")
        ;;
    esac
    echo "richtext ($answer): ${line:-$STATUS}" | cat -v
    [ ${#PROBLEMS[@]} -eq 0 ] || failed+=("richtext ($answer): $(problems)")
    end_process "$PID"
  done
  stop_fake
  [ ${#failed[@]} -eq 0 ] || fail "$(printf '%s\n' "${failed[@]}" | cat -v)"
  echo "PASS: richtext: the router's words shown as text, one line each"
}

# Requests for a mapping from a machine of the home, in the daemon's log, one line each.
natpmp_requests() { grep -c "NAT-PMP port mapping request.*->$1:23 " "$E2E_TMP/miniupnpd.log" || true; }

# Two hosts behind one router (NAT-PMP): the second gets outside port 24. Both renew; the first
# quits; the second's renewals keep port 24 (renewals ask for the port the router granted), and
# port 23, free now, is not given to it.
case_twohosts() {
  start_daemon yes no "allow 24 198.51.100.0/24 23" "${ALLOW_HOME[@]}"
  fresh_display
  start_wm twohosts
  KIVO_PORT_MAPPING_LEASE=6 run_home twohosts-first
  local first=$PID
  await_line twohosts-first "Reachable from the internet at $REPORTED:23" 15
  local launcher first_display=$DISPLAY
  launcher=$(wait_window Kivo)
  fresh_display
  KIVO_PORT_MAPPING_LEASE=6 RUN_NS=$N run_home twohosts-second
  local second=$PID second_log="$E2E_TMP/twohosts-second.log"
  await_line twohosts-second "Reachable from the internet at $REPORTED:24" 15
  local said
  said=$(grep -aE "$STATUS_RE" "$second_log" | tail -n1)
  grep -qE "dport 24 .*dnat .*$OTHER_IP:23" <<<"$(router_rules)" ||
    fail "twohosts: the router shows no forwarding of port 24 to the second host: $(router_rules)"
  # Both renew (lease 6 s: every 3 s).
  local n
  for who in "$HOME_IP" "$OTHER_IP"; do
    n=$(natpmp_requests "$who")
    for _ in $(seq 80); do [ "$(natpmp_requests "$who")" -gt "$n" ] && break; sleep 0.1; done
    [ "$(natpmp_requests "$who")" -gt "$n" ] || fail "twohosts: $who did not renew within 8 s"
  done
  DISPLAY=$first_display wmctrl -i -c "$launcher"
  for _ in $(seq 100); do gone "$first" && break; sleep 0.05; done
  gone "$first" || fail "twohosts: the first host had not ended 5 s after the quit"
  wait "$first" || true
  reaped "$first"
  ! grep -qE "dnat .*$HOME_IP:23" <<<"$(router_rules)" ||
    fail "twohosts: the first host's forwarding stayed after it quit"
  # The second's next renewal, with port 23 free now.
  n=$(natpmp_requests "$OTHER_IP")
  for _ in $(seq 80); do [ "$(natpmp_requests "$OTHER_IP")" -gt "$n" ] && break; sleep 0.1; done
  [ "$(natpmp_requests "$OTHER_IP")" -gt "$n" ] || fail "twohosts: the second host did not renew"
  sleep 0.5
  local asked
  asked=$(grep "NAT-PMP port mapping request.*->$OTHER_IP:23 " "$E2E_TMP/miniupnpd.log" | tail -n1)
  ! grep -qF "Reachable from the internet at $REPORTED:23" "$second_log" ||
    fail "twohosts: the second host took port 23 when it renewed (asked: $asked)"
  [ "$(grep -aE "$STATUS_RE" "$second_log" | tail -n1)" = "$said" ] ||
    fail "twohosts: the second host's line changed: $(grep -aE "$STATUS_RE" "$second_log" | tail -n1)"
  grep -qE "dport 24 .*dnat .*$OTHER_IP:23" <<<"$(router_rules)" ||
    fail "twohosts: port 24 no longer goes to the second host: $(router_rules)"
  ! grep -qE "dport 23 " <<<"$(router_rules)" ||
    fail "twohosts: port 23 is forwarded again: $(router_rules)"
  end_process "$second"
  echo "PASS: twohosts: the second host kept port 24 through its renewals after the first quit"
}

# A renewal the router never answers leaves the mapping known: the quit still removes it.
# Lease 16 s: the renewal at about 8 s is dropped (with every later request for a lease), the
# quit comes 5 s after the first dropped one, while the router still holds the forwarding; the
# removal (a lifetime of 0) gets through.
case_unanswered() {
  start_daemon yes no "${ALLOW_HOME[@]}"
  fresh_display
  start_wm unanswered
  KIVO_PORT_MAPPING_LEASE=16 run_home unanswered
  await_line unanswered "Reachable from the internet at $REPORTED:23" 15
  local launcher
  launcher=$(wait_window Kivo)
  await "unanswered: no forwarding on the router" forwarded_to
  # NAT-PMP (version 0) requests to map TCP with a lifetime other than 0 go unheard. The
  # lifetime is at bytes 8..11 of the request, after the 8 bytes of the UDP header.
  in_router nft -f - <<'NFT'
    table inet unanswered {
      chain input {
        type filter hook input priority -10; policy accept;
        iifname "br0" udp dport 5351 @th,64,8 0 @th,72,8 2 @th,128,32 != 0 counter drop
      }
    }
NFT
  dropped() { in_router nft list table inet unanswered | grep -oE 'packets [0-9]+' | grep -oE '[0-9]+'; }
  for _ in $(seq 120); do [ "$(dropped)" -gt 0 ] && break; sleep 0.1; done
  [ "$(dropped)" -gt 0 ] || fail "unanswered: no renewal came within 12 s (lease 16 s)"
  sleep 5
  forwarded_to || fail "unanswered: the forwarding lapsed before the quit: the case proves nothing"
  watch_port unanswered
  clock_ms
  local t0=$CLOCK_MS
  wmctrl -i -c "$launcher"
  await_end "quit after an unanswered renewal" "$PID" "$t0"
  [ -n "$END_MS" ] || end_process "$PID"
  echo "unanswered: $(dropped) requests for a lease went unanswered"
  not_forwarded ||
    fail "unanswered: the router still forwards port 23 after the quit: the mapping was" \
      "forgotten when its renewal went unanswered"
  in_router nft delete table inet unanswered
  echo "PASS: unanswered: the mapping stayed known through an unanswered renewal and was removed on quit"
}

# A device of the home floods every search with thousands of datagrams (some 60 KiB, many
# malformed, many plausible but dead) while the gateway serves UPnP: the mapping is made at the
# gateway within the deadline, memory stays bounded.
case_flood() {
  start_daemon no yes "${ALLOW_HOME[@]}"
  start_fake flood
  fresh_display
  run_home flood
  await_line flood "Asking the router" 10
  local asked=$ELAPSED
  await_status flood 15
  local took=$((ELAPSED - asked))
  echo "TIME word on the router while flooded, from the asking: $took ms"
  # The flood of the first search is paced over a second and may end after the mapping.
  flooded() { grep -q "^flooded" "$FAKE_LOG"; }
  await "flood: the fake device never flooded: $(cat "$FAKE_LOG")" flooded
  [[ $STATUS == *"Reachable from the internet at $REPORTED:23"* ]] ||
    fail "flood: not mapped at the gateway: $STATUS"
  [ "$took" -le 5000 ] || fail "flood: mapped $took ms after the asking began, past the 4 s deadline"
  await "flood: no forwarding on the router" forwarded_to
  sleep 1
  gone "$PID" && { wait "$PID" || true; fail "flood: the program ended by itself"; }
  local peak
  peak=$(peak_kb "$PID")
  echo "flood: $(grep -c '^flooded' "$FAKE_LOG") searches flooded; peak memory $((peak / 1024)) MB"
  [ "$peak" -lt "$MEMORY_CAP_KB" ] ||
    fail "flood: peak memory $((peak / 1024)) MB, over $((MEMORY_CAP_KB / 1024)) MB"
  end_process "$PID"
  stop_fake
  echo "PASS: flood: mapped at the gateway in $took ms, memory bounded"
}

# ----------------------------------------------------------------------------------------------
# Routers as players have them: rules that refuse port 23, a daemon stalled on NAT-PMP, IGD v1,
# a restart on another HTTP port, and fake gateways for what the daemon does not do on cue.

# miniupnpd's sample rules: outside and inside ports 1024-65535 only.
SAMPLE_RULES=("allow 1024-65535 198.51.100.0/24 1024-65535" "deny 0-65535 0.0.0.0/0 0-65535")
# Port 23 denied, everything else from 1024 allowed to any inside port.
DENY_23=("deny 23 0.0.0.0/0 0-65535" "allow 1024-65535 198.51.100.0/24 0-65535"
  "deny 0-65535 0.0.0.0/0 0-65535")

# await_mapped NAME SECONDS ADDRESS: waits for "Reachable from the internet at ADDRESS:PORT";
# sets MAPPED_PORT and ELAPSED.
await_mapped() {
  local name=$1 seconds=$2 address=$3 line
  await_line "$name" "Reachable from the internet at $address:" "$seconds"
  line=$(grep -aoE -m1 "Reachable from the internet at ${address//./\\.}:[0-9]+" "$E2E_TMP/$name.log")
  MAPPED_PORT=${line##*:}
}

# outside_reaches PORT: a connection from outside to the router's PORT reaches a listener.
outside_reaches() { in_outside timeout 3 bash -c "exec 3<>/dev/tcp/$ROUTER_OUTSIDE/$1" 2>/dev/null; }

# The launcher's lines about the router so far, one each, in order.
router_words() { grep -aE "$STATUS_RE|kivo: Asking the router" "$E2E_TMP/$1.log" | uniq; }

# A normal account behind a router whose rules let outside port 23 lead to a high inside port:
# the host listens on the fallback port, says so in one line and no box, and the router forwards
# plain 23 to it, so a player outside connects to port 23 as to any Kivo.
case_player() {
  start_daemon yes yes "allow 1024-65535 198.51.100.0/24 1024-65535" \
    "allow 23 198.51.100.0/24 1024-65535" "deny 0-65535 0.0.0.0/0 0-65535"
  fresh_display
  AS_PLAYER=1 run_home player
  await_line player "Reachable from the internet at $REPORTED:23:" 40
  echo "MEASURE time to a usable mapping (normal account, outside 23 to the fallback): $ELAPSED ms"
  grep -qaF "Hosting on port $PLAYER_PORT" "$E2E_TMP/player.log" ||
    fail "player: no line says the host is on port $PLAYER_PORT: $(cat "$E2E_TMP/player.log")"
  ! grep -qaiE "cannot listen|setcap" "$E2E_TMP/player.log" ||
    fail "player: the normal account was told it cannot host: $(cat "$E2E_TMP/player.log")"
  outside_reaches 23 || fail "player: nobody outside reaches the router's port 23"
  stop_program "$PID"
  echo "PASS: player: a normal account on port $PLAYER_PORT reached from outside at port 23"
}

# A normal account behind the sample rules, NAT-PMP and UPnP on: the host listens on the fallback
# port, the router gives an outside port its rules allow, and a player outside reaches it.
case_samplerules() {
  start_daemon yes yes "${SAMPLE_RULES[@]}"
  fresh_display
  AS_PLAYER=1 run_home samplerules
  await_mapped samplerules 40 "$REPORTED"
  echo "MEASURE time to a usable mapping (sample rules, normal account): $ELAPSED ms"
  ! grep -qaiE "cannot listen|setcap" "$E2E_TMP/samplerules.log" ||
    fail "samplerules: the normal account was told it cannot host: $(cat "$E2E_TMP/samplerules.log")"
  outside_reaches "$MAPPED_PORT" ||
    fail "samplerules: nobody outside reaches the router's port $MAPPED_PORT"
  stop_program "$PID"
  echo "PASS: samplerules: a normal account mapped at outside port $MAPPED_PORT and reached from outside"
}

# Port 23 denied: UPnP answers 606 for it; IGD v2's AddAnyPortMapping lets the router choose
# another, IGD v1 has Kivo ask for the next port of its sequence; with NAT-PMP on as well, the
# router gives a port of its own choosing. Each reached from outside.
case_deny23() {
  local natpmp
  for natpmp in no yes v1; do
    if [ "$natpmp" = v1 ]; then
      # IGD v1: no AddAnyPortMapping, the next port of Kivo's own sequence.
      start_daemon no yes "force_igd_desc_v1=yes" "${DENY_23[@]}"
    else
      start_daemon "$natpmp" yes "${DENY_23[@]}"
    fi
    fresh_display
    run_home "deny23-$natpmp"
    await_mapped "deny23-$natpmp" 40 "$REPORTED"
    local label="IGD v2, NAT-PMP $natpmp"
    [ "$natpmp" != v1 ] || label="IGD v1"
    echo "MEASURE time to a usable mapping (port 23 denied, $label): $ELAPSED ms"
    [ "$MAPPED_PORT" != 23 ] || fail "deny23 ($natpmp): mapped at the denied port 23"
    [ "$natpmp" != v1 ] || [ "$MAPPED_PORT" = 2323 ] ||
      fail "deny23 (v1): mapped at $MAPPED_PORT, not the sequence's next port 2323"
    grep -qF "would not forward its port 23" "$E2E_TMP/deny23-$natpmp.log" ||
      fail "deny23 ($natpmp): the other port is not explained: $(router_words "deny23-$natpmp")"
    outside_reaches "$MAPPED_PORT" ||
      fail "deny23 ($natpmp): nobody outside reaches the router's port $MAPPED_PORT"
    stop_program "$PID"
    echo "deny23 ($natpmp): mapped at outside port $MAPPED_PORT"
  done
  echo "PASS: deny23: port 23 refused, another asked for and reached from outside"
}

# The sample rules and a host on port 23 (a privileged one): the daemon searches every port for
# each NAT-PMP request and answers nothing else meanwhile. Kivo sends RFC 6886's resends at
# most, says something within its asking's bound, and its quit is not held up. Named only, not
# run by default: the daemon's search changes its firewall rules for minutes, which slows every
# network namespace on the machine (tests/platform/net's stalled gateway measures the same).
case_stalled() {
  start_daemon yes yes "${SAMPLE_RULES[@]}"
  in_router nft -f - <<'NFT'
    table inet natpmpcount {
      chain input {
        type filter hook input priority -10; policy accept;
        iifname "br0" udp dport 5351 @th,72,8 2 counter
        iifname "br0" udp dport 5351 counter
      }
    }
NFT
  fresh_display
  start_wm stalled
  run_home stalled
  local launcher
  launcher=$(wait_window Kivo)
  await_status stalled 45
  # nsenter enters the router's network alone: ip netns exec's mount namespace, torn down at
  # each call, can take minutes on a kernel busy with the daemon's rule changes.
  counted() {
    nsenter --net="/run/netns/$R" nft list table inet natpmpcount |
      grep -oE 'packets [0-9]+' | grep -oE '[0-9]+'
  }
  local counts
  counts=($(counted))
  echo "MEASURE NAT-PMP datagrams to a stalled daemon: ${counts[0]} mapping requests," \
    "${counts[1]} in all, in $ELAPSED ms; said: ${STATUS#kivo: }"
  [ "${counts[0]}" -le 9 ] || fail "stalled: ${counts[0]} mapping requests, more than RFC 6886's nine"
  watch_port stalled
  clock_ms
  local t0=$CLOCK_MS
  wmctrl -i -c "$launcher"
  await_end "quit (stalled daemon)" "$PID" "$t0"
  PROBLEMS=()
  check_end_bounds
  [ -n "$END_MS" ] || end_process "$PID"
  stop_daemon
  [ ${#PROBLEMS[@]} -eq 0 ] || fail "stalled: $(problems)"
  in_router nft delete table inet natpmpcount
  echo "PASS: stalled: ${counts[0]} mapping requests to a stalled daemon, and a quit in time"
}

# A daemon that describes itself as IGD v1 only (WANIPConnection:1, no AddAnyPortMapping).
case_igdv1() {
  start_daemon no yes "force_igd_desc_v1=yes" "${ALLOW_HOME[@]}"
  fresh_display
  run_home igdv1
  await_mapped igdv1 15 "$REPORTED"
  echo "MEASURE time to a usable mapping (IGD v1): $ELAPSED ms"
  [ "$MAPPED_PORT" = 23 ] || fail "igdv1: mapped at $MAPPED_PORT, not 23"
  await "igdv1: no forwarding on the router" forwarded_to
  stop_program "$PID"
  echo "PASS: igdv1: mapped through WANIPConnection:1"
}

# The router restarts and loses its mappings. UPnP: it comes back on another HTTP port (the
# daemon's default), and the renewal's failure starts a new search that finds it. NAT-PMP: its
# epoch starts again from zero, and Kivo asks afresh. The launcher's words stay the same
# throughout. Lease 10 s: a renewal every 5 s.
case_restart() {
  local how
  for how in upnp natpmp; do
    local natpmp=no upnp=yes
    [ "$how" = upnp ] || { natpmp=yes; upnp=no; }
    HTTP_PORT=0 start_daemon "$natpmp" "$upnp" "${ALLOW_HOME[@]}"
    fresh_display
    KIVO_PORT_MAPPING_LEASE=10 run_home "restart-$how"
    await_mapped "restart-$how" 15 "$REPORTED"
    echo "MEASURE time to a usable mapping (restart, $how, before it): $ELAPSED ms"
    await "restart ($how): no forwarding on the router" forwarded_to
    local before
    before=$(in_router ss -ltnH | awk '{ print $4 }' | tr '\n' ' ')
    stop_daemon
    in_router nft flush chain inet nat prerouting_miniupnpd
    in_router nft flush chain inet filter miniupnpd
    sleep 1
    local t0
    t0=$(now_ms)
    HTTP_PORT=0 start_daemon "$natpmp" "$upnp" "${ALLOW_HOME[@]}"
    for _ in $(seq 300); do forwarded_to && break; sleep 0.05; done
    forwarded_to || fail "restart ($how): the forwarding did not come back within 15 s" \
      "(HTTP before: $before; now: $(in_router ss -ltnH | awk '{ print $4 }' | tr '\n' ' '))"
    echo "MEASURE router restart to the mapping back ($how): $(($(now_ms) - t0)) ms"
    outside_reaches 23 || fail "restart ($how): nobody outside reaches port 23 after the restart"
    local words
    words=$(router_words "restart-$how" | grep -v "Asking the router")
    [ "$(wc -l <<<"$words")" = 1 ] ||
      fail "restart ($how): the launcher's words changed: $words"
    stop_program "$PID"
  done
  echo "PASS: restart: found again after a restart (UPnP on another HTTP port, NAT-PMP's epoch)"
}

# Fake gateways of the home for what the daemon does not do on cue (no daemon: the fake, another
# machine of the home, is the only UPnP device): a refusal in a 200 answer, 718 for port 23,
# 1.5 s for every answer, a down WANIPConnection before a WANPPPConnection:2.
case_fakes() {
  stop_daemon
  local mode expect log
  for mode in fault200 conflict slow twowan; do
    start_fake "$mode"
    fresh_display
    run_home "fake-$mode"
    log="$E2E_TMP/fake-$mode.log"
    await_mapped "fake-$mode" 30 "$FAKE_REPORTED"
    echo "MEASURE time to a usable mapping (fake gateway, $mode): $ELAPSED ms"
    case $mode in
      fault200 | conflict) expect=2323 ;;
      *) expect=23 ;;
    esac
    [ "$MAPPED_PORT" = "$expect" ] ||
      fail "fake ($mode): mapped at $MAPPED_PORT, not $expect: $(router_words "fake-$mode")"
    case $mode in
      fault200) grep -qF "would not forward its port 23" "$log" || fail "fault200: not explained" ;;
      conflict) grep -qF "port 23 goes to another machine" "$log" || fail "conflict: not explained" ;;
      twowan)
        grep -qE "SOAP AddAnyPortMapping .*NewExternalPort=23 .* at /ctl/PPPConn" "$FAKE_LOG" ||
          fail "twowan: the PPP connection was not asked: $(grep SOAP "$FAKE_LOG")"
        ;;
      slow)
        ! router_words "fake-$mode" | grep -qE "No router answered|did not" ||
          fail "slow: given up: $(router_words "fake-$mode")"
        ;;
    esac
    end_process "$PID"
    stop_fake
  done
  echo "PASS: fakes: a fault in a 200 answer, 718, a slow router, a second WAN connection"
}

make_namespaces
for c in "${CASES[@]}"; do
  case $c in
    upnp) case_mapped upnp no yes ;;
    natpmp) case_mapped natpmp yes no ;;
    both) case_mapped both yes yes ;;
    silent | deny | held | twice | quit | renew | kill | off | paint | signals | quitbad | \
      endsession | \
      landevice | huge | richtext | twohosts | unanswered | flood | \
      player | samplerules | deny23 | stalled | igdv1 | restart | fakes) "case_$c" ;;
    *) fail "unknown case $c" ;;
  esac
done
echo "PASS: router cases: ${CASES[*]}"
