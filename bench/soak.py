#!/usr/bin/env python3
"""A long run of mixed input that shows nothing grows: resident memory, open files and the
program's X resources are the same at the end as after a warm-up, and once the input stops the
program goes back to using no CPU time.

The program runs on a private Xvfb with openbox, following the pointer, with settings of its own.
Through XTEST on a connection of this script it gets, in turns: the pointer circling (device
motion, with one warp per round, a modifier held in some rounds), then with the pointer still
(the overlay stays beside it, so every press lands on the bare desktop) clicks of each button,
chords of two buttons, taps (press and release back to back) and letters typed bare or with
Ctrl, Shift, Alt or two of them. Every few seconds the settings file is rewritten from here, as
another copy or an editor would: the two opacities or the picture size.

Figures come from /proc/<pid>/status (VmRSS), /proc/<pid>/fd, the X-Resource extension (every
resource of each X connection of the program, by type, and its pixmaps' bytes) and
/proc/<pid>/stat (utime + stime). They are sampled after the warm-up and at the end, each time
with the first settings back in the file and the pointer parked at the same spot, so both
samples see the same picture size and the same state. Before each sample the program must show
that it still answers (the overlay at the first size beside the pointer, a held button shown),
and each minute that it took the last size written, so a program that stopped hearing its input
cannot pass for one that keeps nothing.

    bench/soak.py                               # build/VeltranePro, 10 minutes
    bench/soak.py --build build-h2 --minutes 1  # a quick try

Exits 1 when something grew (see --help for the limits). Not part of the test run: it takes
about warm-up + minutes + quiet time + half a minute.
"""

import argparse
import ctypes
import math
import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from xharness import (CAPTION_STRIP, SETTINGS_FOLDER, TITLE, Program, XSession,  # noqa: E402
                      wait_until, write_settings)
from xlib import load, open_display, x11, xtst  # noqa: E402

SETTINGS = {"firstime": 1, "followpointer": 1, "hideuntilclick": 0,
            "noclick": 255, "onclick": 200, "width": 32, "height": 48}
# What the settings file takes in turns while the input runs. The sizes stay small enough that the
# overlay beside the circle never reaches the screen's edge.
OPACITIES = [(100, 255), (255, 128), (60, 200), (200, 0), (255, 255)]
SIZES = [(48, 72), (24, 36), (64, 96), (40, 40), (32, 48)]
SETTINGS_EVERY = 2.5

CENTRE = (640, 512)
RADIUS = 150
MOVES_PER_ROUND = 60
MOVE_PERIOD = 1 / 60
# After the pointer stops, the follow tick (45 ms) brings the overlay beside it before any press.
STILL_BEFORE_PRESSES = 0.15
# The overlay's left edge is this far right of the pointer, its top level with it.
FOLLOW_GAP = 5
PRESSES_PER_STOP = 6
BUTTONS = {"left": 1, "middle": 2, "right": 3}
CHORDS = [("left", "right"), ("left", "middle"), ("middle", "right")]
MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
# Letters typed with these held; with openbox's empty key bindings none of them does anything.
TYPING_MODIFIERS = [(), ("ctrl",), ("shift",), ("alt",), ("ctrl", "shift"), ("shift", "alt"),
                    ("ctrl", "alt")]
LETTERS = "abcdefghijklmnopqrstuvwxyz"

# Limits, each beyond the noise seen between two samples of a program at rest.
# Resident memory moves with the allocator's pages: a few dozen KB between samples at rest. More
# than this after the warm-up is something kept per input or per settings change.
RSS_GROWTH_KB = 512
# Descriptors and X resources are counted exactly, and both samples are taken in the same state:
# any growth at all is one left behind.
FD_GROWTH = 0
XRES_GROWTH = 0
# At rest every timer stops; the clock counts 10 ms ticks, so this allows a stray tick or two.
REST_CPU_PERCENT = 0.1

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


# ---------------------------------------------------------------- libXRes

x11.XGetAtomName.restype = ctypes.c_void_p
x11.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


# The X-Resource extension's client id structures, field for field: which clients a query asks
# for, and one id of one client in its answer.
class ClientIdQuery(ctypes.Structure):
    _fields_ = [("client", ctypes.c_ulong), ("mask", ctypes.c_uint)]


