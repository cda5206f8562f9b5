#!/usr/bin/env python3
"""What following the pointer costs at a mouse's report rates: % of one core and resident memory
of the program following the pointer, beside a bare Qt window that polls the pointer and keys
every 45 ms (bench/bare_timers), in the same run.

Each program runs alone on a private Xvfb with openbox. Once it has settled, the pointer goes
round a circle once a second, moved by XTEST at 60, 125, 500 and 1000 motion events a second,
first by relative motion (as a mouse moves it), then by absolute motion (as a tablet does).
After each stroke it measures how long the overlay takes to sit beside the resting pointer.
CPU time comes from the scheduler's own count in nanoseconds (/proc/<pid>/task/*/schedstat, as
the clock ticks of /proc/<pid>/stat are too coarse for short runs), memory from
/proc/<pid>/status (VmRSS).
The X server, the window manager, the program and this script share one core unless --spread
is given. The events sent each second are counted and shown: a loaded machine may fall short of
the higher rates.

    bench/follow_cost.py --build build                          # ours and the bare window
    bench/follow_cost.py --program before=/work/main/build/VeltranePro --rounds 2
    bench/follow_cost.py --rates 125,1000 --motions relative --seconds 5

Not part of the test run; it takes about (programs x rounds x (8 x (seconds + 1) + settle)).
"""

import argparse
import ctypes
import math
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from idle_cost import SETTINGS, memory_mb  # noqa: E402
from xharness import TITLE, Program, XSession, wait_until  # noqa: E402
from xlib import open_display, x11, xtst  # noqa: E402

x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 2 + \
    [ctypes.POINTER(ctypes.c_int)] * 4 + [ctypes.POINTER(ctypes.c_uint)]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4

RATES = (60, 125, 500, 1000)
# The overlay's top-left corner sits this far right of the pointer.
GAP = 5
MOTIONS = ("relative", "absolute")
# The circle the pointer goes round, once a second, on the bare desktop.
CENTRE = (700, 500)
RADIUS = 150


def cpu_seconds(pid):
    """The time the process's threads have run on a CPU so far."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e9


class Mover:
    """This script's own connection, moving the pointer by XTEST."""

    def __init__(self, display):
        self.dpy = open_display(display)
        numbers = [ctypes.c_int() for _ in range(4)]
        if not xtst.XTestQueryExtension(self.dpy, *map(ctypes.byref, numbers)):
            raise RuntimeError("the X server has no XTEST")

    def close(self):
        x11.XCloseDisplay(self.dpy)

    def pointer(self):
        ints = [ctypes.c_int() for _ in range(4)]
        ids, mask = [ctypes.c_ulong() for _ in range(2)], ctypes.c_uint()
        x11.XQueryPointer(self.dpy, x11.XDefaultRootWindow(self.dpy), *map(ctypes.byref, ids),
                          *map(ctypes.byref, ints), ctypes.byref(mask))
        return ints[0].value, ints[1].value

    def place(self, window):
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        sizes = [ctypes.c_uint() for _ in range(4)]
        x11.XGetGeometry(self.dpy, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                         *map(ctypes.byref, sizes))
        return x.value, y.value

    def rest_latency(self, window, timeout=1.0):
        """Once the pointer rests: seconds until the window's corner sits beside it, or None."""
        x11.XSync(self.dpy, 0)
        start = time.monotonic()
        x, y = self.pointer()
        while time.monotonic() - start < timeout:
            if self.place(window) == (x + GAP, y):
                return time.monotonic() - start
            time.sleep(0.0005)
        return None

    def to(self, x, y):
        xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        x11.XSync(self.dpy, 0)

    def circle(self, motion, rate, seconds):
        """Goes round the circle at `rate` events a second; returns the events sent."""
        last = (CENTRE[0] + RADIUS, CENTRE[1])
        self.to(*last)
        start = time.monotonic()
        sent = 0
        while True:
            due = start + sent / rate
            now = time.monotonic()
            if now - start >= seconds:
                return sent
            if due > now:
                time.sleep(due - now)
            angle = 2 * math.pi * sent / rate
            here = (round(CENTRE[0] + RADIUS * math.cos(angle)),
                    round(CENTRE[1] + RADIUS * math.sin(angle)))
            if motion == "relative":
                xtst.XTestFakeRelativeMotionEvent(self.dpy, here[0] - last[0], here[1] - last[1], 0)
            else:
                xtst.XTestFakeMotionEvent(self.dpy, -1, here[0], here[1], 0)
            x11.XFlush(self.dpy)
            last = here
            sent += 1


