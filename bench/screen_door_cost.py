#!/usr/bin/env python3
"""What the overlay's shape costs the X server where no compositing manager runs: the opacity is
then shown as a screen door cut into the window's bounding shape, and every move or repaint of a
shaped window makes the server clip against that shape.

For each picture size and opacity the program runs alone on a private Xvfb with openbox, following
the pointer, with the idle and pressed opacities both at that value. Through XTEST on a connection
of this script it then gets N pointer moves (40 pixels each, the overlay follows) or N left clicks
on the desktop beside it (each redraws the picture and cuts its shape anew), 200 ms apart. For
each run it prints:

  - server CPU: the Xvfb process's CPU time from the first event until the server has settled
    (nothing more to do for 300 ms), per event, from /proc (10 ms ticks);
  - worst round trip: the longest GetInputFocus round trip (XSync) timed 150 ms after each event,
    which is how long any client waits for the server then;
  - rects: the rectangles of the overlay's bounding shape as the server holds it.

    bench/screen_door_cost.py                                    # build/VeltranePro
    bench/screen_door_cost.py --program before=/tmp/old/VeltranePro --program build/VeltranePro
    bench/screen_door_cost.py --sizes 700x700 --events 3 --kinds clicks

Not part of the test run. A costly shape can keep the server busy for minutes: lower --events.
"""

import argparse
import ctypes
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from xharness import TITLE, CAPTION_STRIP, Program, XSession, wait_until  # noqa: E402
from xlib import load, open_display, shape_rectangles, x11  # noqa: E402

xtst = load("libXtst.so.6")
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                      ctypes.c_ulong]

GAP = 0.2
PROBE_AFTER = 0.15
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def round_trip(dpy):
    start = time.monotonic()
    x11.XSync(dpy, 0)
    return time.monotonic() - start


def settle(dpy, pid, quiet=0.3, limit=600):
    """Waits until the server used no CPU for `quiet` seconds; returns its CPU time then."""
    deadline = time.monotonic() + limit
    last = cpu_seconds(pid)
    while time.monotonic() < deadline:
        x11.XSync(dpy, 0)
        time.sleep(quiet)
        now = cpu_seconds(pid)
        if now == last:
            return now
        last = now
    return last


def measure(exe, width, height, alpha, kind, events):
    session = XSession(window_manager=True).start()
    program = None
    dpy = None
    try:
        settings = {"firstime": 1, "followpointer": 1, "hideuntilclick": 0, "noclick": alpha,
                    "onclick": alpha, "width": width, "height": height}
        dpy = open_display(session.display)
        xtst.XTestFakeMotionEvent(dpy, -1, 100, 100, 0)
        x11.XSync(dpy, 0)
        program = Program(session, exe=exe, cwd=os.path.dirname(exe), settings=settings).start()
        xvfb = session._procs[0].pid
        for attempt in range(10):
            # A costly shape keeps the server from answering the tools for a minute and more.
            try:
                window = program.window(TITLE, timeout=60)
                wait_until(lambda: session.geometry(window)[2:] == (width, height + CAPTION_STRIP),
                           timeout=60, what="the overlay at its size")
                break
            except subprocess.TimeoutExpired:
                settle(dpy, xvfb)
        settle(dpy, xvfb)
        rects = len(shape_rectangles(dpy, window))
        before = cpu_seconds(xvfb)
        worst = 0.0
        for i in range(events):
            if kind == "moves":
                xtst.XTestFakeMotionEvent(dpy, -1, 100 + 40 * (i + 1), 100 + 20 * (i % 2), 0)
            else:
                xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
                xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
            x11.XFlush(dpy)
            time.sleep(PROBE_AFTER)
            worst = max(worst, round_trip(dpy))
            time.sleep(max(0.0, GAP - PROBE_AFTER))
        after = settle(dpy, xvfb)
        return (after - before) / events, worst, rects
    finally:
        if dpy:
            x11.XCloseDisplay(dpy)
        if program:
            program.stop()
        session.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", action="append", default=[], metavar="NAME=PATH",
                        help="a built VeltranePro with img/ beside it (default build/VeltranePro)")
    parser.add_argument("--sizes", default="32x48,200x300,700x700")
    parser.add_argument("--alphas", default="128,255")
    parser.add_argument("--kinds", default="moves,clicks")
    parser.add_argument("--events", type=int, default=10, help="moves or clicks a run (10)")
    args = parser.parse_args()

    programs = [p.split("=", 1) if "=" in p else (p, p) for p in args.program] or [
        ("build", os.path.join(HERE, "..", "build", "VeltranePro"))]
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]
    print(f"{'program':>10} {'size':>8} {'alpha':>5} {'kind':>6} "
          f"{'server CPU/event':>17} {'worst round trip':>17} {'rects':>7}")
    for name, path in programs:
        exe = os.path.abspath(path)
        for width, height in sizes:
            for alpha in (int(a) for a in args.alphas.split(",")):
                for kind in args.kinds.split(","):
                    cpu, worst, rects = measure(exe, width, height, alpha, kind, args.events)
                    print(f"{name:>10} {f'{width}x{height}':>8} {alpha:>5} {kind:>6} "
                          f"{cpu * 1000:>14.1f} ms {worst * 1000:>14.1f} ms {rects:>7}",
                          flush=True)


if __name__ == "__main__":
    main()
