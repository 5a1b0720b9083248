#!/usr/bin/env python3
"""The real program under Xvfb, measured from outside and from its tick log.

    bench/bench_match.py [KIVO] [--match-seconds 30] [--launcher-seconds 10]
                         [--alternations 5] [--slice-seconds 10] [--reference PROGRAM]

KIVO defaults to build/release/src/app/kivo. Two phases, one program run on a private X server:

  launcher   the launcher alone (the game window hidden, its tick going on) for 10 s
  match      a local two-player match for 30 s: "Play Two Player Kivo" is clicked, the game
             window is focused and Enter is pressed every half second, so the ball is served
             again soon after every point (the winning score is set to 100 so no match ends)

For each phase it prints the CPU of the game and of the X server (% of one core, from the
scheduler's count in /proc/PID/task/*/schedstat of the two processes started here), the bytes
of court image handed to the display per second (court pixels painted to the screen, 4 bytes each, from the tick log), and
the intervals between the timer's wakeups (p50, p99, max) and the mean tick rate. In a match
each wakeup runs one tick; while the game window is hidden, ten. The tick log is KIVO_TICK_LOG (one line
per tick: steady-clock microseconds and pixels painted since the previous tick).

Then, with --alternations N above 0, the match against a reference in the same run: the leanest
Qt widget drawing a court of the same size with a 10x10 ball and a ten-square trail at 100 Hz
(bench/reference_court.cpp; PROGRAM defaults to reference_court beside KIVO's build) starts on
the same display, and the two take turns in slices of --slice-seconds: the one whose turn it is
runs while the other is stopped (SIGSTOP), the game's window in front and Enter pressed every
half second throughout, so both slices see the same key presses. Each slice's CPU is the
program's plus the X server's; the ratio game/reference is printed per alternation, then its
median, minimum and maximum. A shared machine moves both sides of a ratio alike. The
reference logs its wakeups as the game does (--tick-log), and the wakeup intervals and mean rate
of each program over its own slices are printed beside the ratio.

Needs Xvfb and xdotool (scripts/deps.sh installs them) and python3. Figures are printed, never
judged: other work on the machine moves them.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


def now_us():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000


def cpu_seconds(pid):
    """CPU time of all of pid's threads so far. The scheduler's own count (schedstat, in
    nanoseconds) where the kernel keeps it: at 1 % of a core, stat's 10 ms ticks would give a
    10 s slice only ten steps. A thread that ends between two readings takes its time along."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        return total / 1e9
    except (FileNotFoundError, ProcessLookupError, ValueError, IndexError):
        pass
    with open(f"/proc/{pid}/stat") as f:
        # The command name may hold spaces; the fields after its closing parenthesis do not.
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime + stime


def xdotool(*args, check=True):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=check).stdout


def visible_windows(name):
    out = xdotool("search", "--onlyvisible", "--name", f"^{name}$", check=False)
    return [w for w in out.split() if w]


def wait_for(what, test, timeout=60.0, errors=None):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = test()
        if value:
            return value
        time.sleep(0.1)
    details = ""
    if errors and os.path.exists(errors):
        with open(errors) as f:
            details = "\n" + f.read()
    sys.exit(f"bench_match: {what} did not happen within {timeout:.0f} s{details}")


def read_log(path):
    ticks = []
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            t, px = line.split()
            ticks.append((int(t), int(px)))
    return ticks


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    k = min(len(sorted_values) - 1, max(0, round(p / 100 * (len(sorted_values) - 1))))
    return sorted_values[k]


def wakeups_inside(ticks, t0, t1):
    """The times of the timer's wakeups logged between t0 and t1. Ticks less than 2 ms apart
    came from one wakeup: while the game window is hidden its ticks run ten at a time, every
    100 ms. Also the number of ticks inside."""
    inside = [t for t, _ in ticks if t0 <= t <= t1]
    starts = [t for i, t in enumerate(inside) if i == 0 or t - inside[i - 1] >= 2000]
    return starts, len(inside)


def pace(spans):
    """Wakeup intervals (ms, sorted) and the mean tick rate over (starts, ticks per wakeup)
    spans, each a run of wakeups of its own (a slice); intervals never bridge two spans."""
    intervals = []
    periods = 0
    seconds = 0.0
    for starts in spans:
        if len(starts) < 2:
            continue
        intervals += [(b - a) / 1000 for a, b in zip(starts, starts[1:])]
        periods += len(starts) - 1
        seconds += (starts[-1] - starts[0]) / 1e6
    intervals.sort()
    return intervals, (periods / seconds if seconds > 0 else float("nan"))