class ClientId(ctypes.Structure):
    _fields_ = [("asked", ClientIdQuery), ("length", ctypes.c_long),
                ("value", ctypes.c_void_p)]


class XResType(ctypes.Structure):
    _fields_ = [("resource_type", ctypes.c_ulong), ("count", ctypes.c_uint)]


XRES_CLIENT_ID_PID_MASK = 1 << 1
xres = load("libXRes.so.1")
xres.XResQueryClientIds.argtypes = [ctypes.c_void_p, ctypes.c_long,
                                    ctypes.POINTER(ClientIdQuery),
                                    ctypes.POINTER(ctypes.c_long),
                                    ctypes.POINTER(ctypes.POINTER(ClientId))]
xres.XResGetClientPid.restype = ctypes.c_int
xres.XResGetClientPid.argtypes = [ctypes.POINTER(ClientId)]
xres.XResClientIdsDestroy.argtypes = [ctypes.c_long, ctypes.POINTER(ClientId)]
xres.XResQueryClientResources.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                          ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.POINTER(XResType))]
xres.XResQueryClientPixmapBytes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                            ctypes.POINTER(ctypes.c_ulong)]


class XConnection:
    """This script's own connection: XTEST input, a pointer warp, and the X-Resource queries."""

    def __init__(self, display):
        self.dpy = open_display(display)
        numbers = [ctypes.c_int() for _ in range(4)]
        if not xtst.XTestQueryExtension(self.dpy, *map(ctypes.byref, numbers)):
            raise RuntimeError("the X server has no XTEST")
        self.root = x11.XDefaultRootWindow(self.dpy)
        self._atoms = {}

    def close(self):
        x11.XCloseDisplay(self.dpy)

    def keycode(self, name):
        return x11.XKeysymToKeycode(self.dpy, x11.XStringToKeysym(name.encode()))

    def key(self, code, down):
        xtst.XTestFakeKeyEvent(self.dpy, code, int(down), 0)
        x11.XFlush(self.dpy)

    def button(self, number, down):
        xtst.XTestFakeButtonEvent(self.dpy, number, int(down), 0)
        x11.XFlush(self.dpy)

    def move_by(self, dx, dy):
        xtst.XTestFakeRelativeMotionEvent(self.dpy, dx, dy, 0)
        x11.XFlush(self.dpy)

    def move_to(self, x, y):
        xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        x11.XSync(self.dpy, 0)

    def warp_to(self, x, y):
        """A pointer warp, as a program moves the pointer: no device motion."""
        x11.XWarpPointer(self.dpy, 0, self.root, 0, 0, 0, 0, x, y)
        x11.XFlush(self.dpy)

    def _atom_name(self, atom):
        if atom not in self._atoms:
            raw = x11.XGetAtomName(self.dpy, atom)
            self._atoms[atom] = ctypes.string_at(raw).decode() if raw else str(atom)
            if raw:
                x11.XFree(raw)
        return self._atoms[atom]

    def resources_of(self, pid):
        """(connections, {resource type: count}, pixmap bytes) over every X connection of pid."""
        query = ClientIdQuery(0, XRES_CLIENT_ID_PID_MASK)  # client 0: every client
        count, ids = ctypes.c_long(), ctypes.POINTER(ClientId)()
        # Unlike the older calls, this one returns Success (0) when it worked.
        if xres.XResQueryClientIds(self.dpy, 1, ctypes.byref(query), ctypes.byref(count),
                                   ctypes.byref(ids)) != 0:
            raise RuntimeError("the X server has no X-Resource 1.2")
        clients = sorted({ids[i].asked.client for i in range(count.value)
                          if xres.XResGetClientPid(ctypes.byref(ids[i])) == pid})
        xres.XResClientIdsDestroy(count, ids)
        totals, pixmap_bytes = {}, 0
        for client in clients:
            kinds, types = ctypes.c_int(), ctypes.POINTER(XResType)()
            if xres.XResQueryClientResources(self.dpy, client, ctypes.byref(kinds),
                                             ctypes.byref(types)):
                for i in range(kinds.value):
                    name = self._atom_name(types[i].resource_type)
                    totals[name] = totals.get(name, 0) + types[i].count
                if types:
                    x11.XFree(types)
            size = ctypes.c_ulong()
            if xres.XResQueryClientPixmapBytes(self.dpy, client, ctypes.byref(size)):
                pixmap_bytes += size.value
        return len(clients), totals, pixmap_bytes


