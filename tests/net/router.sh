#!/usr/bin/env bash
# A host behind a real home router, built from network namespaces, Debian's miniupnpd and an
# nftables ruleset of our own:
#
#   home 198.51.100.5/24 --+-- 198.51.100.1 router 203.0.113.1 ---- 203.0.113.7/24 outside
#   (Kivo, the host)        |  (NAT out, miniupnpd on the home side)  (the other player)
#   other 198.51.100.9/24 --+
#   (another machine of the home)
#
# Every address is from a documentation range and the namespaces have no route to any real
# network. miniupnpd will not serve while its outside address is a reserved one, so it is told
# to report 100.63.0.7 (public, just below the shared range): an address only ever reported,
# never sent to; the other player connects to the router's outside interface itself.
#
# router.sh KIVO [CASE...]: runs every case, or the ones named: upnp natpmp both (the mapping is
# made and a match is played from outside through it), silent (no daemon), deny, held, twice,
# quit, renew, kill, off, paint. Needs root (namespaces); skipped with status 77 without it.
# Prints the times it measures as "TIME name: N ms". Everything it builds is taken down when it
# ends, failed or not. ROUTER_CLIENT_KIVO names the outside player's program in the matches
# (KIVO unless set: the Windows checks put kivo.exe under Wine at home and the Linux build
# outside).
. "$(dirname "$0")/../e2e/lib.sh"
KIVO=$1
CLIENT_KIVO=${ROUTER_CLIENT_KIVO:-$1}
shift
CASES=("$@")
[ ${#CASES[@]} -gt 0 ] || CASES=(upnp natpmp both silent deny held twice quit renew kill off
  paint)
HERE=$(cd "$(dirname "$0")" && pwd)

[ "$(id -u)" -eq 0 ] || { echo "SKIP: network namespaces need root"; exit 77; }
export PATH="$PATH:/usr/sbin:/sbin"
for tool in ip nft miniupnpd upnpc openbox wmctrl xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh)"; exit 77; }
done

# Namespaces named after this process, so that runs side by side never meet.
H=kivo-home-$$
R=kivo-router-$$
O=kivo-outside-$$
N=kivo-other-$$
NAMESPACES=()
DAEMON_PID=""
HOME_IP=198.51.100.5
ROUTER_OUTSIDE=203.0.113.1
REPORTED=100.63.0.7

router_cleanup() {
  stop_daemon
  local ns
  for ns in "${NAMESPACES[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
}
trap 'status=$?; command=$BASH_COMMAND; e2e_cleanup $status "$command"; router_cleanup' EXIT

in_router() { ip netns exec "$R" "$@"; }
in_outside() { ip netns exec "$O" "$@"; }

make_namespaces() {
  local ns
  for ns in "$H" "$R" "$O" "$N"; do
    ip netns add "$ns" 2>/dev/null || { echo "SKIP: cannot make network namespaces here"; exit 77; }
    NAMESPACES+=("$ns")
    ip -n "$ns" link set lo up
  done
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
  ip -n "$O" addr add 203.0.113.7/24 dev or0
  ip -n "$O" link set or0 up
  # The home router's rules: home may go out (masqueraded), nothing comes in unless miniupnpd
  # puts a forwarding into its chains.
  in_router nft -f - <<'EOF'
    table inet filter {
      chain miniupnpd {
      }
      chain forward {
        type filter hook forward priority 0; policy drop;
        ct state established,related accept
        iifname "br0" oifname "ro0" accept
        jump miniupnpd
      }
    }
    table inet nat {
      chain prerouting_miniupnpd {
      }
      chain postrouting_miniupnpd {
      }
      chain prerouting {
        type nat hook prerouting priority -100; policy accept;
        jump prerouting_miniupnpd
      }
      chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        jump postrouting_miniupnpd
        oifname "ro0" masquerade
      }
    }
EOF
}

