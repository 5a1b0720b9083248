#!/usr/bin/env bash
# Kivo for Windows, built and checked on Linux (CI runs it after the Linux tests):
#  1. the build (scripts/windows/build.sh): kivo.exe, the tests, the zip and the installer;
#  2. the unit tests under Wine, on Qt's windows platform on an Xvfb display of their own
#     (ctest --preset windows); then replays across systems: a match recorded by each build,
#     read and painted alike by both (tests/windows/replay_portable.sh);
#  3. end to end under Wine on Xvfb: play, save to and load from the registry; the movement keys
#     with German and French keyboard layouts;
#  4. a network match across systems: the Windows build hosts and the Linux build connects,
#     then the other way round (the Linux build is build/dev's, built if missing), then both
#     again through the link emulator at 60 ms each way (tests/e2e/link_relay);
#  5. behind a home router in network namespaces (tests/net/router.sh): kivo.exe under Wine
#     hosts at home, gets its port forwarded over NAT-PMP and over UPnP, and the Linux build
#     plays a match against it from outside; a renewal left unanswered is still removed at the
#     quit, and the end of the Windows session removes the mapping; routers that refuse port 23,
#     IGD v1 and a router's restart;
#  6. finding hosts on a LAN in network namespaces (tests/net/discovery.sh): kivo.exe under
#     Wine as a host that the Linux build lists and plays, then as the launcher that lists Linux
#     hosts (and meets a hostile device's answers, forged ones with its list held open);
#  7. bench_tick under Wine beside the Linux build's;
#  8. the zip run from a folder of its own, and the installer run silently (/S): Start-menu
#     entry and kivo.exe in place, the program starts, the uninstaller removes them.
# After step 5, also in namespaces: IPv6 behind that router's firewall (tests/net/pinhole.sh),
# as far as Wine serves it: kivo.exe's words and listening when the router opens no pinhole
# (Wine lists no IPv6 routes to Windows programs, so the cases that open one are skipped with
# that reason); and with another program on port 23 (tests/windows/fallback_port.sh), kivo.exe
# hosts on 2323 with no box and says so in the launcher's line.
# Everything runs in a private Wine prefix in a temporary folder (Windows 10, Arial given as
# Liberation Sans: scripts/windows/wine.sh), removed at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
started=$(date +%s)
scripts/windows/build.sh
scripts/deps.sh

tmp=$(mktemp -d /tmp/kivo-windows.XXXXXX)
. scripts/windows/wine.sh
xvfb=""
finish() {
  wine_stop
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; } || true
  rm -rf "$tmp"
}
trap finish EXIT
step() { echo "== $* ($(($(date +%s) - started)) s)"; }

step "a Wine prefix in $tmp"
wine_prefix "$tmp/prefix"

step "unit tests under Wine"
# Their windows are real ones, on a display of their own.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"
# One program at a time: they share one Wine desktop, which like Windows' has one foreground
# window, and several tests take it.
ctest --preset windows

