#!/usr/bin/env python3
"""How fast and how surely the overlay shows a short press: for presses of the left button (and of
Ctrl with the left button) lasting 0, 10, 30 and 100 ms, how many show, how long each stays on
screen, and how long after the press the overlay changes.

The program runs on a private Xvfb with openbox and settings of its own, under which a press only
changes the window's opacity (_NET_WM_WINDOW_OPACITY) from "noclick" to "onclick" and back. The
presses go to the X server through XTEST on a connection of this script, with the pointer on the
bare desktop away from the overlay; a second connection watches the overlay's own window (where
the program sets the property; openbox copies it to its frame only after) for PropertyNotify.
Both are libX11 through ctypes, so a press is timed from the moment its request left here (after
XFlush) to the moment the change arrived, on the monotonic clock, with no tool's start-up in
between. How long a press stayed on screen comes from the X server's times of the two changes.
The lengths take turns in a shuffled order, each press 400 to 500 ms apart from the next.

    bench/press_latency.py                                   # build/VeltranePro, 20 of each
    bench/press_latency.py --program before=/tmp/old/VeltranePro --program build/VeltranePro
    bench/press_latency.py --presses 50 --inputs left

Not part of the test run; it takes about (programs x inputs x 4 x presses x (gap + length)).
"""

import argparse
import ctypes
import math
import os
import random
import select
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from xharness import SCREEN, SETTINGS_FOLDER, Program, XSession, wait_until  # noqa: E402
from xlib import (ERROR_HANDLER, PROPERTY_CHANGE_MASK, PROPERTY_DELETE, PROPERTY_NOTIFY,  # noqa: E402
                  XEvent, opacity, open_display, x11, xtst)

NOCLICK, ONCLICK = 100, 255
# Following off, so the overlay stays where it was put and the pointer can press beside it.
SETTINGS = {"firstime": 1, "noclick": NOCLICK, "onclick": ONCLICK, "followpointer": 0,
            "hideuntilclick": 0, "width": 32, "height": 48}
LENGTHS_MS = (0, 10, 30, 100)
INPUTS = {"left": (), "ctrl+left": ("Control_L",)}
LEFT_BUTTON = 1
# Presses land here, on the bare desktop, unless the overlay covers it (then on the other side).
SPOT = (900, 600)
AWAY = (300, 600)
# A press is shown when the overlay goes to "onclick"; it should stay at least this long.
MIN_SHOWN_MS = 100
# Up to this much is added at random to each pause between presses.
JITTER = 0.1
GOAL_MEDIAN_MS, GOAL_P95_MS = 5, 16


# ---------------------------------------------------------------- libX11 errors

x_errors = []


@ERROR_HANDLER
def _note_error(display, event):
    # Xlib's own handler ends the process; a window gone away is reported instead.
    x_errors.append(event.contents.error_code)
    return 0


x11.XSetErrorHandler(_note_error)