# ---------------------------------------------------------------- the program's figures

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15; the split above starts at field 3.
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def sample(pid, x):
    connections, resources, pixmap_bytes = x.resources_of(pid)
    figures = {"RSS (KB)": rss_kb(pid), "open files": len(os.listdir(f"/proc/{pid}/fd")),
               "X connections": connections, "X pixmap bytes": pixmap_bytes}
    figures.update({"X " + name: n for name, n in resources.items()})
    return figures


# ---------------------------------------------------------------- the input

class Driver:
    """Drives the mixed input and counts what it sent."""

    def __init__(self, x, program, seed):
        self.x, self.program = x, program
        self.random = random.Random(seed)
        self.counts = {}
        self.letters = {c: x.keycode(c) for c in LETTERS}
        self.modifiers = {name: x.keycode(sym) for name, sym in MODIFIERS.items()}
        self.angle = 0.0
        self.opacity_turn = self.size_turn = 0
        self.size = (SETTINGS["width"], SETTINGS["height"])
        self.next_settings = 0.0
        self.settings_turn = 0

    def count(self, kind, n=1):
        self.counts[kind] = self.counts.get(kind, 0) + n

    def here(self):
        return (round(CENTRE[0] + RADIUS * math.cos(self.angle)),
                round(CENTRE[1] + RADIUS * math.sin(self.angle)))

    def hold_for(self):
        return self.random.uniform(0.02, 0.08)

    def gap(self):
        time.sleep(self.random.uniform(0.06, 0.15))

    # -- one of each kind

    def circle(self):
        """One round of device motion; one step of it is a warp. Some rounds hold a modifier."""
        held = self.random.choice([None, None, "ctrl", "shift", "alt"])
        if held:
            self.x.key(self.modifiers[held], True)
        warp_at = self.random.randrange(MOVES_PER_ROUND)
        last = self.here()
        for step in range(MOVES_PER_ROUND):
            self.angle += 2 * math.pi / MOVES_PER_ROUND
            point = self.here()
            if step == warp_at:
                self.x.warp_to(*point)
                self.count("pointer warps")
            else:
                self.x.move_by(point[0] - last[0], point[1] - last[1])
                self.count("pointer moves")
            last = point
            time.sleep(MOVE_PERIOD)
        if held:
            self.x.key(self.modifiers[held], False)
            self.count(f"rounds with {held} held")
        self.count("pointer rounds")
        # Device motion drifts by whole pixels from rounding; start each stop on the circle.
        self.x.move_to(*self.here())

    def click(self):
        name = self.random.choice(list(BUTTONS))
        self.x.button(BUTTONS[name], True)
        time.sleep(self.hold_for())
        self.x.button(BUTTONS[name], False)
        self.count(f"{name} clicks")

    def chord(self):
        first, second = self.random.choice(CHORDS)
        self.x.button(BUTTONS[first], True)
        time.sleep(self.random.uniform(0, 0.03))
        self.x.button(BUTTONS[second], True)
        time.sleep(self.hold_for())
        self.x.button(BUTTONS[second], False)
        self.x.button(BUTTONS[first], False)
        self.count(f"{first}+{second} chords")

    def tap(self):
        name = self.random.choice(list(BUTTONS))
        self.x.button(BUTTONS[name], True)
        self.x.button(BUTTONS[name], False)
        self.count(f"{name} taps")

    def type_letter(self):
        held = self.random.choice(TYPING_MODIFIERS)
        for name in held:
            self.x.key(self.modifiers[name], True)
        code = self.letters[self.random.choice(LETTERS)]
        self.x.key(code, True)
        time.sleep(self.random.uniform(0.01, 0.04))
        self.x.key(code, False)
        for name in reversed(held):
            self.x.key(self.modifiers[name], False)
        self.count("letters typed " + ("+".join(held) if held else "bare"))

    def change_settings(self):
        path = self.program.config_home
        if self.settings_turn % 2 == 0:
            noclick, onclick = OPACITIES[self.opacity_turn % len(OPACITIES)]
            self.opacity_turn += 1
            write_settings(path, self.program.exe_base, {"noclick": noclick, "onclick": onclick},
                           keep_others=True)
            self.count("settings file: opacities")
        else:
            width, height = SIZES[self.size_turn % len(SIZES)]
            self.size_turn += 1
            self.size = (width, height)
            write_settings(path, self.program.exe_base, {"width": width, "height": height},
                           keep_others=True)
            self.count("settings file: picture size")
        self.settings_turn += 1

    # -- the whole run

    def run(self, seconds):
        deadline = time.monotonic() + seconds
        presses = [self.click, self.chord, self.tap, self.type_letter]
        while time.monotonic() < deadline:
            if not self.program.alive():
                raise RuntimeError(f"the program ended:\n{self.program.log()}")
            self.circle()
            time.sleep(STILL_BEFORE_PRESSES)
            for _ in range(PRESSES_PER_STOP):
                self.random.choice(presses)()
                self.gap()
            if time.monotonic() >= self.next_settings:
                self.change_settings()
                self.next_settings = time.monotonic() + SETTINGS_EVERY

    def park(self):
        """The first settings back, every input up, the pointer at the circle's start."""
        write_settings(self.program.config_home, self.program.exe_base, SETTINGS)
        self.size = (SETTINGS["width"], SETTINGS["height"])
        for code in self.modifiers.values():
            self.x.key(code, False)
        for number in BUTTONS.values():
            self.x.button(number, False)
        self.angle = 0.0
        self.x.move_to(*self.here())