def report(name, ticks, t0, t1, cpu):
    inside = [(t, px) for t, px in ticks if t0 <= t <= t1]
    seconds = (t1 - t0) / 1e6
    print(f"{name}: {seconds:.1f} s")
    print(f"  CPU, % of one core:      game {cpu[0]:.2f}   X server {cpu[1]:.2f}   "
          f"together {cpu[0] + cpu[1]:.2f}")
    if len(inside) < 2:
        print("  no ticks logged")
        return
    pixels = sum(px for _, px in inside[1:])
    print(f"  image to the display:    {pixels * 4 / seconds / 1e6:.3f} MB/s "
          f"({pixels / (len(inside) - 1):.0f} pixels a tick)")
    starts, count = wakeups_inside(ticks, t0, t1)
    if len(starts) < 2:
        print("  fewer than two wakeups logged")
        return
    intervals, wakeup_rate = pace([starts])
    # The rate counts ticks, ten to a wakeup while hidden.
    rate = wakeup_rate * count / len(starts)
    print(f"  ticks per wakeup:        {count / len(starts):.1f} ({len(starts)} wakeups)")
    print(f"  wakeup interval, ms:     p50 {percentile(intervals, 50):.3f}   "
          f"p99 {percentile(intervals, 99):.3f}   max {intervals[-1]:.3f}")
    print(f"  mean rate:               {rate:.2f} Hz ({(rate / 100 - 1) * 100:+.2f} % of 100 Hz), "
          f"{count} ticks")


def measure(pids, seconds, during=None):
    """CPU % of one core of each pid over `seconds`, and the monotonic span measured."""
    start = [cpu_seconds(p) for p in pids]
    t0 = now_us()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if during:
            during()
        time.sleep(min(0.5, max(0.0, end - time.monotonic())))
    t1 = now_us()
    stop = [cpu_seconds(p) for p in pids]
    elapsed = (t1 - t0) / 1e6
    return t0, t1, [(b - a) / elapsed * 100 for a, b in zip(start, stop)]