bin=$root/build/windows/bin
step "replays across systems: each build's replay read and painted alike by both"
if [ ! -x build/dev/tests/replay_tools/replay_digest ] || [ ! -x build/dev/tests/replay_tools/make_replay ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target make_replay replay_digest -j"$(nproc)"
fi
timeout 600 tests/windows/replay_portable.sh "$root/build/dev/tests/replay_tools" "$bin"

export KIVO_EXE=$bin/kivo.exe
# The scripts below read the windows' English texts, whatever the language Wine takes from the
# locale of who runs them (test_languages above runs the windows in German).
export KIVO_LANGUAGE=C
runner=$root/tests/windows/kivo-wine

step "end to end under Wine: play, save, load"
# These scripts find the court from the X windows' geometry, which is the client area only when
# the windows are managed.
wine_managed y
timeout 300 tests/windows/save_load.sh "$runner"

step "end to end under Wine: the movement keys with German and French keyboard layouts"
timeout 300 tests/e2e/keyboard_layouts.sh "$runner"

step "a network match: the Windows build hosts, the Linux build connects, and the other way"
if [ ! -x build/dev/src/app/kivo ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target kivo -j"$(nproc)"
fi
linux=$root/build/dev/src/app/kivo
E2E_HOST_BOX_TEXT="You Won! Game Over." timeout 300 tests/e2e/play_network.sh "$runner" "$linux"
timeout 300 tests/e2e/play_network.sh "$linux" "$runner"
step "the same matches through the link emulator at 60 ms each way"
if [ ! -x build/dev/tests/e2e/link_relay ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target link_relay -j"$(nproc)"
fi
E2E_LINK_RELAY=$root/build/dev/tests/e2e/link_relay E2E_LINK_DELAY_MS=60 \
  E2E_HOST_BOX_TEXT="You Won! Game Over." timeout 300 tests/e2e/play_network.sh "$runner" "$linux"
E2E_LINK_RELAY=$root/build/dev/tests/e2e/link_relay E2E_LINK_DELAY_MS=60 \
  timeout 300 tests/e2e/play_network.sh "$linux" "$runner"

step "behind a home router: kivo.exe under Wine hosts (NAT-PMP, UPnP), the Linux build plays it"
# The prefix's wineserver is started afresh inside the home namespace, so that what Wine asks of
# the network (interfaces, routes) is the namespace's; and ended again after. Without root the
# script skips (77).
wine_stop
router=0
# Then the router's door: a renewal left unanswered is still removed at the quit, and the end
# of the Windows session (wineboot --end-session) removes the mapping; and routers as players
# have them: port 23 denied (IGD v2, v1, NAT-PMP), IGD v1 only, a restart (UPnP on another HTTP
# port, NAT-PMP's epoch from zero).
ROUTER_WINE=1 ROUTER_CLIENT_KIVO=$linux timeout 900 tests/net/router.sh "$runner" natpmp upnp \
  twice renew unanswered endsession deny23 igdv1 restart || router=$?
[ "$router" -eq 0 ] || [ "$router" -eq 77 ] || exit "$router"
wine_stop
step "behind the router on IPv6, and port 23 held by another program: kivo.exe under Wine"
# Each in namespaces of its own, the wineserver started afresh there as above; without root
# both skip (77).
pinhole=0
PINHOLE_WINE=1 timeout 300 tests/net/pinhole.sh "$runner" || pinhole=$?
[ "$pinhole" -eq 0 ] || [ "$pinhole" -eq 77 ] || exit "$pinhole"
wine_stop
fallback=0
timeout 120 tests/windows/fallback_port.sh "$runner" || fallback=$?
[ "$fallback" -eq 0 ] || [ "$fallback" -eq 77 ] || exit "$fallback"
wine_stop

step "finding hosts on a LAN: kivo.exe under Wine found and played by the Linux build, then listing Linux hosts"
# One role for kivo.exe at a time, with the wineserver started afresh in that role's namespace
# (as for the router above); the IPv6-only case runs Linux programs alone and is left to the
# Linux run. Without root the script skips (77).
discovery=0
DISCOVERY_HOST_KIVO=$runner timeout 300 tests/net/discovery.sh "$linux" lan || discovery=$?
[ "$discovery" -eq 0 ] || [ "$discovery" -eq 77 ] || exit "$discovery"
wine_stop
discovery=0
DISCOVERY_CLIENT_KIVO=$runner timeout 400 tests/net/discovery.sh "$linux" lan hostile forged ||
  discovery=$?
[ "$discovery" -eq 0 ] || [ "$discovery" -eq 77 ] || exit "$discovery"
wine_stop
step "bench_tick: Linux, then Windows under Wine (release builds)"
# Both release builds, on the same machine within a minute of each other.
cmake --preset release >/dev/null
cmake --build --preset release --target bench_tick -j"$(nproc)"
filter=--benchmark_filter=RunningTick/640
build/release/bench/bench_tick "$filter" 2>&1 | grep -E '^(RunningTick|Run on|CPU)'
wine "$bin/bench_tick.exe" "$filter" 2>&1 | tr -d '\r' | grep -E '^(RunningTick|Run on|CPU)'

step "the zip and the installer"
timeout 600 tests/windows/packages.sh "$root/build/windows"
step "done in $(($(date +%s) - started)) s"