# start_daemon NATPMP UPNP RULES...: miniupnpd in the router namespace, in the foreground, in
# secure mode (a machine maps ports to itself only), its log in $E2E_TMP/miniupnpd.log; waits
# until it serves.
start_daemon() {
  local natpmp=$1 upnp=$2
  shift 2
  stop_daemon
  in_router nft flush chain inet filter miniupnpd
  in_router nft flush chain inet nat prerouting_miniupnpd
  in_router nft flush chain inet nat postrouting_miniupnpd
  {
    echo "ext_ifname=ro0"
    echo "ext_ip=$REPORTED"
    echo "listening_ip=br0"
    echo "port=5000"
    echo "enable_natpmp=$natpmp"
    echo "enable_upnp=$upnp"
    echo "secure_mode=yes"
    echo "system_uptime=no"
    echo "uuid=3d3cec3a-8cf0-11e0-98ee-001a6bd2d07b"
    echo "upnp_table_name=filter"
    echo "upnp_nat_table_name=nat"
    echo "upnp_forward_chain=miniupnpd"
    echo "upnp_nat_chain=prerouting_miniupnpd"
    echo "upnp_nat_postrouting_chain=postrouting_miniupnpd"
    printf '%s\n' "$@"
  } >"$E2E_TMP/miniupnpd.conf"
  : >"$E2E_TMP/miniupnpd.log"
  # ip execs the daemon: the process started here is the daemon itself.
  ip netns exec "$R" miniupnpd -d -f "$E2E_TMP/miniupnpd.conf" -P "$E2E_TMP/miniupnpd.pid" \
    >>"$E2E_TMP/miniupnpd.log" 2>&1 &
  DAEMON_PID=$!
  serving() {
    kill -0 "$DAEMON_PID" 2>/dev/null || fail "miniupnpd ended: $(tail -n 5 "$E2E_TMP/miniupnpd.log")"
    grep -E ':(1900|5351)\b' <<<"$(in_router ss -lnu)" >/dev/null
  }
  await "miniupnpd does not serve" serving
}

stop_daemon() {
  [ -n "$DAEMON_PID" ] || return 0
  kill "$DAEMON_PID" 2>/dev/null || true
  wait "$DAEMON_PID" 2>/dev/null || true
  DAEMON_PID=""
}

ALLOW_HOME=("allow 1024-65535 198.51.100.0/24 1024-65535" "allow 23 198.51.100.0/24 23"
  "deny 0-65535 0.0.0.0/0 0-65535")

# The router forwards outside port 23 to TARGET (default: the host), as its rules show.
# (The rules are read whole before they are searched: with pipefail, a grep -q that stops
# reading early would fail the pipe it matched in.)
router_rules() { in_router nft list chain inet nat prerouting_miniupnpd; }
forwarded_to() { grep -q "dnat .*${1:-$HOME_IP}:23" <<<"$(router_rules)"; }
not_forwarded() { ! grep -q "dnat" <<<"$(router_rules)"; }

now_ms() { date +%s%3N; }

# A display of its own for the next program. Qt sometimes fails to connect to a display that has
# just come up ("could not connect to display"); a second's wait after the start avoids it.
fresh_display() {
  start_x
  sleep 1
}

# run_home NAME ARGS...: Kivo in the home namespace on the current display, asking the router
# for port 23 unless told otherwise; its standard error (where it says what the router did) in
# $E2E_TMP/NAME.log. Sets PID and STARTED (ms).
run_home() {
  local name=$1 dir="$E2E_TMP/$1"
  shift
  mkdir -p "$dir/config/Omtu" "$dir/runtime"
  chmod 700 "$dir/runtime"
  [ -z "${SETTINGS:-}" ] || printf '%s\n' "$SETTINGS" >"$dir/config/Omtu/Kivo.conf"
  STARTED=$(now_ms)
  XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" KIVO_NO_PORT_MAPPING=0 \
    ip netns exec "$H" "$KIVO" "$@" >"$E2E_TMP/$name.log" 2>&1 &
  PID=$!
  E2E_PIDS+=("$PID")
}

# await_line NAME TEXT SECONDS: waits for TEXT in NAME's log; sets ELAPSED (ms since STARTED).
await_line() {
  local name=$1 text=$2 seconds=$3
  for _ in $(seq $((seconds * 20))); do
    if grep -qF -- "$text" "$E2E_TMP/$name.log"; then
      ELAPSED=$(($(now_ms) - STARTED))
      return 0
    fi
    sleep 0.05
  done
  fail "$name did not say '$text' within $seconds s"
}

stop_program() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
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
  # play_network.sh ended the host with a signal: its mapping stays until its lease ends.
  forwarded_to || fail "$label: the router shows no forwarding to the host after the match"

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
  grep -qF "port 23 goes to another machine" "$E2E_TMP/held-natpmp.log" ||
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

make_namespaces
for c in "${CASES[@]}"; do
  case $c in
    upnp) case_mapped upnp no yes ;;
    natpmp) case_mapped natpmp yes no ;;
    both) case_mapped both yes yes ;;
    silent | deny | held | twice | quit | renew | kill | off | paint) "case_$c" ;;
    *) fail "unknown case $c" ;;
  esac
done
echo "PASS: router cases: ${CASES[*]}"