class Bench:
    """Sends presses on one connection and records the overlay's opacity changes seen on another."""

    def __init__(self, display, window):
        self.window = window
        self.send = open_display(display)
        self.watch = open_display(display)
        numbers = [ctypes.c_int() for _ in range(4)]
        if not xtst.XTestQueryExtension(self.send, *map(ctypes.byref, numbers)):
            raise RuntimeError("the X server has no XTEST")
        self.atom = x11.XInternAtom(self.send, b"_NET_WM_WINDOW_OPACITY", 0)
        x11.XSelectInput(self.watch, window, PROPERTY_CHANGE_MASK)
        x11.XSync(self.watch, 0)
        self.fd = x11.XConnectionNumber(self.watch)
        # One per PropertyNotify of the opacity: (monotonic seconds as it arrived here, alpha,
        # the X server's time of the change in ms).
        self.changes = []
        self._event = XEvent()

    def close(self):
        x11.XCloseDisplay(self.watch)
        x11.XCloseDisplay(self.send)

    def current(self):
        return opacity(self.send, self.window, self.atom)

    def pump(self, until):
        """Takes in the watched window's changes until the monotonic time `until`.

        The watching connection makes no requests, so an event is timed as it is read off the
        socket; its value is read on the sending connection right after."""
        while True:
            while x11.XPending(self.watch):
                x11.XNextEvent(self.watch, ctypes.byref(self._event))
                seen = time.monotonic()
                ev = self._event.xproperty
                if (self._event.type == PROPERTY_NOTIFY and ev.window == self.window
                        and ev.atom == self.atom):
                    value = 255 if ev.state == PROPERTY_DELETE else self.current()
                    self.changes.append((seen, value, ev.time))
            left = until - time.monotonic()
            if left <= 0:
                return
            select.select([self.fd], [], [], left)

    def input(self, keycodes, down):
        """Sends the keys and the left button down (keys first) or up (button first); returns
        the monotonic time once the requests have left for the X server."""
        if down:
            for code in keycodes:
                xtst.XTestFakeKeyEvent(self.send, code, 1, 0)
            xtst.XTestFakeButtonEvent(self.send, LEFT_BUTTON, 1, 0)
        else:
            xtst.XTestFakeButtonEvent(self.send, LEFT_BUTTON, 0, 0)
            for code in reversed(keycodes):
                xtst.XTestFakeKeyEvent(self.send, code, 0, 0)
        x11.XFlush(self.send)
        return time.monotonic()

    def keycodes(self, names):
        return [x11.XKeysymToKeycode(self.send, x11.XStringToKeysym(n.encode())) for n in names]


# ---------------------------------------------------------------- one run

def shown_spans(changes, shown_value):
    """(start, end, seconds shown) of each stretch at `shown_value`, the first two as they
    arrived here; end and seconds are None if it never ended.

    How long a stretch lasted is taken from the X server's times of the two changes: these are
    when the window's opacity changed for the screen, free of the jitter of their arrival here."""
    spans, start = [], None
    for t, value, server_ms in changes:
        if value == shown_value and start is None:
            start = (t, server_ms)
        elif value != shown_value and start is not None:
            shown = ((server_ms - start[1]) & 0xFFFFFFFF) / 1000  # the server's clock wraps
            spans.append((start[0], t, shown))
            start = None
    if start is not None:
        spans.append((start[0], None, None))
    return spans


def match(presses, spans):
    """Gives each press (start time, input, length) the first shown stretch that began between it
    and the next press. Returns {(input, length): [(latency s, on screen s or None) or None]},
    the number of stretches that ran on past the next press and the number of presses that were
    shown more than once (the overlay flickering back)."""
    results, overran, again = {}, 0, 0
    ends = [p[0] for p in presses[1:]] + [float("inf")]
    spans = list(spans)
    for (t, name, length), next_t in zip(presses, ends):
        mine = [s for s in spans if t <= s[0] < next_t]
        hit = None
        if mine:
            start, end, shown = mine[0]
            hit = (start - t, shown)
            if end is None or end > next_t:
                overran += 1
            again += len(mine) > 1
        results.setdefault((name, length), []).append(hit)
    return results, overran, again


def write_trace(path, label, presses, changes):
    """Appends every press and opacity change in time order, in ms since the first press."""
    zero = presses[0][0]
    lines = [(t, f"press {name} {length} ms") for t, name, length in presses]
    lines += [(t, f"  opacity {value} (server time {server_ms})")
              for t, value, server_ms in changes]
    with open(path, "a") as f:
        f.write(f"# {label}\n")
        for t, text in sorted(lines):
            f.write(f"{(t - zero) * 1000:10.1f} {text}\n")


