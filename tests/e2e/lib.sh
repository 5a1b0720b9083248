# Shared steps of the end-to-end tests: a private X server, the real program, and reading pixels
# of screenshots. Source it from a test script; everything started here is stopped on exit.
set -euo pipefail

E2E_TMP=$(mktemp -d)
E2E_PIDS=()
# STATUS and COMMAND are the script's exit status and the command it ran last. A script that
# stops on a failing command (set -e) rather than through fail() would otherwise end without a
# word: say which command it was, with the programs' output.
e2e_cleanup() {
  local status=$1 command=$2
  # Stopped from outside, the reader of this script's output may be gone already: a write must
  # then fail quietly rather than end the cleanup (by SIGPIPE, or by errexit) before the
  # programs and the namespaces it still has to remove.
  trap '' PIPE
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ ! -e "$E2E_TMP/failed" ]; then
    echo "FAIL: stopped with status $status at: $command" >&2 || true
    e2e_logs || true
  fi
  # E2E_KEEP=DIR keeps the screenshots for a person to look at.
  if [ -n "${E2E_KEEP:-}" ]; then mkdir -p "$E2E_KEEP" && cp "$E2E_TMP"/*.png "$E2E_KEEP"/ 2>/dev/null || true; fi
  # The last started first, each given 2 s to end: the programs end in order while their
  # displays and window managers are still there (a program whose X server vanishes under it
  # dies on the spot, without its orderly end).
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${E2E_PIDS[i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$E2E_TMP"
}
trap 'e2e_cleanup $? "$BASH_COMMAND"' EXIT
# A script ended by a signal (ctest's timeout, a runner stopped by hand) still runs its EXIT
# trap, which ends its programs and removes its displays and namespaces: bash runs that trap on
# `exit`, not when a signal kills it outright.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# Says what failed, with the end of each program's output (the programs' own words are often
# the only clue to a failure on a CI machine), and ends the test.
fail() {
  echo "FAIL: $*" >&2
  e2e_logs
  # A file, not a variable: fail() may run in a command substitution's subshell.
  : >"$E2E_TMP/failed"
  exit 1
}

e2e_logs() {
  local log
  for log in "$E2E_TMP"/*.log; do
    [ -s "$log" ] || continue
    echo "--- last lines of $(basename "$log"):" >&2
    tail -n 20 "$log" >&2
  done
}

# Milliseconds of the clock, for the times the tests measure.
now_ms() { date +%s%3N; }

# await_line NAME TEXT SECONDS: waits for TEXT in $E2E_TMP/NAME.log, which a program started in
# the background writes; sets ELAPSED (ms since STARTED, which the starter sets).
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

# Starts Xvfb on a free display and exports DISPLAY. Each call starts another display; extra
# arguments go to Xvfb.
# The display number is picked at random from 200..999 rather than the lowest free one that
# -displayfd hands out: a low number is the one most often just given up by another server (or
# left behind by one that was killed), and the first clients of a new server on it were seen to
# fail to connect. -noreset keeps the server from resetting each time its last client leaves, so
# the game never meets a server in the middle of a reset. Xvfb's own words go to a log that a
# failing test prints.
start_x() {
  command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
  local file n log pid
  for n in $(shuf -i 200-999 -n 20); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    file=$(mktemp "$E2E_TMP/display.XXXXXX")
    log="$E2E_TMP/xvfb$n.log"
    Xvfb ":$n" -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$file" >"$log" 2>&1 &
    pid=$!
    E2E_PIDS+=($pid)
    # Ready when it writes its number; gone when another server took the number first.
    for _ in $(seq 100); do [ -s "$file" ] || ! kill -0 "$pid" 2>/dev/null && break; sleep 0.1; done
    if [ -s "$file" ] && kill -0 "$pid" 2>/dev/null; then
      export DISPLAY=":$n"
      for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
      fail "Xvfb on $DISPLAY takes no clients"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$log"
  done
  fail "Xvfb did not start on any of 20 free displays"
}

# Starts the game with a private settings and replay location, listening on a free port unless KIVO_PORT
# says otherwise, and without asking the machine's router for the port unless
# KIVO_NO_PORT_MAPPING=0 is set; extra arguments go to the game.
start_kivo() {
  export KIVO_PORT="${KIVO_PORT:-0}" KIVO_NO_PORT_MAPPING="${KIVO_NO_PORT_MAPPING:-1}"
  # Nothing looks for hosts beyond this machine unless a test asks for it.
  export KIVO_DISCOVERY_PORT="${KIVO_DISCOVERY_PORT:-0}"
  export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  export XDG_DATA_HOME="$E2E_TMP/data"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  "$KIVO" "$@" >"$E2E_TMP/kivo.log" 2>&1 &
  KIVO_PID=$!
  E2E_PIDS+=($KIVO_PID)
}

# Prints the id of the visible window named exactly NAME, waiting up to 30 s for it (a program
# under Wine takes several seconds to start on a new display).
wait_window() {
  local name=$1 wid=""
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | tail -n1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  fail "no visible window named '$name'"
}

# Window geometry: sets WX WY WW WH.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^X=/WX=/p;s/^Y=/WY=/p;s/^WIDTH=/WW=/p;s/^HEIGHT=/WH=/p')"
}

shot() { import -window root "$E2E_TMP/$1.png"; }

# Colour of a pixel of a screenshot as "r,g,b".
pixel() {
  convert "$E2E_TMP/$1.png" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# Number of pixels of colour R,G,B in the area W x H at (X, Y) of a screenshot.
count_colour() {
  local name=$1 x=$2 y=$3 w=$4 h=$5 rgb=$6
  convert "$E2E_TMP/$name.png" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- |
    grep -c ": ($rgb)" || true
}

# Runs COMMAND... every 0.1 s until it succeeds, for up to 10 s; fails with MESSAGE otherwise.
# ball_shown NAME "X Y": takes screenshot NAME and succeeds when the calling script's ball_box
# finds the ball alone at X Y; for await, it records what it found instead.
ball_shown() {
  shot "$1" || return 1
  local ball
  ball=$(ball_box "$1")
  AWAIT_SEEN="the court shows ${ball:-no ball alone}"
  [ "$ball" = "$2" ]
}

# COMMAND may set AWAIT_SEEN to what it last found; a failure then says it (a message built
# before the wait can only tell what was there before).
await() {
  local message=$1
  shift
  AWAIT_SEEN=
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  fail "$message${AWAIT_SEEN:+ ($AWAIT_SEEN)}"
}

expect_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "pixel ($2,$3) of $1 is $got, expected $4"
}

# Clicks the launcher's mode button whose middle row is ROW and waits for the game window. Sets
# LAUNCHER and its top row LAUNCHER_WY, GAME, the game window's geometry (WX WY WW WH) and MENU,
# the menu bar's height above the 545-row court.
open_match() {
  LAUNCHER=$(wait_window Kivo)
  geometry "$LAUNCHER"
  LAUNCHER_WY=$WY
  xdotool mousemove --window "$LAUNCHER" 100 "$1" click 1
  for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --name '^Kivo$' | wc -l)" -ge 2 ] && break
    sleep 0.1
  done
  GAME=$(xdotool search --onlyvisible --name '^Kivo$' | grep -vx "$LAUNCHER" | tail -n1 || true)
  [ -n "$GAME" ] || fail "the game window did not open"
  geometry "$GAME"
  MENU=$((WH - 545))
  [ "$MENU" -gt 0 ] && [ "$MENU" -lt 60 ] || fail "unexpected menu bar height $MENU"
}

# "Play Single Player Kivo": the launcher's button at (8, 8), 249 x 33.
open_single_player() { open_match 24; }
# "Play Two Player Kivo": the launcher's button at (8, 71), 249 x 33.
open_two_player() { open_match 87; }

# Chooses the game window's menu item N (0: "Save Game", 1: "Load Game", 4: "Settings",
# 6: "About") from the keyboard: Alt, then Right N times, then Return.
menu_item() {
  xdotool windowfocus --sync "$GAME"
  xdotool key alt
  sleep 0.3
  for _ in $(seq "$1"); do xdotool key Right; done
  xdotool key Return
}

# A TCP port nobody uses now, below the range the system hands out to other programs' sockets
# (tests running beside this one open and connect sockets all the time, and one of those could
# otherwise take the port between this choice and the program's listen).
free_port() {
  local used p low span
  used=$(awk 'FNR > 1 { split($2, a, ":"); print a[2] }' /proc/net/tcp /proc/net/tcp6 2>/dev/null |
    while read -r h; do echo $((16#$h)); done)
  low=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 0)
  span=$((low > 21000 ? low - 20000 : 40000))
  while :; do
    p=$((20000 + RANDOM % span))
    grep -qx "$p" <<<"$used" || { echo "$p"; return; }
  done
}

# Ids of the visible windows named Kivo on the current display.
kivo_windows() { xdotool search --onlyvisible --name '^Kivo$' 2>/dev/null || true; }
window_count_is() { [ "$(kivo_windows | wc -l)" -eq "$1" ]; }
# The visible Kivo window that is none of the given ones.
other_window() {
  local w
  for w in $(kivo_windows); do
    case " $* " in *" $w "*) ;; *) echo "$w"; return 0 ;; esac
  done
  return 1
}

# Top-left corner of a window's client area on its screen: sets OX OY.
origin() {
  OX=$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: *//p')
  OY=$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left Y: *//p')
}

