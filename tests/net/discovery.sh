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
# the datagrams an idle host and an open launcher send per minute; beta, asked over IPv4 and
# IPv6 and answering both, is one row at its IPv4 address), hostile (a device answering
# each query with a flood, 60000-byte and malformed datagrams and a name with markup: its
# address takes at most 4 places, the name is shown as sent, nothing crashes), forged (forged
# sources, names and renames with the list held open; its first row clicked connects to beta),
# flood (forged queries and answers beside a playing host and a launcher that starts; prints
# "MEASURE ..." lines), reflect (a victim's bytes per forged byte; no answer to martian
# sources), older (a host of before, answering both families without an instance id, is listed
# once, at IPv4; a launcher of before reads a host of now), halfbind (the IPv4 port held by
# another program: the host says so, and a launcher with IPv4 and IPv6 lists it at its IPv6
# address), ipv6 (the host on the IPv6-only LAN is found). forged, flood, reflect and older run
# after lan.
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
[ ${#CASES[@]} -gt 0 ] || CASES=(lan hostile forged flood reflect older halfbind ipv6)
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
# The discovery answers MACHINE sends over IPv6, counted from now; v6_answers prints how many.
count_udp6() {
  in_ns "$1" nft -f - <<'NFT'
    table inet kivocount6 {
      chain out {
        type filter hook output priority 0; policy accept;
        oifname != "lo" meta nfproto ipv6 udp sport 28023 counter
      }
    }
NFT
}
v6_answers() { in_ns "$1" nft list chain inet kivocount6 out | grep -oE 'packets [0-9]+' | awk '{ print $2 }'; }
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
  count_udp6 beta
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
  # Not for want of asking: beta answered the IPv6 group and direct questions over IPv6 too.
  local six
  six=$(v6_answers beta)
  [ "$six" -gt 0 ] || fail "beta sent no answer over IPv6: one row proves nothing"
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
    "listed address, alpha listed as in a match meanwhile; beta one row at IPv4 though it sent" \
    "$six answers over IPv6; gamma (discovery off) and delta (another network) not listed," \
    "gamma reached by its typed address"
}

case_hostile() {
  [ -n "$OBSERVER_DISPLAY" ] || fail "hostile runs after lan (it uses lan's observer)"
  local log="$E2E_TMP/device.log"
  in_ns device timeout 20 python3 "$HERE/discovery_device.py" answers 15 192.0.2.21 >"$log" 2>&1 &
  E2E_PIDS+=($!)
  local device=$!
  flooded() { grep -q "^answered 2" "$log"; }
  await "the device never answered twice: $(cat "$log")" flooded
  sleep 1
  local most device_rows
  most=$(most_listed observer)
  device_rows=$(grep -aE '^kivo: found .* at 192\.0\.2\.66:' "$E2E_TMP/observer.log" |
    sed -E 's/ \(in a match\)$//' | sort -u | wc -l)
  echo "hostile: the observer listed at most $most hosts at once, $device_rows from the device"
  [ "$most" -le 32 ] || fail "hostile: $most hosts listed at once, over 32"
  # The device's own address is a machine that answers: a few places, never the list.
  [ "$device_rows" -ge 1 ] && [ "$device_rows" -le 4 ] ||
    fail "hostile: the device took $device_rows places, not 1 to 4"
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
  echo "PASS: hostile: the device's own answers took $device_rows places (at most 4), the name" \
    "with markup shown as sent, malformed answers dropped, beta kept, the launcher alive"
}

# The lines NAME's log gained since it had FROM lines.
since() { tail -n +"$(($2 + 1))" "$E2E_TMP/$1.log"; }
lines_of() { wc -l <"$E2E_TMP/$1.log"; }
mac_of() { ip -n "$(ns "$1")" -br link show eth0 | awk '{ print $3 }'; }
device() { in_ns device python3 "$HERE/discovery_device.py" "$@"; }
# Microseconds of the clock the tick log uses (CLOCK_MONOTONIC: the same in every namespace).
mono_us() { python3 -c 'import time; print(time.monotonic_ns() // 1000)'; }

# Forged answers (sources nobody holds, a real host's address with other words, right-to-left
# and zero-width names) and renames every 150 ms: none of it lists a host that does not answer
# a query sent to it, changes beta's row or shows invisible characters; with the list open
# through it, the first row chosen by a click connects to the host it shows.
case_forged() {
  [ -n "$OBSERVER_DISPLAY" ] || fail "forged runs after lan (it uses lan's observer)"
  export DISPLAY=$OBSERVER_DISPLAY
  # The rows of the case before gone first: "<b>html..." would be the list's first row.
  if grep -qaF 'kivo: found "<b>html' "$E2E_TMP/observer.log"; then
    await_line observer 'kivo: gone "<b>html' 20
  fi
  local from log="$E2E_TMP/forge.log"
  from=$(lines_of observer)
  device forge 14 192.0.2.21 "$(mac_of observer)" >"$log" 2>&1 &
  E2E_PIDS+=($!)
  local forger=$!
  sleep 4
  # The list opened by its arrow and held open through the renames; its first row (the list
  # is in name order: beta, then the device's own "be<zero-width space>ta", its renames and
  # "zyx") clicked with the pointer held still over it.
  local launcher
  launcher=$(wait_window Kivo)
  xdotool windowfocus --sync "$launcher"
  windows() { xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ' | sort; }
  local before popup="" w px py
  before=$(windows)
  xdotool mousemove --window "$launcher" 145 161 click 1
  # The pointer held over the first row while the renames come.
  sleep 1
  for w in $(windows | comm -13 <(echo "$before") -); do
    xwininfo -id "$w" | grep -q 'Map State: IsViewable' && popup=$w
  done
  [ -n "$popup" ] || fail "forged: the address list did not open"
  px=$(xwininfo -id "$popup" | sed -n 's/^ *Absolute upper-left X: *//p')
  py=$(xwininfo -id "$popup" | sed -n 's/^ *Absolute upper-left Y: *//p')
  xdotool mousemove $((px + 40)) $((py + 8))
  sleep 2
  xdotool click 1
  sleep 0.5
  xdotool mousemove --window "$launcher" 200 161 click 1
  beta_reached() { in_ns beta ss -Htn state established "sport = :2312" dst 192.0.2.21 | grep -q .; }
  await "the row chosen in the open list did not connect to beta" beta_reached
  wait "$forger" 2>/dev/null || true
  local said
  said=$(since observer "$from")
  echo "forged: $(cat "$log"); the observer said $(grep -c '^kivo: ' <<<"$said") lines"
  ! grep -qaE 'at 192\.0\.2\.(1[0-9][0-9]|2[0-4][0-9])(:|$| )' <<<"$said" ||
    fail "forged: a host at an address nobody holds listed:" \
      "$(grep -aE 'at 192\.0\.2\.(1[0-9][0-9]|2[0-4][0-9])' <<<"$said" | head -3)"
  ! grep -qaE '"beta" at 192\.0\.2\.12:2312 \(in a match\)|"alpha" at 192\.0\.2\.12' <<<"$said" ||
    fail "forged: beta's row took forged words: $(grep -a '192\.0\.2\.12' <<<"$said")"
  ! grep -qaF 'kivo: gone "beta"' <<<"$said" || fail "forged: beta was dropped"
  ! grep -qaP '\xe2\x80[\x8b-\x8f\xaa-\xae]|\xe2\x81[\xa6-\xa9]' "$E2E_TMP/observer.log" ||
    fail "forged: an invisible or reordering character reached standard error"
  grep -qaF 'kivo: found "zyx" at 192.0.2.66:4460' <<<"$said" &&
    grep -qaF 'kivo: found "beta" at 192.0.2.66:4461' <<<"$said" ||
    fail "forged: the device's own right-to-left and zero-width names not shown plain:" \
      "$(grep -a '192\.0\.2\.66' <<<"$said" | head -5)"
  local renamed
  renamed=$(grep -acE '^kivo: found "renamed-[0-9]+" at 192\.0\.2\.66:4462' <<<"$said" || true)
  [ "$renamed" -le 4 ] || fail "forged: $renamed renamed rows from one address"
  echo "PASS: forged: 150 forged hosts, beta's address with other words, and right-to-left and" \
    "zero-width names: none listed or changed beta; the device's own names shown plain, its" \
    "renames $renamed rows; the first row chosen in the open list connected to beta"
}

# The p99 of the intervals between ticks, in ms, of tick log FILE from FROM to TO (µs).
tick_p99() {
  python3 - "$@" <<'PY'
import sys
lines = [l.split() for l in open(sys.argv[1]) if l[:1].isdigit()]
t = [int(l[0]) for l in lines if int(sys.argv[2]) <= int(l[0]) <= int(sys.argv[3])]
d = sorted(b - a for a, b in zip(t, t[1:]))
print("%.1f" % (d[int(len(d) * 0.99)] / 1000) if d else "none")
PY
}

# Floods a single device can send, side by side with none: forged queries from 8 addresses at
# 100 a second each with forged answers on top. The hosts stay listed where they were, a
# launcher started during the flood lists them, and the tick of a host playing meanwhile keeps
# its pace.
case_flood() {
  [ -n "$OBSERVER_DISPLAY" ] || fail "flood runs after lan (it uses lan's observer)"
  local ticks="$E2E_TMP/ticks.log"
  start_x
  KIVO_TICK_LOG=$ticks run alpha2 alpha 2321 "$KIVO" --lan-name alpha2
  KEPT+=("alpha2:$PID")
  open_single_player
  export DISPLAY=$HOSTS_DISPLAY
  run alpha3 alpha 2322 "$KIVO" --lan-name alpha3
  KEPT+=("alpha3:$PID")
  await_line observer 'kivo: found "alpha2" at 192.0.2.11:2321' 20
  await_line observer 'kivo: found "alpha3" at 192.0.2.11:2322' 20
  local q0 q1 f0 f1 from quiet_lines flood_lines
  q0=$(mono_us)
  from=$(lines_of observer)
  sleep 12
  q1=$(mono_us)
  quiet_lines=$(since observer "$from" | grep -c '^kivo: ' || true)
  from=$(lines_of observer)
  local sources=192.0.2.150,192.0.2.151,192.0.2.152,192.0.2.153,192.0.2.154,192.0.2.155,192.0.2.156,192.0.2.157
  device queries 24 100 "$sources" >"$E2E_TMP/qflood.log" 2>&1 &
  E2E_PIDS+=($!)
  local qflood=$!
  device forge 24 192.0.2.22 "$(mac_of player)" >"$E2E_TMP/aflood.log" 2>&1 &
  E2E_PIDS+=($!)
  local aflood=$!
  sleep 2
  f0=$(mono_us)
  # A launcher that starts in the middle of it.
  export DISPLAY=$OBSERVER_DISPLAY
  run newcomer player 2300 "$KIVO" --no-discovery
  local t_new=$STARTED listed=0 h
  for h in '"beta" at 192.0.2.12:2312' '"alpha2" at 192.0.2.11:2321' '"alpha3" at 192.0.2.11:2322'; do
    await_line newcomer "kivo: found $h" 20
    listed=$((listed + 1))
  done
  local t_listed=$(($(now_ms) - t_new))
  sleep 16
  f1=$(mono_us)
  wait "$qflood" "$aflood" 2>/dev/null || true
  flood_lines=$(since observer "$from" | grep -c '^kivo: ' || true)
  local gone
  gone=$(since observer "$from" | grep -aE '^kivo: gone "(beta|alpha2|alpha3)"' || true)
  [ -z "$gone" ] || fail "flood: the observer dropped a host during the flood: $gone"
  local still
  still=$(for h in beta alpha2 alpha3; do grep -qaF "kivo: found \"$h\"" "$E2E_TMP/observer.log" && echo "$h"; done | wc -l)
  local pq pf
  pq=$(tick_p99 "$ticks" "$q0" "$q1")
  pf=$(tick_p99 "$ticks" "$f0" "$f1")
  local qlog
  qlog=$(cat "$E2E_TMP/qflood.log")
  echo "MEASURE flood (8 forged sources x 100 queries/s, $qlog; and forged answers): the observer kept $still of 3 hosts listed; a launcher started during it listed $listed of 3 in $t_listed ms"
  echo "MEASURE stderr lines/min of the open launcher: $((quiet_lines * 60 / 12)) quiet, $((flood_lines * 60 / 22)) during the flood"
  echo "MEASURE host tick p99: $pq ms quiet, $pf ms during the flood (alpha2, a single-player match)"
  [ "$pq" != none ] && [ "$pf" != none ] || fail "flood: no ticks logged by alpha2 ($pq, $pf)"
  awk -v q="$pq" -v f="$pf" 'BEGIN { exit !(f <= 2 * q + 15) }' ||
    fail "flood: the host's tick p99 went from $pq ms to $pf ms"
  echo "PASS: flood: no host dropped, a new launcher listed all 3 in $t_listed ms, tick p99 $pq ms against $pf ms"
}

# UDP bytes with source port 28023 that MACHINE receives, counted from now.
count_in() {
  in_ns "$1" nft -f - <<'NFT'
    table inet kivoin {
      chain in {
        type filter hook input priority 0; policy accept;
        udp sport 28023 counter
      }
    }
NFT
}
bytes_in() { in_ns "$1" nft list chain inet kivoin "in" | grep -oE 'bytes [0-9]+' | awk '{ print $2 }'; }

# Reflection: forged broadcast queries with a victim's source (the router, 192.0.2.1), slow and
# in a flood, with N hosts listening: the bytes the victim receives per byte the forger sends.
# And queries from sources nobody may answer (the subnet's broadcast address, 0.0.0.0, a
# multicast group, 255.255.255.255, a link-local address on a LAN without one) are answered by
# no host.
case_reflect() {
  local hosts
  hosts=$(for m in alpha beta; do in_ns "$m" ss -Hlun4 "sport = :28023"; done | wc -l)
  count_in router
  # reflected SECONDS RATE: forged queries in the router's name; sets RATIO, the bytes the router
  # received per byte the device sent.
  reflected() {
    local b0 b1 sent
    b0=$(bytes_in router)
    device queries "$1" "$2" 192.0.2.1 >"$E2E_TMP/reflect.log" 2>&1
    sleep 1
    b1=$(bytes_in router)
    sent=$(awk '{ print $4 }' "$E2E_TMP/reflect.log")
    RATIO=$(awk -v v=$((b1 - b0)) -v s="$sent" 'BEGIN { printf "%.3f", v / s }')
    echo "MEASURE reflection, $2 forged queries/s for $1 s, $hosts hosts answering: forger" \
      "$sent bytes, victim $((b1 - b0)) bytes: $RATIO victim bytes per forged byte"
  }
  reflected 10 1
  awk -v r="$RATIO" -v n="$hosts" 'BEGIN { exit !(r <= n) }' || fail "reflect: $RATIO over $hosts"
  local slow=$RATIO
  reflected 5 200
  awk -v r="$RATIO" 'BEGIN { exit !(r < 0.2) }' || fail "reflect: a flood reflected at $RATIO"
  local ratio=$RATIO

  local m
  for m in alpha beta; do
    in_ns "$m" nft -f - <<'NFT'
    table inet kivomartian {
      chain out {
        type filter hook output priority 0; policy accept;
        udp sport 28023 ip daddr { 192.0.2.255, 255.255.255.255, 0.0.0.0, 224.0.0.0/4, 169.254.0.0/16 } counter
      }
    }
NFT
  done
  device queries 3 20 192.0.2.255,0.0.0.0,224.0.0.9,255.255.255.255,169.254.9.9 >/dev/null 2>&1
  device queries 2 20 192.0.2.255,169.254.9.9 192.0.2.12 >/dev/null 2>&1
  sleep 1
  local answered
  answered=$(for m in alpha beta; do in_ns "$m" nft list chain inet kivomartian out; done |
    grep -oE 'packets [0-9]+' | awk '{ n += $2 } END { print n + 0 }')
  [ "$answered" -eq 0 ] || fail "reflect: $answered answers to broadcast, unspecified, multicast or link-local sources"
  echo "PASS: reflect: a victim got $slow bytes per forged byte at 1 query/s, $ratio in a flood;" \
    "no answer to a broadcast, unspecified, multicast or off-link link-local source"
}

# The link-local IPv6 address of MACHINE's eth0.
link_local() { ip -n "$(ns "$1")" -6 -br addr show dev eth0 scope link | awk '{ sub("/.*", "", $3); print $3 }'; }

# A host of before answers both families, without an instance id: the launcher lists it once,
# at its IPv4 address (its IPv6 answers to the group asked beside a broadcast are passed over),
# though it answered over IPv6 too. And a launcher of before, whose nonces do not ask for the
# id, gets the older layout from a host of now (beta).
case_older() {
  [ -n "$OBSERVER_DISPLAY" ] || fail "older runs after lan (it uses lan's observer)"
  local log="$E2E_TMP/older.log" from
  from=$(lines_of observer)
  device older 12 192.0.2.21 "$(link_local observer)" 192.0.2.12 >"$log" 2>&1 &
  E2E_PIDS+=($!)
  local older=$!
  await_line observer 'kivo: found "older" at 192.0.2.66:4470' 20
  wait "$older" 2>/dev/null || true
  local said
  said=$(since observer "$from")
  ! grep -qaE '"older" at \[' <<<"$said" ||
    fail "older: the host of before listed by its IPv6 address too: $(grep -a '"older"' <<<"$said")"
  grep -qE 'answered6 [1-9]' "$log" || fail "older: the device answered no IPv6 query: $(cat "$log")"
  grep -qx 'asked: KVA1' "$log" || fail "older: a launcher of before did not get the older layout: $(cat "$log")"
  echo "PASS: older: a host of before listed once, at IPv4 ($(tail -n 1 "$log")); a launcher of" \
    "before got \"KVA1\" from beta"
}

# Another program holds UDP 28023 on IPv4 alone: the host says so, and which family it answers
# on; a launcher of a machine with IPv4 and IPv6 lists it at its IPv6 address.
case_halfbind() {
  [ -n "$HOSTS_DISPLAY" ] || { start_x; HOSTS_DISPLAY=$DISPLAY; sleep 1; }
  export DISPLAY=$HOSTS_DISPLAY
  join half br0
  ip -n "$(ns half)" addr add 192.0.2.31/24 dev eth0
  ip -n "$(ns half)" link set eth0 up
  in_ns half python3 -c 'import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("0.0.0.0", 28023)); time.sleep(30)' &
  E2E_PIDS+=($!)
  sleep 0.5
  run half half 2331 "$KIVO" --lan-name half
  await_line half 'kivo: answering players on this network over IPv6 only: UDP port 28023 on IPv4: ' 20
  KEPT+=("half:$PID")
  join dual br0
  ip -n "$(ns dual)" addr add 192.0.2.32/24 dev eth0
  ip -n "$(ns dual)" link set eth0 up
  run dual dual 2300 "$KIVO" --no-discovery
  await_line dual "kivo: found \"half\" at [$(link_local half)%eth0]:2331" 20
  echo "TIME halfbind: an IPv4 and IPv6 launcher's start to the IPv6-only host listed: $ELAPSED ms"
  echo "PASS: halfbind: $(grep -a 'answering players' "$E2E_TMP/half.log"); listed at its IPv6" \
    "address by a launcher with both families"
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
    lan | hostile | forged | flood | reflect | older | halfbind | ipv6) "case_$c" ;;
    *) fail "unknown case $c" ;;
  esac
done
for k in "${KEPT[@]}"; do
  kill -0 "${k#*:}" 2>/dev/null || fail "${k%%:*} ended by itself"
done
echo "TIME discovery cases (${CASES[*]}): $(($(now_ms) - T0)) ms"
echo "PASS: discovery cases: ${CASES[*]}"