def measure(label, exe, args):
    """Runs one program through the presses; returns match()'s results and notes."""
    session = XSession(window_manager=True).start()
    bench = program = None
    try:
        program = Program(session, exe=exe, cwd=os.path.dirname(exe), settings=SETTINGS)
        # The product's presets are marked as written, so no welcome page opens.
        with open(os.path.join(program.config_home, SETTINGS_FOLDER, ".product.ini"), "w") as f:
            f.write("presetswritten=1\n")
        session.move_pointer(*AWAY)
        program.start()
        window = program.overlay(SETTINGS["width"], SETTINGS["height"], timeout=30)
        left, top, width, height = session.geometry(window)
        spot = SPOT
        if left - 50 <= spot[0] <= left + width + 50 and top - 50 <= spot[1] <= top + height + 50:
            spot = (SCREEN[0] - spot[0], spot[1])
        session.move_pointer(*spot)

        bench = Bench(session.display, window)
        wait_until(lambda: bench.current() == NOCLICK, timeout=10,
                   what=lambda: f"{label}'s overlay at the opacity {NOCLICK}, is {bench.current()}")
        time.sleep(args.settle)
        keycodes = {name: bench.keycodes(keys) for name, keys in INPUTS.items()}
        presses = []
        print(f"  {label}: {len(args.inputs) * len(args.lengths) * args.presses} presses ...",
              file=sys.stderr, flush=True)
        # A program that polls the held buttons does so on a fixed grid (50 ms). Presses at a
        # fixed spacing would each meet that grid at the same point (400 ms is eight of its
        # steps), and how many show would depend on the spacing: a random extra pause and a
        # shuffled order spread the presses over the grid, alike for every length.
        rng = random.Random(args.seed)
        for _ in range(args.presses):
            turn = [(name, length) for name in args.inputs for length in args.lengths]
            rng.shuffle(turn)
            for name, length in turn:
                down = bench.input(keycodes[name], True)
                bench.pump(down + length / 1000)
                up = bench.input(keycodes[name], False)
                presses.append((down, name, length))
                bench.pump(up + args.gap + rng.uniform(0, JITTER))
        bench.pump(time.monotonic() + 1)
        if not program.alive():
            raise RuntimeError(f"{label} ended:\n{program.log()}")
        if args.trace:
            write_trace(args.trace, label, presses, bench.changes)
        results, overran, again = match(presses, shown_spans(bench.changes, ONCLICK))
        notes = []
        if overran:
            notes.append(f"{overran} shown stretch(es) lasted into the next press")
        if again:
            notes.append(f"{again} press(es) shown more than once")
        others = sorted({c[1] for c in bench.changes} - {NOCLICK, ONCLICK})
        if others:
            notes.append(f"opacity also went to {others}")
        if x_errors:
            notes.append(f"X errors {sorted(set(x_errors))}")
        return results, notes
    finally:
        if bench:
            bench.close()
        if program:
            program.stop()
        session.stop()



# ---------------------------------------------------------------- the table

