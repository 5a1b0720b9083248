# What the home-network tests share: root and the tools they need, network namespaces that are
# deleted when the test ends, a home router's rules (nftables) and Debian's miniupnpd serving in
# it. Source it after tests/e2e/lib.sh (it uses fail and await); the script's EXIT trap calls
# net_cleanup after e2e_cleanup, so that the programs end while their namespaces are still there.

NET_NAMESPACES=()
DAEMON_PID=""
DAEMON_NS=""

# net_require TOOL...: root and every TOOL, or the test is skipped (status 77).
net_require() {
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: network namespaces need root"; exit 77; }
  export PATH="$PATH:/usr/sbin:/sbin"
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh)"; exit 77; }
  done
}

# net_namespace NAME: a network namespace with its loopback up, deleted by net_cleanup. Name it
# after the test's process ($$), so that runs side by side never meet.
net_namespace() {
  ip netns add "$1" 2>/dev/null || { echo "SKIP: cannot make network namespaces here"; exit 77; }
  NET_NAMESPACES+=("$1")
  ip -n "$1" link set lo up
}

# net_in NS COMMAND...: COMMAND in NS's network alone. `ip netns exec` also remounts /sys for
# each command, which a poll would do ten times a second, and each unmount waits for the
# kernel's RCU grace period, seconds or more on a busy machine.
net_in() {
  local ns=$1
  shift
  nsenter --net="/run/netns/$ns" "$@"
}

# gone PID: the process has ended (a zombie not yet waited for counts).
gone() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
  stat=${stat##*) }
  [ "${stat:0:1}" = Z ]
}

net_cleanup() {
  stop_daemon
  local ns
  for ns in "${NET_NAMESPACES[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
}

# net_router_rules NS HOME MASQUERADE: a home router's rules in NS: the home side (interface
# HOME) may go out through ro0, nothing comes in unless miniupnpd puts a forwarding or a pinhole
# into its chains; what leaves through ro0 and matches MASQUERADE (an nftables match, or
# nothing for all) is masqueraded.
net_router_rules() {
  net_in "$1" nft -f - <<EOF
    table inet filter {
      chain miniupnpd {
      }
      chain forward {
        type filter hook forward priority 0; policy drop;
        ct state established,related accept
        iifname "$2" oifname "ro0" accept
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
        oifname "ro0" $3 masquerade
      }
    }
EOF
}

# start_miniupnpd NS PORTS LINES...: miniupnpd in NS (whose rules net_router_rules made), in the
# foreground, in secure mode (a machine maps ports to itself only), with its outside interface
# ro0 and LINES more lines of its configuration; its log in $E2E_TMP/miniupnpd.log. A daemon
# started before is stopped and its chains emptied, as a router's restart empties them. Waits
# until it serves on the UDP PORTS (a regular expression: "5351", "1900|5351").
start_miniupnpd() {
  local ns=$1 ports=$2 chain
  shift 2
  stop_daemon
  for chain in "filter miniupnpd" "nat prerouting_miniupnpd" "nat postrouting_miniupnpd"; do
    # shellcheck disable=SC2086 # the table, then the chain
    net_in "$ns" nft flush chain inet $chain
  done
  {
    echo "ext_ifname=ro0"
    echo "secure_mode=yes"
    echo "system_uptime=no"
    echo "upnp_table_name=filter"
    echo "upnp_nat_table_name=nat"
    echo "upnp_forward_chain=miniupnpd"
    echo "upnp_nat_chain=prerouting_miniupnpd"
    echo "upnp_nat_postrouting_chain=postrouting_miniupnpd"
    printf '%s\n' "$@"
  } >"$E2E_TMP/miniupnpd.conf"
  : >"$E2E_TMP/miniupnpd.log"
  # ip execs the daemon: the process started here is the daemon itself.
  ip netns exec "$ns" miniupnpd -d -f "$E2E_TMP/miniupnpd.conf" -P "$E2E_TMP/miniupnpd.pid" \
    >>"$E2E_TMP/miniupnpd.log" 2>&1 &
  DAEMON_PID=$!
  DAEMON_NS=$ns
  await "miniupnpd does not serve" miniupnpd_serving "$ports"
}

miniupnpd_serving() {
  kill -0 "$DAEMON_PID" 2>/dev/null || fail "miniupnpd ended: $(tail -n 5 "$E2E_TMP/miniupnpd.log")"
  grep -E ":($1)\b" <<<"$(net_in "$DAEMON_NS" ss -lnu)" >/dev/null
}

# A daemon busy searching ports for NAT-PMP reads no signal until it is done (minutes): after
# 2 s it is killed.
stop_daemon() {
  [ -n "$DAEMON_PID" ] || return 0
  kill "$DAEMON_PID" 2>/dev/null || true
  for _ in $(seq 40); do gone "$DAEMON_PID" && break; sleep 0.05; done
  kill -9 "$DAEMON_PID" 2>/dev/null || true
  wait "$DAEMON_PID" 2>/dev/null || true
  DAEMON_PID=""
}