# ---------------------------------------------------------------- the run

def overlay_size_is(session, window, size, timeout=3):
    """Waits until the overlay has the picture size last written to the settings file: the
    program still hears its settings folder."""
    want = (size[0], size[1] + CAPTION_STRIP)
    wait_until(lambda: tuple(session.geometry(window)[2:]) == want, timeout=timeout,
               what=f"the overlay to take the size {size[0]}x{size[1]} (+ caption strip)")


def check_answers(session, window, driver):
    """The parked program still answers: the overlay has the first size, follows the pointer to
    its side, and shows a held left button at the "onclick" opacity. A program that stopped
    hearing its input would otherwise pass for one that keeps nothing."""
    overlay_size_is(session, window, driver.size)
    x, y = driver.here()
    wait_until(lambda: tuple(session.geometry(window)[:2]) == (x + FOLLOW_GAP, y), timeout=3,
               what="the overlay beside the pointer")
    driver.x.button(BUTTONS["left"], True)
    try:
        wait_until(lambda: session.opacity(window) == SETTINGS["onclick"], timeout=3,
                   what="a held left button to show")
    finally:
        driver.x.button(BUTTONS["left"], False)
    wait_until(lambda: session.opacity(window) == SETTINGS["noclick"], timeout=3,
               what="the released button to show")


def error_boxes(session, program):
    """The error box is titled after the executable; the overlay is not."""
    return [w for w in session.find_windows(pid=program.pid)
            if session.run(["xdotool", "getwindowname", str(w)], check=False).stdout.strip()
            == program.exe_base]


def growth_problems(start, end):
    problems = []
    grown = end["RSS (KB)"] - start["RSS (KB)"]
    if grown > RSS_GROWTH_KB:
        problems.append(f"resident memory grew by {grown} KB (limit {RSS_GROWTH_KB} KB)")
    for name in sorted(set(start) | set(end)):
        if name == "RSS (KB)":
            continue
        grown = end.get(name, 0) - start.get(name, 0)
        limit = FD_GROWTH if name == "open files" else XRES_GROWTH
        if grown > limit:
            problems.append(f"{name} grew by {grown} (limit {limit})")
    return problems


