#!/usr/bin/env bash
# Finding hosts on a LAN built from network namespaces: a bridge in a "switch" namespace, and on
# it
#
#   alpha 192.0.2.11 (host, port 2311)     beta 192.0.2.12 (host, 2312)
#   gamma 192.0.2.13 (host, 2313, --no-discovery)
#   observer 192.0.2.21 (a launcher left open)     player 192.0.2.22 (plays alpha)
#   device 192.0.2.66 (hostile, discovery_device.py)
#   router 192.0.2.1 | 198.51.100.1 -- delta 198.51.100.5 (host, 2315, another network)
#
# and on a second bridge an IPv6-only LAN (link-local addresses alone): "six" fe80::b (host,
# 2316) and its client fe80::c.
#
# discovery.sh KIVO [CASE...]: runs the cases named, or all: lan (the observer lists alpha and
# beta with their names and ports, neither gamma nor delta; the player takes alpha's listed
# address and plays a whole match with it (tests/e2e/play_network.sh), during which the
# observer lists alpha "(in a match)"; the observer then types gamma's address and connects;
# the datagrams an idle host and an open launcher send per minute), hostile (a device answering
# each query with a flood, 60000-byte and malformed datagrams and a name with markup: the list
# stays within its 32 places, the name is shown as sent, nothing crashes), ipv6 (the host on the
# IPv6-only LAN is found).
#
# What the launchers list is read from their standard error: `kivo: found "NAME" at ADDRESS`
# and `kivo: gone ...` lines. Prints "TIME name: N ms" for the launcher's start to the first
# host listed, and "RATE ..." lines; asserts neither. DISCOVERY_HOST_KIVO names alpha's program
# (the host found and played) and DISCOVERY_CLIENT_KIVO the observer's (the launcher that
# lists), KIVO unless set: the Windows checks put kivo.exe under Wine in one role at a time
# (Wine asks its server about the network, and the server lives in one namespace). Needs root;
# skipped with status 77 without it. Every namespace it makes is deleted when it ends, failed or
# not.
. "$(dirname "$0")/../e2e/lib.sh"
KIVO=$1
HOST_KIVO=${DISCOVERY_HOST_KIVO:-$1}
CLIENT_KIVO=${DISCOVERY_CLIENT_KIVO:-$1}
shift
CASES=("$@")
[ ${#CASES[@]} -gt 0 ] || CASES=(lan hostile ipv6)
HERE=$(cd "$(dirname "$0")" && pwd)

[ "$(id -u)" -eq 0 ] || { echo "SKIP: network namespaces need root"; exit 77; }
export PATH="$PATH:/usr/sbin:/sbin"
for tool in ip nft openbox wmctrl xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh)"; exit 77; }
done

NAMESPACES=()
P=kivo-lan-$$
SW=$P-switch
# Everything the programs here send to find each other uses the real port.
export KIVO_DISCOVERY_PORT=28023 KIVO_NO_PORT_MAPPING=1

discovery_cleanup() {
  local ns
  for ns in "${NAMESPACES[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
}
trap 'status=$?; command=$BASH_COMMAND; e2e_cleanup $status "$command"; discovery_cleanup' EXIT

ns() { echo "$P-$1"; }
in_ns() {
  local n=$1
  shift
  ip netns exec "$(ns "$n")" "$@"
}

add_ns() {
  ip netns add "$1" 2>/dev/null || { echo "SKIP: cannot make network namespaces here"; exit 77; }
  NAMESPACES+=("$1")
  ip -n "$1" link set lo up
}

# join NAME BRIDGE: a machine NAME with interface eth0 on the switch's BRIDGE.
join() {
  local name=$1 bridge=$2 n
  n=$(ns "$1")
  add_ns "$n"
  ip link add eth0 netns "$n" type veth peer name "p-$name" netns "$SW"
  ip -n "$SW" link set "p-$name" master "$bridge" up
}

make_lan() {
  add_ns "$SW"
  local b
  for b in br0 br1; do
    ip -n "$SW" link add "$b" type bridge
    ip -n "$SW" link set "$b" up
  done
  # Where br_netfilter is loaded, bridged traffic would go through this namespace's (empty)
  # netfilter hooks; a home switch filters nothing.
  if ip netns exec "$SW" test -e /proc/sys/net/bridge/bridge-nf-call-iptables; then
    ip netns exec "$SW" sysctl -qw net.bridge.bridge-nf-call-iptables=0 \
      net.bridge.bridge-nf-call-ip6tables=0
  fi
  local m addr
  for m in alpha:11 beta:12 gamma:13 observer:21 player:22 device:66 router:1; do
    join "${m%%:*}" br0
    ip -n "$(ns "${m%%:*}")" addr add "192.0.2.${m##*:}/24" dev eth0
    ip -n "$(ns "${m%%:*}")" link set eth0 up
    [ "${m%%:*}" = router ] || ip -n "$(ns "${m%%:*}")" route add default via 192.0.2.1
  done
  # Another network behind a router: reachable, but no broadcast or link-local multicast
  # crosses a router.
  add_ns "$(ns delta)"
  ip link add eth1 netns "$(ns router)" type veth peer name eth0 netns "$(ns delta)"
  ip -n "$(ns router)" addr add 198.51.100.1/24 dev eth1
  ip -n "$(ns router)" link set eth1 up
  in_ns router sysctl -qw net.ipv4.ip_forward=1
  ip -n "$(ns delta)" addr add 198.51.100.5/24 dev eth0
  ip -n "$(ns delta)" link set eth0 up
  ip -n "$(ns delta)" route add default via 198.51.100.1
  # The IPv6-only LAN: link-local addresses given, no IPv4, no address made up by the kernel.
  for m in six:b sixclient:c; do
    join "${m%%:*}" br1
    ip -n "$(ns "${m%%:*}")" link set eth0 addrgenmode none
    ip -n "$(ns "${m%%:*}")" addr add "fe80::${m##*:}/64" dev eth0 nodad
    ip -n "$(ns "${m%%:*}")" link set eth0 up
  done
}

# run NAME MACHINE PORT PROGRAM ARGS...: PROGRAM in MACHINE's namespace on the current display,
# listening on PORT, with settings of its own; its standard error in $E2E_TMP/NAME.log. Sets
# PID and STARTED (ms).
run() {
  local name=$1 machine=$2 port=$3 program=$4 dir="$E2E_TMP/$1"
  shift 4
  mkdir -p "$dir/config" "$dir/runtime"
  chmod 700 "$dir/runtime"
  STARTED=$(now_ms)
  XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" KIVO_PORT=$port \
    env --default-signal=INT,TERM,HUP ip netns exec "$(ns "$machine")" "$program" "$@" \
    >"$E2E_TMP/$name.log" 2>&1 &
  PID=$!
  E2E_PIDS+=("$PID")
}

# The most hosts NAME's launcher listed at once, from its found and gone lines.
most_listed() {
  grep -aE '^kivo: (found|gone) ' "$E2E_TMP/$1.log" | sed -E 's/ \(in a match\)$//' |
    awk '{ key = $NF } /^kivo: found / { if (!(key in on)) { on[key] = 1; n++ } }
         /^kivo: gone / { if (key in on) { delete on[key]; n-- } }
         n > most { most = n } END { print most + 0 }'
}

# UDP datagrams to and from the discovery port that MACHINE sends beyond itself, counted.
count_udp() {
  in_ns "$1" nft -f - <<'NFT'
    table inet kivocount {
      chain out {
        type filter hook output priority 0; policy accept;
        oifname != "lo" udp sport 28023 counter
        oifname != "lo" udp dport 28023 counter
      }
    }
NFT
}
# Prints "ANSWERS QUERIES" sent by MACHINE so far.
counted() { in_ns "$1" nft list chain inet kivocount out | grep -oE 'packets [0-9]+' | awk '{ printf "%s ", $2 }'; }

OBSERVER_DISPLAY=""
# NAME:PID of the programs that must still run at the end: none may crash on what it was sent.
KEPT=()
HOSTS_DISPLAY=""

case_lan() {
  start_x
  HOSTS_DISPLAY=$DISPLAY
  start_x
  OBSERVER_DISPLAY=$DISPLAY
  sleep 1
  count_udp beta
  count_udp observer
  export DISPLAY=$HOSTS_DISPLAY
  run beta beta 2312 "$KIVO" --lan-name beta
  KEPT+=("beta:$PID")
  run gamma gamma 2313 "$KIVO" --lan-name gamma --no-discovery
  run delta delta 2315 "$KIVO" --lan-name delta
  # The hosts listen before the observer asks.
  for m in beta:2312 gamma:2313 delta:2315; do
    listens() { in_ns "${m%%:*}" ss -Hltn "sport = :${m##*:}" | grep -q LISTEN; }
    await "${m%%:*} does not listen" listens
  done
  export DISPLAY=$OBSERVER_DISPLAY
  # The observer only asks: what it sends is a client's alone.
  run observer observer 2300 "$CLIENT_KIVO" --no-discovery
  KEPT+=("observer:$PID")
  await_line observer 'kivo: found "beta" at 192.0.2.12:2312' 20
  echo "TIME observer's start to beta listed: $ELAPSED ms"

  # The rates, over 12 s: the observer's launcher asks; beta, idle with its launcher shown,
  # asks too and answers the two launchers of its network that ask (the observer's, gamma's).
  local b0 o0 b1 o1 t0 t1 per
  b0=$(counted beta); o0=$(counted observer); t0=$(now_ms)
  sleep 12
  b1=$(counted beta); o1=$(counted observer); t1=$(now_ms)
  read -r ba bq <<<"$b0"; read -r ba1 bq1 <<<"$b1"
  read -r oa oq <<<"$o0"; read -r oa1 oq1 <<<"$o1"
  per() { echo $(($1 * 60000 / (t1 - t0))); }
  echo "RATE idle host (beta, 2 launchers asking): $(per $((ba1 - ba))) answers" \
    "+ $(per $((bq1 - bq))) queries of its own launcher = $(per $((ba1 - ba + bq1 - bq))) datagrams/min"
  echo "RATE open launcher (observer): $(per $((oq1 - oq))) queries/min" \
    "($(per $((oa1 - oa))) answers: it does not answer)"
  [ $((oq1 - oq)) -gt 0 ] || fail "the observer sent no query in 12 s with its launcher open"
  [ $((ba1 - ba)) -gt 0 ] || fail "beta answered nothing in 12 s"
  [ $((oa1 - oa)) -eq 0 ] || fail "the observer answered with discovery off"

  # The match: the player lists alpha and beta, and types the address alpha is listed at.
  cat >"$E2E_TMP/alpha-kivo" <<EOF
#!/bin/sh
exec ip netns exec $(ns alpha) "$HOST_KIVO" --lan-name alpha "\$@" 2>>"$E2E_TMP/alpha.log"
EOF
  cat >"$E2E_TMP/player-kivo" <<EOF
#!/bin/sh
exec ip netns exec $(ns player) "$KIVO" "\$@" 2>>"$E2E_TMP/player.log"
EOF
  chmod +x "$E2E_TMP/alpha-kivo" "$E2E_TMP/player-kivo"
  : >"$E2E_TMP/alpha.log"
  : >"$E2E_TMP/player.log"
  local listed="grep -qF 'kivo: found \"alpha\" at 192.0.2.11:2311' '$E2E_TMP/player.log' &&
    grep -qF 'kivo: found \"beta\" at 192.0.2.12:2312' '$E2E_TMP/player.log'"
  local t_match
  t_match=$(now_ms)
  E2E_HOST_ADDRESS=192.0.2.11 E2E_HOST_PORT=2311 E2E_HOST_NETNS=$(ns alpha) \
    E2E_HOST_READY="$listed" \
    E2E_IN_MATCH="grep -qF 'kivo: found \"alpha\" at 192.0.2.11:2311 (in a match)' '$E2E_TMP/observer.log'" \
    "$HERE/../e2e/play_network.sh" "$E2E_TMP/alpha-kivo" \
    "$E2E_TMP/player-kivo" >"$E2E_TMP/match.log" 2>&1 || {
    cat "$E2E_TMP/match.log" >&2
    fail "no match with alpha at the address the player's launcher listed, or the observer" \
      "did not list alpha as in a match during it"
  }
  echo "TIME match with the listed host, start to result: $(($(now_ms) - t_match)) ms"

  # Neither the host that does not answer nor the one on another network is listed; both are
  # there to be reached.
  ! grep -qaE '"gamma"|192\.0\.2\.13|"delta"|198\.51\.100\.5' "$E2E_TMP/observer.log" "$E2E_TMP/player.log" ||
    fail "gamma (discovery off) or delta (another network) was listed:" \
      "$(grep -aE 'gamma|delta|192\.0\.2\.13|198\.51' "$E2E_TMP/observer.log" "$E2E_TMP/player.log")"
  ! grep -qaF 'kivo: gone "beta"' "$E2E_TMP/observer.log" || fail "beta, answering all along, was dropped"
  # A host of a network with IPv4 and IPv6 is listed once, not once per address family.
  ! grep -qaE '^kivo: found "(alpha|beta)" at \[' "$E2E_TMP/observer.log" "$E2E_TMP/player.log" ||
    fail "a host listed by its IPv6 address as well: $(grep -aE 'found "(alpha|beta)" at \[' \
      "$E2E_TMP/observer.log" "$E2E_TMP/player.log")"
  in_ns observer timeout 3 bash -c 'exec 3<>/dev/tcp/198.51.100.5/2315' ||
    fail "delta cannot be reached: not listing it proves nothing"

  # gamma, typed by hand in the observer's launcher (the address box at (8, 151), Connect at
  # (159, 151)): the connection stands and the network button is enabled (red caption).
  local launcher
  launcher=$(wait_window Kivo)
  xdotool windowfocus --sync "$launcher"
  xdotool mousemove --window "$launcher" 60 161 click 1
  xdotool type --delay 20 "192.0.2.13:2313"
  xdotool mousemove --window "$launcher" 200 161 click 1
  local lx ly
  lx=$(xwininfo -id "$launcher" | sed -n 's/^ *Absolute upper-left X: *//p')
  ly=$(xwininfo -id "$launcher" | sed -n 's/^ *Absolute upper-left Y: *//p')
  button3_enabled() { shot launcher && [ "$(count_colour launcher $((lx + 8)) $((ly + 112)) 249 33 255,0,0)" -gt 20 ]; }
  await "typing gamma's address and Connect did not connect" button3_enabled
  gamma_connected() { in_ns gamma ss -Htn state established "sport = :2313" | grep -q .; }
  await "gamma has no connection" gamma_connected
  echo "PASS: lan: alpha and beta listed with names and ports, a match played with alpha at its" \
    "listed address, alpha listed as in a match meanwhile; gamma (discovery off) and delta" \
    "(another network) not listed, gamma reached by its typed address"
}

case_hostile() {
  [ -n "$OBSERVER_DISPLAY" ] || fail "hostile runs after lan (it uses lan's observer)"
  local log="$E2E_TMP/device.log"
  in_ns device timeout 20 python3 "$HERE/discovery_device.py" 15 192.0.2.21 >"$log" 2>&1 &
  E2E_PIDS+=($!)
  local device=$!
  flooded() { grep -q "^answered 2" "$log"; }
  await "the device never answered twice: $(cat "$log")" flooded
  sleep 1
  local most
  most=$(most_listed observer)
  echo "hostile: the observer listed at most $most hosts at once"
  [ "$most" -le 32 ] || fail "hostile: $most hosts listed at once, over 32"
  [ "$most" -ge 20 ] || fail "hostile: only $most listed at once: the flood did not reach the list"
  grep -qaF 'kivo: found "<b>html</b>&amp; \"q\" \\" at 192.0.2.66:4444' "$E2E_TMP/observer.log" ||
    fail "hostile: the name with markup is not shown as sent:" \
      "$(grep -aF '192.0.2.66:4444' "$E2E_TMP/observer.log")"
  local bad
  bad=$(grep -aE '192\.0\.2\.66:(0|4445|4446|4447|4448|4449|4450|4451)\b|red|utf8|badflags|magic|othernonce' \
    "$E2E_TMP/observer.log" || true)
  [ -z "$bad" ] || fail "hostile: malformed answers listed: $bad"
  ! grep -qa $'\x1b' "$E2E_TMP/observer.log" || fail "hostile: a raw ESC reached standard error"
  ! grep -qaF 'kivo: gone "beta"' "$E2E_TMP/observer.log" || fail "hostile: beta was crowded out"
  wait "$device" 2>/dev/null || true
  echo "PASS: hostile: at most $most of 32 places taken, the name with markup shown as sent," \
    "malformed answers dropped, beta kept, the launcher alive"
}

case_ipv6() {
  [ -n "$HOSTS_DISPLAY" ] || { start_x; HOSTS_DISPLAY=$DISPLAY; sleep 1; }
  export DISPLAY=$HOSTS_DISPLAY
  run six six 2316 "$KIVO" --lan-name six
  KEPT+=("six:$PID")
  listens() { in_ns six ss -Hltn "sport = :2316" | grep -q LISTEN; }
  await "six does not listen" listens
  run sixclient sixclient 2300 "$KIVO"
  await_line sixclient 'kivo: found "six" at [fe80::b%eth0]:2316' 20
  echo "TIME IPv6-only LAN: client's start to the host listed: $ELAPSED ms"
  echo "PASS: ipv6: the host on a LAN with link-local addresses alone found"
}

make_lan
T0=$(now_ms)
for c in "${CASES[@]}"; do
  case $c in
    lan | hostile | ipv6) "case_$c" ;;
    *) fail "unknown case $c" ;;
  esac
done
for k in "${KEPT[@]}"; do
  kill -0 "${k#*:}" 2>/dev/null || fail "${k%%:*} ended by itself"
done
echo "TIME discovery cases (${CASES[*]}): $(($(now_ms) - T0)) ms"
echo "PASS: discovery cases: ${CASES[*]}"
