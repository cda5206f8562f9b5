#!/usr/bin/env python3
"""What VeltranePro.exe costs at rest under Wine, with following on: the CPU time of the program
and of the wineserver, in milliseconds a second, while the pointer rests.

Each program runs alone in a Wine session of its own (a private Xvfb with openbox and a tray
host, and its wineserver), as the Windows end-to-end tests run it. After it has settled
(--settle), the pointer is moved once beside it, it settles again, and for --seconds nothing
happens. CPU time comes from /proc/<pid>/stat (utime + stime) of the program's process and of
the session's wineserver.

    bench/wine_idle_cost.py                                     # build-win/VeltranePro.exe
    bench/wine_idle_cost.py --program before=/tmp/old/VeltranePro.exe --program build-win/VeltranePro.exe

Each program needs its img folder beside it. The Wine prefix is made on first use (half a
minute) in --prefix; it must not be a prefix whose wineserver something else uses, as each
session starts and ends its own. Not part of the test run; it takes about
programs x rounds x (seconds + 2 x settle + 20) seconds.
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e_windows"))

SETTINGS = {"firstime": 1, "followpointer": 1, "hideuntilclick": 0,
            "noclick": 255, "onclick": 200, "width": 32, "height": 48}
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15; the split above starts at field 3.
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def processes_of_prefix(prefix):
    """{pid: command line} of the processes whose WINEPREFIX is `prefix`."""
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                env = f.read().split(b"\0")
            with open(f"/proc/{name}/cmdline", "rb") as f:
                cmdline = f.read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if ("WINEPREFIX=" + prefix).encode() in env:
            found[int(name)] = cmdline
    return found


def one_pid(prefix, word):
    def probe():
        pids = [pid for pid, cmd in processes_of_prefix(prefix).items() if word in cmd]
        return pids[0] if len(pids) == 1 else None
    return wineharness.wait_until(probe, timeout=30, what=f"one process named {word}")


def measure(exe, args):
    session = wineharness.WineSession()
    session.prefix = os.path.abspath(args.prefix)
    session.start()
    try:
        session.write_settings(SETTINGS)
        program = wineharness.Program(session, exe=exe)
        program.start()
        try:
            program.overlay(SETTINGS["width"], SETTINGS["height"])
            time.sleep(args.settle)
            # Once moved, it has followed and rests beside the pointer.
            session.x.move_pointer(600, 400)
            time.sleep(args.settle)
            pids = {"program": one_pid(session.prefix, os.path.basename(exe)),
                    "wineserver": one_pid(session.prefix, "wineserver")}
            before = {name: cpu_seconds(pid) for name, pid in pids.items()}
            time.sleep(args.seconds)
            return {name: (cpu_seconds(pid) - before[name]) * 1000 / args.seconds
                    for name, pid in pids.items()}
        finally:
            program.stop()
    finally:
        session.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", action="append", default=[], metavar="[NAME=]PATH",
                        help="a VeltranePro.exe to measure (repeatable; default "
                             "build-win/VeltranePro.exe)")
    parser.add_argument("--seconds", type=float, default=60, help="time at rest measured")
    parser.add_argument("--settle", type=float, default=10, help="time to settle before it")
    parser.add_argument("--rounds", type=int, default=1, help="turns per program; medians shown")
    parser.add_argument("--prefix", default=os.path.join(ROOT, "build-win", "wine-bench-prefix"),
                        help="the Wine prefix the sessions use")
    args = parser.parse_args()
    programs = []
    for given in args.program or [os.path.join(ROOT, "build-win", "VeltranePro.exe")]:
        name, _, path = given.rpartition("=")
        programs.append((name or path, os.path.abspath(path)))
    results = {name: [] for name, _ in programs}
    for _ in range(args.rounds):
        for name, path in programs:
            results[name].append(measure(path, args))
    print(f"CPU time at rest with following on, ms a second, over {args.seconds:g} s"
          + (f", medians of {args.rounds}" if args.rounds > 1 else ""))
    print(f"{'program':40} {'program':>10} {'wineserver':>11}")
    for name, runs in results.items():
        median = {key: statistics.median(run[key] for run in runs) for key in runs[0]}
        print(f"{name:40} {median['program']:10.1f} {median['wineserver']:11.1f}")


if __name__ == "__main__":
    os.environ.setdefault("VP_WIN_PREFIX", os.path.join(ROOT, "build-win", "wine-bench-prefix"))
    import wineharness  # noqa: E402
    main()