def main():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0], formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog=f"Fails when, from after the warm-up to the end, resident memory grows by more\n"
               f"than {RSS_GROWTH_KB} KB, open files or any X resource count (or pixmap bytes) "
               f"grow at all,\nor the program uses more than {REST_CPU_PERCENT} % of one core "
               f"in the quiet time; or when it\nends, shows an error box or stops answering.")
    parser.add_argument("--build", default=os.environ.get("VP_BUILD_DIR") or
                        os.path.join(HERE, "..", "build"), help="build folder (default: build/)")
    parser.add_argument("--minutes", type=float, default=10,
                        help="of input after the warm-up (default 10)")
    parser.add_argument("--warmup", type=float, default=60,
                        help="seconds of the same input before the first sample (default 60)")
    parser.add_argument("--quiet", type=float, default=60,
                        help="seconds without input in which CPU time is measured (default 60)")
    parser.add_argument("--settle", type=float, default=3,
                        help="seconds of rest before each sample, after a check that the program "
                             "still answers (default 3)")
    parser.add_argument("--seed", type=int, default=1, help="for the input's order (default 1)")
    args = parser.parse_args()

    exe = os.path.abspath(os.path.join(args.build, "VeltranePro"))
    if not os.access(exe, os.X_OK):
        parser.error(f"no program at {exe}")
    if not os.path.isdir(os.path.join(os.path.dirname(exe), "img")):
        parser.error(f"no img/ beside {exe}")

    session = XSession(window_manager=True).start()
    x = None
    try:
        program = Program(session, exe=exe, cwd=os.path.dirname(exe), settings=SETTINGS)
        with open(os.path.join(program.config_home, SETTINGS_FOLDER, ".product.ini"), "w") as f:
            f.write("presetswritten=1\n")
        x = XConnection(session.display)
        driver = Driver(x, program, args.seed)
        x.move_to(*driver.here())
        program.start()
        window = wait_until(lambda: session.find_windows(name="^" + TITLE + "$", pid=program.pid),
                            timeout=30, what="the overlay")[0]

        print(f"warm-up: {args.warmup:g} s", file=sys.stderr, flush=True)
        driver.run(args.warmup)
        driver.park()
        check_answers(session, window, driver)
        time.sleep(args.settle)
        start = sample(program.pid, x)
        warmup_counts, driver.counts = driver.counts, {}

        print(f"input: {args.minutes:g} min", file=sys.stderr, flush=True)
        began = time.monotonic()
        for minute in range(math.ceil(args.minutes)):
            driver.run(min(60, args.minutes * 60 - 60 * minute))
            overlay_size_is(session, window, driver.size)
            # While the input runs, for the trend only: transient pixmaps may be counted here.
            now = sample(program.pid, x)
            print(f"  {(time.monotonic() - began) / 60:4.1f} min: RSS {now['RSS (KB)']} KB, "
                  f"{now['open files']} files, "
                  f"{sum(v for k, v in now.items() if k.startswith('X ') and 'bytes' not in k)} "
                  f"X resources", file=sys.stderr, flush=True)

        driver.park()
        check_answers(session, window, driver)
        time.sleep(args.settle)
        print(f"quiet: {args.quiet:g} s", file=sys.stderr, flush=True)
        before, at = cpu_seconds(program.pid), time.monotonic()
        time.sleep(args.quiet)
        used, wall = cpu_seconds(program.pid) - before, time.monotonic() - at
        end = sample(program.pid, x)
        rest_percent = 100 * used / wall

        problems = growth_problems(start, end)
        if rest_percent > REST_CPU_PERCENT:
            problems.append(f"{rest_percent:.2f} % of one core at rest "
                            f"(limit {REST_CPU_PERCENT} %)")
        if not program.alive():
            problems.append("the program ended:\n" + program.log())
        elif error_boxes(session, program):
            problems.append("an error box shows:\n" + program.log())
    finally:
        if x:
            x.close()
        session.stop()

    print(f"\n{args.minutes:g} min of input after a {args.warmup:g} s warm-up; samples after "
          f"{args.settle:g} s at rest with the first settings back\n")
    print("| figure | after warm-up | at the end | change |")
    print("|---|---:|---:|---:|")
    for name in ["RSS (KB)", "open files", "X connections", "X pixmap bytes"] + sorted(
            k for k in set(start) | set(end) if k.startswith("X ") and k not in
            ("X connections", "X pixmap bytes")):
        a, b = start.get(name, 0), end.get(name, 0)
        print(f"| {name} | {a} | {b} | {b - a:+d} |")
    print(f"| CPU at rest over {wall:.0f} s | | {used * 1000:.0f} ms | {rest_percent:.3f} % |")

    print("\n| input driven | warm-up | run |")
    print("|---|---:|---:|")
    for kind in sorted(set(warmup_counts) | set(driver.counts)):
        print(f"| {kind} | {warmup_counts.get(kind, 0)} | {driver.counts.get(kind, 0)} |")

    if problems:
        print("\nFAILED:\n  " + "\n  ".join(problems))
        sys.exit(1)
    print("\nnothing grew, and the program rests")


if __name__ == "__main__":
    main()