def measure(name, exe, env, scenarios, seconds, settle):
    """Runs one program through the scenarios; yields (scenario, cpu %, rss MB, events/s, ms
    from the pointer's rest to the overlay beside it or None where nothing follows)."""
    session = XSession(window_manager=True).start()
    mover = None
    try:
        program = Program(session, exe=exe, cwd=os.path.dirname(exe), settings=SETTINGS, env=env)
        with open(os.path.join(program.config_home, "VeltranePro 1.0", ".product.ini"), "w") as f:
            f.write("presetswritten=1\n")
        session.move_pointer(*CENTRE)
        program.start()
        wait_until(lambda: session.find_windows(pid=program.pid), timeout=30,
                   what=f"a window of {name}")
        time.sleep(settle)
        found = session.find_windows(name="^" + TITLE + "$", pid=program.pid)
        overlay = found[0] if found else None
        mover = Mover(session.display)
        for motion, rate in scenarios:
            mover.to(CENTRE[0] + RADIUS, CENTRE[1])
            time.sleep(1)
            if not program.alive():
                raise RuntimeError(f"{name} ended:\n{program.log()}")
            before, start = cpu_seconds(program.pid), time.monotonic()
            sent = mover.circle(motion, rate, seconds)
            used, wall = cpu_seconds(program.pid) - before, time.monotonic() - start
            rest = mover.rest_latency(overlay) if overlay else None
            rss, _ = memory_mb(program.pid)
            yield ((motion, rate), 100 * used / wall, rss, sent / wall,
                   None if rest is None else 1000 * rest)
        program.stop()
    finally:
        if mover:
            mover.close()
        session.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.environ.get("VP_BUILD_DIR") or
                        os.path.join(HERE, "..", "build"), help="build folder (default: build/)")
    parser.add_argument("--seconds", type=float, default=10, help="per scenario (default 10)")
    parser.add_argument("--settle", type=float, default=3, help="after start (default 3)")
    parser.add_argument("--spread", action="store_true",
                        help="let the processes run on any core; by default they share one")
    parser.add_argument("--rounds", type=int, default=1,
                        help="rounds through every program, taking turns; the table gives each "
                             "figure's median (default 1)")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=PATH",
                        help="another build of the program to measure as well")
    parser.add_argument("--rates", default=",".join(map(str, RATES)),
                        help="motion events a second, comma-separated (default 60,125,500,1000)")
    parser.add_argument("--motions", default=",".join(MOTIONS),
                        help="comma-separated, of: relative, absolute")
    args = parser.parse_args()

    if not args.spread:
        # As in idle_cost.py: on one core the figures repeat from one run to the next.
        os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})

    build = os.path.abspath(args.build)
    runs = [("VeltranePro", os.path.join(build, "VeltranePro"), {})]
    for entry in args.program:
        name, _, path = entry.partition("=")
        runs.append((name, os.path.abspath(path), {}))
    runs.append(("bare Qt window", os.path.join(build, "bench", "bare_timers"), {}))
    for name, exe, _ in runs:
        if not os.access(exe, os.X_OK):
            parser.error(f"{name}: no program at {exe}")
    motions = [m.strip() for m in args.motions.split(",") if m.strip()]
    for motion in motions:
        if motion not in MOTIONS:
            parser.error(f"no motion {motion!r}")
    scenarios = [(m, int(r)) for m in motions for r in args.rates.split(",")]

    seen, rests = {}, {}
    for round_number in range(1, args.rounds + 1):
        for name, exe, env in runs:
            for scenario, cpu, rss, sent, rest in measure(name, exe, env, scenarios, args.seconds,
                                                          args.settle):
                seen.setdefault((name, scenario), []).append((cpu, rss, sent))
                if rest is not None:
                    rests.setdefault(name, []).append(rest)
                print(f"  {round_number}  {name:20} {scenario[0]:8} {scenario[1]:5}/s "
                      f"(sent {sent:6.0f}/s) {cpu:6.2f} %  {rss:5.1f} MB  rest "
                      f"{'-' if rest is None else f'{rest:.1f} ms'}", file=sys.stderr, flush=True)

    def median(name, scenario, i):
        return statistics.median(v[i] for v in seen[(name, scenario)])

    where = "on any core" if args.spread else "all on one core"
    print(f"\n{args.seconds:g} s per scenario, {where}, % of one core and resident memory at "
          f"its end; median of {args.rounds} round(s)\n")
    names = [name for name, _, _ in runs]
    print("| motion | events/s (sent) | " + " | ".join(names) + " | RSS: " +
          " | ".join(names) + " |")
    print("|---|---:|" + "---:|" * (2 * len(names)))
    for scenario in scenarios:
        sent = statistics.median(median(n, scenario, 2) for n in names)
        cpu = " | ".join(f"{median(n, scenario, 0):.2f} %" for n in names)
        rss = " | ".join(f"{median(n, scenario, 1):.1f} MB" for n in names)
        print(f"| {scenario[0]} | {scenario[1]} ({sent:.0f}) | {cpu} | {rss} |")
    print("\nFrom the pointer's rest to the overlay beside it (a frame is about 17 ms at 60 Hz):")
    for name, values in rests.items():
        print(f"  {name}: median {statistics.median(values):.1f} ms, most {max(values):.1f} ms "
              f"over {len(values)} strokes")


if __name__ == "__main__":
    main()
