#!/usr/bin/env python3
"""What the overlay costs while it runs: % of one core and resident memory, beside a bare Qt
window with the same five timers and X queries (bench/bare_timers), in the same run.

Each program runs alone on a private Xvfb with openbox. Once it has settled, four scenarios are
driven with xdotool, each for a set time: idle; typing a word every 500 ms; Ctrl+click every
500 ms; the pointer moving in a circle (as a mouse moves it, by device motion). CPU time comes
from /proc/<pid>/stat (utime + stime), memory from /proc/<pid>/status (VmRSS, VmHWM). The X
server, the window manager, the program and xdotool share one core unless --spread is given.

    bench/idle_cost.py --build /tmp/b/idle                      # ours and the bare window
    bench/idle_cost.py --seconds 20 --program before=/tmp/b/old/VeltranePro --polling-too
    bench/idle_cost.py --rounds 3                                # medians of three turns each

Not part of the test run; it takes about (programs x (4 x seconds + settle)).
"""

import argparse
import math
import statistics
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from xharness import Program, XSession, wait_until  # noqa: E402

SETTINGS = {"firstime": 1, "followpointer": 1, "hideuntilclick": 0,
            "noclick": 255, "onclick": 200, "width": 32, "height": 48}
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
# Clicks and typing land here, on the bare desktop; the circle goes round it.
SPOT = (700, 500)
RADIUS = 150
MOVES_PER_SECOND = 60


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15; the split above starts at field 3.
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def memory_mb(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, rest = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                values[name] = int(rest.split()[0]) / 1024
    return values["VmRSS"], values["VmHWM"]


def repeat(step, seconds, period):
    """An xdotool command chain doing `step` every `period` seconds for about `seconds`."""
    chain = []
    for _ in range(max(1, round(seconds / period))):
        chain += step + ["sleep", str(period)]
    return chain


def circle(seconds):
    """Relative moves round a circle: device motion, as from a mouse."""
    chain, steps = [], round(seconds * MOVES_PER_SECOND)
    last = (SPOT[0] + RADIUS, SPOT[1])
    for i in range(1, steps + 1):
        angle = 2 * math.pi * i / MOVES_PER_SECOND  # one round a second
        here = (round(SPOT[0] + RADIUS * math.cos(angle)), round(SPOT[1] + RADIUS * math.sin(angle)))
        chain += ["mousemove_relative", "--", str(here[0] - last[0]), str(here[1] - last[1]),
                  "sleep", str(1 / MOVES_PER_SECOND)]
        last = here
    return chain


SCENARIOS = {
    "idle": lambda s: ["sleep", str(s)],
    "typing": lambda s: repeat(["type", "--delay", "20", "word"], s, 0.5),
    "ctrl+click": lambda s: repeat(["keydown", "Control_L", "click", "1", "keyup", "Control_L"],
                                   s, 0.5),
    "moving": circle,
}


def measure(name, exe, env, scenarios, seconds, settle):
    """Runs one program through the scenarios; yields (scenario, cpu %, rss MB, peak MB)."""
    session = XSession(window_manager=True).start()
    try:
        program = Program(session, exe=exe, cwd=os.path.dirname(exe), settings=SETTINGS,
                          env=env)
        with open(os.path.join(program.config_home, "VeltranePro 1.0", ".product.ini"), "w") as f:
            f.write("presetswritten=1\n")
        session.move_pointer(*SPOT)
        program.start()
        wait_until(lambda: session.find_windows(pid=program.pid), timeout=30,
                   what=f"a window of {name}")
        time.sleep(settle)
        for scenario in scenarios:
            start_at = (SPOT[0] + RADIUS, SPOT[1]) if scenario == "moving" else SPOT
            session.move_pointer(*start_at)
            time.sleep(0.5)
            if not program.alive():
                raise RuntimeError(f"{name} ended:\n{program.log()}")
            before, start = cpu_seconds(program.pid), time.monotonic()
            session.run(["xdotool"] + SCENARIOS[scenario](seconds))
            used, wall = cpu_seconds(program.pid) - before, time.monotonic() - start
            rss, peak = memory_mb(program.pid)
            yield scenario, 100 * used / wall, rss, peak
        program.stop()
    finally:
        session.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.environ.get("VP_BUILD_DIR") or
                        os.path.join(HERE, "..", "build"), help="build folder (default: build/)")
    parser.add_argument("--seconds", type=float, default=30, help="per scenario (default 30)")
    parser.add_argument("--settle", type=float, default=3, help="after start (default 3)")
    parser.add_argument("--spread", action="store_true",
                        help="let the processes run on any core; by default the X server, the "
                             "window manager, the program and xdotool share one")
    parser.add_argument("--rounds", type=int, default=1,
                        help="rounds through every program, taking turns; the table gives each "
                             "figure's median (default 1)")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=PATH",
                        help="another build of the program to measure as well")
    parser.add_argument("--polling-too", action="store_true",
                        help="also measure the build's program with its wake sources off")
    parser.add_argument("--scenarios", default=",".join(SCENARIOS),
                        help="comma-separated, of: " + ", ".join(SCENARIOS))
    args = parser.parse_args()

    if not args.spread:
        # Each input event passes through three processes. Where they sit on different cores,
        # every hand-over wakes another core, which in a virtual machine costs many times the
        # work itself and varies with where the scheduler puts them: figures jumped threefold
        # from one run to the next. On one core they repeat. Children inherit the affinity.
        os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})

    build = os.path.abspath(args.build)
    runs = [("VeltranePro", os.path.join(build, "VeltranePro"), {})]
    if args.polling_too:
        runs.append(("VeltranePro, VP_NO_WAKE=1", runs[0][1], {"VP_NO_WAKE": "1"}))
    for entry in args.program:
        name, _, path = entry.partition("=")
        runs.append((name, os.path.abspath(path), {}))
    runs.append(("bare Qt window", os.path.join(build, "bench", "bare_timers"), {}))
    scenarios = [s.strip() for s in args.scenarios.split(",") if s.strip()]
    for scenario in scenarios:
        if scenario not in SCENARIOS:
            parser.error(f"no scenario {scenario!r}")
    for name, exe, _ in runs:
        if not os.access(exe, os.X_OK):
            parser.error(f"{name}: no program at {exe}")

    # A virtual machine's CPU accounting drifts with its host's load: taking turns spreads that
    # drift over every program alike, and the median keeps one bad stretch out of the table.
    runs_seen = {}
    for round_number in range(1, args.rounds + 1):
        for name, exe, env in runs:
            for scenario, cpu, rss, peak in measure(name, exe, env, scenarios, args.seconds,
                                                    args.settle):
                runs_seen.setdefault((name, scenario), []).append((cpu, rss, peak))
                print(f"  {round_number}  {name:28} {scenario:11} {cpu:6.2f} %  {rss:5.1f} MB  "
                      f"(peak {peak:.1f})", file=sys.stderr, flush=True)
    rows = [(name, scenario, *(statistics.median(v[i] for v in seen) for i in range(3)))
            for (name, scenario), seen in runs_seen.items()]

    where = "on any core" if args.spread else "all on one core"
    print(f"\n{args.seconds:g} s per scenario, {where}, % of one core, resident memory at its "
          f"end (and peak); median of {args.rounds} round(s)\n")
    print("| program | scenario | CPU | RSS | peak RSS |")
    print("|---|---|---:|---:|---:|")
    for name, scenario, cpu, rss, peak in rows:
        print(f"| {name} | {scenario} | {cpu:.2f} % | {rss:.1f} MB | {peak:.1f} MB |")


if __name__ == "__main__":
    main()