def alternate(args, game, xvfb, court, reference, env, started, game_log, tmp):
    """The match and the reference in turns on one display; prints the CPU ratio per turn and
    the pace of each program's frames over its own slices."""
    ref_log = os.path.join(tmp, "reference.log")
    ref = subprocess.Popen([reference, "--tick-log", ref_log], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started.append(ref)
    wait_for("the reference window", lambda: visible_windows("Reference court"))
    presses = int(args.alternations * 2 * (args.slice_seconds + 1) * 2) + 4
    presser = subprocess.Popen(["xdotool", "key", "--delay", "500", "--repeat", str(presses),
                                "Return"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started.append(presser)
    rows = []
    try:
        for _ in range(args.alternations):
            turns = {}
            for name, runner, stopped in (("match", game, ref), ("reference", ref, game)):
                os.kill(stopped.pid, signal.SIGSTOP)
                os.kill(runner.pid, signal.SIGCONT)
                xdotool("windowfocus", "--sync", court, check=False)
                time.sleep(1)  # the resumed program catches up before its slice counts
                t0, t1, cpu = measure([runner.pid, xvfb.pid], args.slice_seconds)
                turns[name] = cpu
                turns[name + " span"] = (t0, t1)
            rows.append(turns)
    finally:
        os.kill(game.pid, signal.SIGCONT)
        os.kill(ref.pid, signal.SIGCONT)
    time.sleep(1.5)  # both logs write a chunk a second
    print(f"match against the reference ({reference}), {args.alternations} alternations of "
          f"{args.slice_seconds:.0f} s each:")
    print("  CPU, % of one core:      match (game + X)      reference (widget + X)    ratio")
    ratios = []
    for turns in rows:
        match, ref_cpu = sum(turns["match"]), sum(turns["reference"])
        ratio = match / ref_cpu if ref_cpu > 0 else float("nan")
        ratios.append(ratio)
        print(f"    {turns['match'][0]:6.2f} + {turns['match'][1]:5.2f} = {match:6.2f}      "
              f"{turns['reference'][0]:6.2f} + {turns['reference'][1]:5.2f} = {ref_cpu:6.2f}"
              f"      {ratio:.2f}")
    ratios.sort()
    print(f"  ratio match/reference:   median {percentile(ratios, 50):.2f}   "
          f"min {ratios[0]:.2f}   max {ratios[-1]:.2f}")
    print("  frames over the slices:  wakeup interval p50, p99, max (ms), mean rate")
    for name, log in (("match", game_log), ("reference", ref_log)):
        ticks = read_log(log) if os.path.exists(log) else []
        spans = [wakeups_inside(ticks, *turns[name + " span"])[0] for turns in rows]
        intervals, rate = pace(spans)
        if not intervals:
            print(f"    {name:10s} no frames logged")
            continue
        print(f"    {name:10s} p50 {percentile(intervals, 50):.3f}   "
              f"p99 {percentile(intervals, 99):.3f}   max {intervals[-1]:.3f}   "
              f"{rate:.2f} Hz ({(rate / 100 - 1) * 100:+.2f} %)")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    ap.add_argument("kivo", nargs="?", default="build/release/src/app/kivo")
    ap.add_argument("--match-seconds", type=float, default=30)
    ap.add_argument("--launcher-seconds", type=float, default=10)
    ap.add_argument("--alternations", type=int, default=5)
    ap.add_argument("--slice-seconds", type=float, default=10)
    ap.add_argument("--reference", default=None)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"bench_match: {tool} is not installed (scripts/deps.sh installs it)")
    kivo = os.path.abspath(args.kivo)
    if not os.access(kivo, os.X_OK):
        sys.exit(f"bench_match: no program at {kivo}; build it first "
                 "(cmake --preset release && cmake --build --preset release --target kivo)")
    reference = None
    if args.alternations > 0:
        reference = os.path.abspath(args.reference or os.path.join(
            os.path.dirname(kivo), "..", "..", "bench", "reference_court"))
        if not os.access(reference, os.X_OK):
            sys.exit(f"bench_match: no reference at {reference}; build it first "
                     "(cmake --build --preset release --target reference_court)")

    tmp = tempfile.mkdtemp(prefix="bench_match.")
    started = []
    try:
        # A display number of its own, far from the low numbers that -displayfd hands out to
        # tests running at the same time.
        display = None
        for n in random.sample(range(300, 900), 20):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            started.append(xvfb)
            wait_for("the X server", lambda: xvfb.poll() is not None or
                             os.path.exists(f"/tmp/.X11-unix/X{n}"))
            if xvfb.poll() is None:
                display = str(n)
                break
        if display is None:
            sys.exit("bench_match: Xvfb did not start")

        config = os.path.join(tmp, "config")
        os.makedirs(os.path.join(config, "Omtu"))
        with open(os.path.join(config, "Omtu", "Kivo.conf"), "w") as f:
            f.write("[General]\nwinscore=100\n")
        runtime = os.path.join(tmp, "runtime")
        os.makedirs(runtime, mode=0o700)
        log = os.path.join(tmp, "ticks.log")
        env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb",
                   XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime, KIVO_TICK_LOG=log,
                   KIVO_NO_PORT_MAPPING="1")
        os.environ["DISPLAY"] = env["DISPLAY"]
        errors = os.path.join(tmp, "kivo.err")
        game = subprocess.Popen([kivo], env=env, stdout=subprocess.DEVNULL,
                                stderr=open(errors, "w"))
        started.append(game)
        time.sleep(1)  # polling a display right after the start can make Qt fail to connect
        launcher = wait_for("the launcher window", lambda: visible_windows("Kivo"), errors=errors)[0]
        time.sleep(2)  # let the start settle

        pids = [game.pid, xvfb.pid]
        l0, l1, lcpu = measure(pids, args.launcher_seconds)

        xdotool("mousemove", "--window", launcher, "100", "87", "click", "1")
        court = wait_for("the game window",
                         lambda: [w for w in visible_windows("Kivo") if w != launcher],
                         errors=errors)[-1]
        xdotool("windowfocus", "--sync", court)
        xdotool("key", "Return")
        time.sleep(1)

        # One xdotool process presses Enter every half second for the whole phase: starting a
        # process for each press would itself disturb the two processes measured.
        presses = int(args.match_seconds * 2) + 4
        server = subprocess.Popen(["xdotool", "key", "--delay", "500", "--repeat", str(presses),
                                   "Return"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started.append(server)
        m0, m1, mcpu = measure(pids, args.match_seconds)
        time.sleep(1.5)  # the log writes a chunk a second
        if game.poll() is not None:
            sys.exit(f"bench_match: the game ended early (exit {game.returncode})")
        ticks = read_log(log)
        print(f"bench_match: {kivo}")
        report("launcher alone", ticks, l0, l1, lcpu)
        report("two-player match", ticks, m0, m1, mcpu)
        if reference:
            alternate(args, game, xvfb, court, reference, env, started, log, tmp)
    finally:
        for p in reversed(started):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