# The court's corner: the client area's bottom 545 rows are the court.
court_corner() {
  local h
  h=$(xwininfo -id "$1" | sed -n 's/^ *Height: *//p')
  origin "$1"
  CX=$OX
  CY=$((OY + h - 545))
}

# connect_and_play LAUNCHER ADDRESS: in the launcher, ADDRESS into the edit box (8, 151), then
# "Connect" (159, 151); once the network button (8, 112) shows its red caption (it is enabled),
# that button. The launcher is brought to the front for each look, as another program's
# windows on the same display may stand over it.
connect_and_play() {
  local launcher=$1
  xdotool windowactivate --sync "$launcher"
  xdotool mousemove --window "$launcher" 60 161 click 1
  xdotool type --delay 20 "$2"
  xdotool mousemove --window "$launcher" 200 161 click 1
  origin "$launcher"
  LX=$OX
  LY=$OY
  LAUNCHER_SEEN=$launcher
  button3_enabled() {
    xdotool windowactivate --sync "$LAUNCHER_SEEN" >/dev/null 2>&1
    shot launcher && [ "$(count_colour launcher $((LX + 8)) $((LY + 112)) 249 33 255,0,0)" -gt 20 ]
  }
  await "the network button was not enabled after Connect" button3_enabled
  xdotool mousemove --window "$launcher" 120 128 click 1
}

# Prints the id of a visible window of the program other than the given ones, waiting up to
# 10 s for it.
another_window() {
  local w
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --classname kivo 2>/dev/null); do
      case " $* " in *" $w "*) ;; *) echo "$w"; return 0 ;; esac
    done
    sleep 0.1
  done
  return 1
}