def percentile(values, fraction):
    """Nearest rank: the smallest value with at least `fraction` of them at or below it."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(len(ordered) * fraction) - 1)]


def ms(seconds):
    return f"{seconds * 1000:.1f}"


def main():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog="Goal: every press shown, each for at least %d ms; latency median <= %d ms and "
               "95th percentile <= %d ms on Xvfb." % (MIN_SHOWN_MS, GOAL_MEDIAN_MS, GOAL_P95_MS))
    parser.add_argument("--program", action="append", default=[], metavar="[NAME=]PATH",
                        help="a built program, its pictures in img/ beside it; may be given more "
                             "than once (default: build/VeltranePro)")
    parser.add_argument("--presses", type=int, default=20,
                        help="presses of each length and input (default 20)")
    parser.add_argument("--gap", type=float, default=0.4,
                        help="seconds from a release to the next press, plus up to %g at "
                             "random (default 0.4)" % JITTER)
    parser.add_argument("--seed", type=int, default=1,
                        help="for the order of the presses and the pauses (default 1)")
    parser.add_argument("--settle", type=float, default=2,
                        help="seconds after the overlay shows, before the first press (default 2)")
    parser.add_argument("--inputs", default=",".join(INPUTS),
                        help="comma-separated, of: " + ", ".join(INPUTS) + " (default all; Ctrl "
                             "goes down just before the button and up just after it)")
    parser.add_argument("--lengths", default=",".join(map(str, LENGTHS_MS)),
                        help="comma-separated press lengths in ms (default %(default)s)")
    parser.add_argument("--trace", metavar="FILE",
                        help="append each press and each opacity change, with its time, to FILE")
    parser.add_argument("--one-core", action="store_true",
                        help="run the X server, the window manager and the program on one core")
    args = parser.parse_args()

    args.inputs = [s.strip() for s in args.inputs.split(",") if s.strip()]
    for name in args.inputs:
        if name not in INPUTS:
            parser.error(f"no input {name!r}")
    try:
        args.lengths = [int(v) for v in args.lengths.split(",") if v.strip()]
    except ValueError:
        parser.error("--lengths takes whole milliseconds, e.g. 0,10,30,100")
    if not args.lengths or min(args.lengths) < 0:
        parser.error("--lengths takes whole milliseconds, e.g. 0,10,30,100")
    if args.presses < 1:
        parser.error("--presses must be at least 1")
    runs = []
    for entry in args.program or [os.path.join(HERE, "..", "build", "VeltranePro")]:
        name, sep, path = entry.partition("=")
        if not sep:
            name, path = None, entry
        path = os.path.abspath(path)
        if not os.access(path, os.X_OK):
            parser.error(f"no program at {path}")
        if not os.path.isdir(os.path.join(os.path.dirname(path), "img")):
            parser.error(f"no img/ beside {path}")
        runs.append((name or path, path))
    if args.one_core:
        os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})

    rows = []
    for label, exe in runs:
        results, notes = measure(label, exe, args)
        for name in args.inputs:
            for length in args.lengths:
                rows.append((label, name, length, results[name, length]))
        for note in notes:
            print(f"  {label}: {note}", file=sys.stderr)

    print(f"\nOpacity {NOCLICK} -> {ONCLICK} while held; {args.presses} presses of each, "
          f"{args.gap * 1000:.0f} to {(args.gap + JITTER) * 1000:.0f} ms apart; times in ms, "
          f"latency from the XTEST request to the change arriving\n")
    print("| program | input | press | sent | shown | on screen median | min "
          "| latency median | p95 | max |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    verdicts = {label: [] for label, _ in runs}
    for label, name, length, hits in rows:
        shown = [h for h in hits if h]
        lat = [h[0] for h in shown]
        dur = [h[1] for h in shown if h[1] is not None]
        cells = [label, name, f"{length} ms", str(len(hits)), str(len(shown))]
        cells += [ms(statistics.median(dur)), ms(min(dur))] if dur else ["-", "-"]
        if lat:
            cells += [ms(statistics.median(lat)), ms(percentile(lat, 0.95)), ms(max(lat))]
        else:
            cells += ["-", "-", "-"]
        print("| " + " | ".join(cells) + " |")
        short = []
        if len(shown) < len(hits):
            short.append(f"{len(hits) - len(shown)} not shown")
        if len(dur) < len(shown):
            short.append(f"{len(shown) - len(dur)} never hidden again")
        if dur and min(dur) < MIN_SHOWN_MS / 1000:
            short.append(f"{sum(d < MIN_SHOWN_MS / 1000 for d in dur)} shown < {MIN_SHOWN_MS} ms")
        if lat and statistics.median(lat) > GOAL_MEDIAN_MS / 1000:
            short.append("median latency")
        if lat and percentile(lat, 0.95) > GOAL_P95_MS / 1000:
            short.append("p95 latency")
        if short:
            verdicts[label].append(f"{name} {length} ms ({', '.join(short)})")
    print(f"\nGoal: every press shown, for at least {MIN_SHOWN_MS} ms; latency median <= "
          f"{GOAL_MEDIAN_MS} ms, p95 <= {GOAL_P95_MS} ms.")
    for label, misses in verdicts.items():
        print(f"{label}: " + ("met" if not misses else "missed for " + "; ".join(misses)))

if __name__ == "__main__":
    main()
