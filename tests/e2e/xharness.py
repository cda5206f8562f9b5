"""A small harness for end-to-end tests of the overlay on a private X server.

Each test class gets its own Xvfb (black root, 1280x1024x24) and, optionally, openbox and a
private session bus with the accessibility bus behind it. The program runs with its own
XDG_CONFIG_HOME, a settings file written beforehand, and input arrives through XTEST (xdotool).
Only the Python standard library and command-line tools are used.
"""

import ast
import contextlib
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import zlib

TITLE = "Veltrane Pro 1.0"
SETTINGS_FOLDER = "VeltranePro 1.0"
KEY_COLOUR = (255, 255, 254)
CAPTION_STRIP = 18
SCREEN = (1280, 1024)


def program_path():
    """The built executable; its folder holds img/."""
    exe = os.environ.get("VP_EXE")
    if not exe:
        build = os.environ.get("VP_BUILD_DIR") or os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "..", "..", "build")
        exe = os.path.join(build, "VeltranePro")
    return os.path.abspath(exe)


def wait_until(probe, timeout=10.0, interval=0.02, what="condition"):
    """Polls probe() until it returns something truthy; returns that or fails after timeout.
    `what` (text, or a function giving it on failure) names the awaited state."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            what = what() if callable(what) else what
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


# ---------------------------------------------------------------- pictures

class Picture:
    """Pixels as rows of (r, g, b, a) tuples."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        return self.rows[y][x]

    def scaled(self, width, height):
        """The picture stretched to width x height by nearest neighbour, as the overlay draws it."""
        return Picture(width, height, [[self.rows[y * self.height // height][x * self.width // width]
                                        for x in range(width)] for y in range(height)])


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """Decodes an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: unsupported PNG (depth {depth}, colour type {colour})")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    prev = bytearray(stride)
    rows, pos = [], 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = prev[i]
            upleft = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                line[i] = (line[i] + _paeth(left, up, upleft)) & 255
        prev = line
        if channels == 4:
            rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
        else:
            rows.append([tuple(line[i:i + 3]) + (255,) for i in range(0, stride, 3)])
    return Picture(width, height, rows)


def read_ppm(data):
    """Decodes a binary (P6, 8-bit) PPM into a Picture."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if magic != b"P6" or maxval != 255:
        raise ValueError("expected an 8-bit P6 PPM")
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    return Screenshot(width, height, pixels)


def settled_ink_bands(read_bands, count, timeout=20):
    """The ink bands `read_bands()` gives once `count` of them show and two reads agree: text is
    drawn when the window is, which may be a moment after it maps."""
    seen = {}

    def probe():
        bands = read_bands()
        settled = len(bands) == count and bands == seen.get("last")
        seen["last"] = bands
        return bands if settled else None
    return wait_until(probe, timeout=timeout, interval=0.3,
                      what=lambda: f"{count} lines of text drawn, seen {seen.get('last')}")


class Screenshot:
    """A screen capture kept as packed RGB bytes; cheap to search as a whole."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def ink_bands(self, left, top, right, bottom, ink=180):
        """The runs of rows of a rectangle that hold dark text (every channel's sum below
        3 * `ink`): [(first row, row count)], the rows counted from the screen's top."""
        bands, start = [], None
        for y in range(top, bottom):
            inked = any(sum(self.pixel(x, y)) < 3 * ink for x in range(left, right))
            if inked and start is None:
                start = y
            elif not inked and start is not None:
                bands.append((start, y - start))
                start = None
        if start is not None:
            bands.append((start, bottom - start))
        return bands

    def find_colour(self, rgb, limit=5):
        """Up to `limit` (x, y) places showing exactly this colour."""
        needle, found, start = bytes(rgb), [], 0
        while len(found) < limit:
            i = self.pixels.find(needle, start)
            if i < 0:
                break
            if i % 3 == 0:
                found.append(((i // 3) % self.width, (i // 3) // self.width))
            start = i + 1
        return found


def visible_mismatches(shot, left, top, picture, background=(0, 0, 0)):
    """Compares the screen at (left, top) with a picture drawn 1:1 on the overlay.

    Opaque pixels must show as they are; key-coloured or fully transparent ones are cut out of
    the window, so the background shows there. Half-transparent pixels are not judged.
    Returns a list of (x, y, expected, seen).
    """
    bad = []
    for y in range(picture.height):
        for x in range(picture.width):
            r, g, b, a = picture.pixel(x, y)
            if a == 255 and (r, g, b) != KEY_COLOUR:
                want = (r, g, b)
            elif a == 0 or (r, g, b) == KEY_COLOUR:
                want = background
            else:
                continue
            seen = shot.pixel(left + x, top + y)
            if seen != want:
                bad.append((x, y, want, seen))
    return bad


# ---------------------------------------------------------------- settings

def png_bytes(width, height, colour_type, pixel_data):
    """A PNG file: the header says width x height of 8-bit `colour_type` (0 grey, 6 RGBA); the
    data is what its IDAT chunk holds, compressed, whether or not it fills the picture."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixel_data, 9)) + chunk(b"IEND", b""))


def pictures_with_one_replaced(tmp, img_dir, name, content):
    """A new folder holding a copy of img_dir as img/, in which `name` is replaced by `content`
    (bytes), or by a folder when content is None. Returns the new folder."""
    folder = tempfile.mkdtemp(prefix="bad-img-", dir=tmp)
    shutil.copytree(img_dir, os.path.join(folder, "img"))
    target = os.path.join(folder, "img", name)
    os.remove(target)
    if content is None:
        os.mkdir(target)
    else:
        with open(target, "wb") as f:
            f.write(content)
    return folder


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def settings_path(config_home, exe_base):
    return os.path.join(config_home, SETTINGS_FOLDER, exe_base + ".ini")


def write_settings(config_home, exe_base, values, keep_others=False):
    """Writes the settings file the program reads for an executable of this base name.

    With keep_others, lines of other values stay as they are. The file is replaced by a rename,
    so a running program never reads half of it.
    """
    path = settings_path(config_home, exe_base)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = []
    if keep_others and os.path.exists(path):
        with open(path) as f:
            wanted = {name.lower() for name in values}
            lines = [line for line in f.read().splitlines()
                     if line.partition("=")[0].strip().lower() not in wanted]
    lines += [f"{name}={value}" for name, value in values.items()]
    with open(path + ".new", "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(path + ".new", path)
    return path


# ---------------------------------------------------------------- X server

OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
"""


class XSession:
    """A private Xvfb with optional openbox and session bus, and the tools to drive it.

    `window_manager` True starts openbox; a name ("openbox", "xfwm4", "fluxbox") starts that one.
    """

    def __init__(self, window_manager=True, session_bus=False):
        self.window_manager = window_manager
        self.session_bus = session_bus
        self.tmp = tempfile.mkdtemp(prefix="vp-e2e-")
        self.runtime_dir = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.display = None
        self.bus_address = None
        self._procs = []
        self._bus_pid = None

    # -- life cycle

    def start(self):
        try:
            self._start_xvfb()
            if self.window_manager == "xfwm4":
                self._start_xfwm4()
            elif self.window_manager == "fluxbox":
                self._start_fluxbox()
            elif self.window_manager:
                self._start_openbox()
            if self.session_bus and not self.bus_address:
                self._start_bus()
        except BaseException:
            self.stop()
            raise
        return self

    def _logged(self, name, args, **kw):
        with open(os.path.join(self.tmp, name + ".log"), "ab") as log:
            proc = self.popen(args, stdout=log, stderr=subprocess.STDOUT, **kw)
        self._procs.append(proc)
        return proc

    def _start_xvfb(self):
        rd, wr = os.pipe()
        proc = self._logged("xvfb", ["Xvfb", "-displayfd", str(wr), "-screen", "0",
                                     "%dx%dx24" % SCREEN, "-noreset", "-nolisten", "tcp", "-br"],
                            env=dict(os.environ), pass_fds=(wr,))
        os.close(wr)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or proc.poll() is not None:
                os.close(rd)
                raise RuntimeError("Xvfb did not start; see " + self.tmp)
            ready, _, _ = select.select([rd], [], [], 0.2)
            if ready:
                chunk = os.read(rd, 16)
                if not chunk:
                    break
                number += chunk
        os.close(rd)
        self.display = ":" + number.decode().strip()
        wait_until(lambda: self.run(["xdpyinfo"], check=False).returncode == 0,
                   timeout=30, interval=0.1, what="Xvfb to answer")

    def _start_openbox(self):
        rc = os.path.join(self.tmp, "openbox-rc.xml")
        with open(rc, "w") as f:
            f.write(OPENBOX_RC)
        self._logged("openbox", ["openbox", "--sm-disable", "--config-file", rc])
        wait_until(lambda: "window id" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout,
            timeout=30, interval=0.1, what="openbox to manage the screen")

    def _wait_for_window_manager(self, name):
        wait_until(lambda: "window id" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout,
            timeout=30, interval=0.1, what=name + " to manage the screen")

    def _start_xfwm4(self):
        # xfwm4 reads its settings through xfconf, which a session bus starts; its own compositor
        # stays off so that a test chooses whether one runs.
        self._start_bus()
        home = os.path.join(self.tmp, "xfwm4-home")
        os.makedirs(home, exist_ok=True)
        self._logged("xfwm4", ["xfwm4", "--compositor=off", "--sm-client-disable"],
                     env=self.env(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config")))
        self._wait_for_window_manager("xfwm4")

    def _start_fluxbox(self):
        # fluxbox writes its settings into ~/.fluxbox at its first start.
        home = os.path.join(self.tmp, "fluxbox-home")
        os.makedirs(home, exist_ok=True)
        self._logged("fluxbox", ["fluxbox"], env=self.env(HOME=home))
        self._wait_for_window_manager("fluxbox")

    def _start_bus(self):
        out = self.run(["dbus-daemon", "--session", "--fork", "--nopidfile",
                        "--print-address=1", "--print-pid=1"]).stdout.split()
        self.bus_address, self._bus_pid = out[0], int(out[1])

    def stop(self):
        if self._bus_pid:
            with contextlib.suppress(ProcessLookupError):
                os.kill(self._bus_pid, signal.SIGTERM)
            self._bus_pid = None
        for proc in reversed(self._procs):
            stop_process(proc)
        self._procs = []
        shutil.rmtree(self.tmp, ignore_errors=True)

    # -- running tools on this display

    def env(self, **extra):
        env = dict(os.environ)
        env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime_dir)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env

    def run(self, args, check=True, **kw):
        result = subprocess.run(args, env=self.env(), capture_output=True, text=True,
                                timeout=60, **kw)
        if check and result.returncode != 0:
            raise RuntimeError(f"{args!r} failed ({result.returncode}): {result.stderr.strip()}")
        return result

    def popen(self, args, env=None, **kw):
        kw.setdefault("stdin", subprocess.DEVNULL)
        return subprocess.Popen(args, env=env or self.env(), start_new_session=True, **kw)

    # -- windows

    def find_windows(self, name=None, pid=None, visible=True):
        args = ["xdotool", "search", "--all"]
        if visible:
            args.append("--onlyvisible")
        if pid is not None:
            args += ["--pid", str(pid)]
        args += ["--name", name if name is not None else "."]
        out = self.run(args, check=False).stdout
        return [int(w) for w in out.split()]

    def geometry(self, window):
        """(x, y, width, height) of the window's client area, x/y absolute on the screen."""
        out = self.run(["xwininfo", "-id", str(window)]).stdout
        value = lambda label: int(re.search(label + r":\s*(-?\d+)", out).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"),
                value("Width"), value("Height"))

    def opacity(self, window):
        """The window's opacity as an alpha byte; 255 when the property is absent."""
        out = self.run(["xprop", "-id", str(window), "_NET_WM_WINDOW_OPACITY"]).stdout
        m = re.search(r"=\s*(\d+)", out)
        return 255 if not m else round(int(m.group(1)) * 255 / 0xFFFFFFFF)

    def error_boxes(self, program):
        """The program's error boxes: they are titled after the executable, its other windows
        are not."""
        return [w for w in self.find_windows(pid=program.pid)
                if self.run(["xdotool", "getwindowname", str(w)]).stdout.rstrip("\n")
                == program.exe_base]

    def screenshot(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env(),
                              capture_output=True, timeout=60, check=True).stdout
        return read_ppm(data)

    # -- input

    BUTTONS = {"left": 1, "middle": 2, "right": 3}
    KEYS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}

    def move_pointer(self, x, y):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def press(self, inputs):
        for name in inputs:
            if name in self.BUTTONS:
                self.run(["xdotool", "mousedown", str(self.BUTTONS[name])])
            else:
                self.run(["xdotool", "keydown", self.KEYS[name]])

    def release(self, inputs):
        for name in reversed(list(inputs)):
            if name in self.BUTTONS:
                self.run(["xdotool", "mouseup", str(self.BUTTONS[name])], check=False)
            else:
                self.run(["xdotool", "keyup", self.KEYS[name]], check=False)

    def release_all(self):
        self.release(list(self.BUTTONS) + list(self.KEYS))

    @contextlib.contextmanager
    def holding(self, inputs):
        self.press(inputs)
        try:
            yield
        finally:
            self.release(inputs)

    def click(self, x, y):
        self.move_pointer(x, y)
        self.run(["xdotool", "click", "1"])


def stop_process(proc, timeout=5):
    """Ends a process started here (in its own session) and its children, and reaps it."""
    if proc.poll() is None:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(timeout)
    else:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(proc.pid, signal.SIGKILL)


# ---------------------------------------------------------------- accessibility

class Accessible:
    """One node of a program's accessibility tree, read through AT-SPI with gdbus."""

    def __init__(self, session, address, bus_name, path):
        self.session, self.address, self.bus_name, self.path = session, address, bus_name, path

    def _call(self, method, *args):
        return self.session.run(["gdbus", "call", "--address", self.address,
                                 "--dest", self.bus_name, "--object-path", self.path,
                                 "--method", method, *map(str, args)]).stdout.strip()

    def _property(self, name):
        out = self._call("org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible", name)
        return ast.literal_eval(re.fullmatch(r"\(<(.*)>,\)", out, re.S).group(1))

    @property
    def name(self):
        return self._property("Name")

    @property
    def role(self):
        out = self._call("org.a11y.atspi.Accessible.GetRoleName")
        return ast.literal_eval(out)[0]

    def children(self):
        kids = []
        for i in range(self._property("ChildCount")):
            out = self._call("org.a11y.atspi.Accessible.GetChildAtIndex", i)
            bus, path = re.fullmatch(r"\(\('([^']*)', objectpath '([^']*)'\),\)", out).groups()
            kids.append(Accessible(self.session, self.address, bus, path))
        return kids

    def find(self, role, name=None, depth=6):
        """Depth-first search for a node with this role (and name)."""
        if self.role == role and (name is None or self.name == name):
            return self
        if depth:
            for child in self.children():
                hit = child.find(role, name, depth - 1)
                if hit:
                    return hit
        return None

    def centre(self):
        out = self._call("org.a11y.atspi.Component.GetExtents", 0)
        x, y, w, h = ast.literal_eval(re.sub(r"^\(|,\)$", "", out))
        return x + w // 2, y + h // 2


def accessible_application(session, pid):
    """The accessibility root of the program with this process id, or None (yet)."""
    out = session.run(["gdbus", "call", "--address", session.bus_address, "--dest", "org.a11y.Bus",
                       "--object-path", "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"])
    address = ast.literal_eval(out.stdout.strip())[0]
    registry = session.run(["gdbus", "call", "--address", address,
                            "--dest", "org.a11y.atspi.Registry",
                            "--object-path", "/org/a11y/atspi/accessible/root",
                            "--method", "org.a11y.atspi.Accessible.GetChildren"], check=False)
    for bus, path in re.findall(r"\('([^']*)', objectpath '([^']*)'\)", registry.stdout):
        owner = session.run(["gdbus", "call", "--address", address, "--dest",
                             "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                             "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", bus],
                            check=False).stdout
        if re.search(r"\b%d\b" % pid, owner):
            return Accessible(session, address, bus, path)
    return None


# ---------------------------------------------------------------- the program

class Program:
    """One run of the program on a session, with its own settings folder."""

    def __init__(self, session, exe=None, cwd=None, settings=None, exe_name=None, env=None):
        self.session = session
        source = program_path()
        self.img_dir = os.path.join(os.path.dirname(source), "img")
        self.config_home = tempfile.mkdtemp(prefix="config-", dir=session.tmp)
        self.exe = exe or source
        if exe_name:
            # A copy under another file name keeps settings of its own.
            folder = tempfile.mkdtemp(prefix="copy-", dir=session.tmp)
            self.exe = os.path.join(folder, exe_name)
            shutil.copy2(source, self.exe)
        self.exe_base = os.path.basename(self.exe)
        self.cwd = cwd or os.path.dirname(source)
        if settings is not None:
            write_settings(self.config_home, self.exe_base, settings)
        # Nothing the program hands to the desktop may open a browser here.
        bin_dir = os.path.join(session.tmp, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\necho "$@" >> "%s/opened.txt"\n' % session.tmp)
        os.chmod(opener, 0o755)
        self.env = session.env(XDG_CONFIG_HOME=self.config_home, BROWSER="true",
                               PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""),
                               **(env or {}))
        self.log_path = os.path.join(session.tmp, "program-%d.log" % id(self))
        self.proc = None

    def start(self):
        with open(self.log_path, "ab") as log:
            self.proc = self.session.popen([self.exe], env=self.env, cwd=self.cwd,
                                           stdout=log, stderr=subprocess.STDOUT)
        return self

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    @property
    def pid(self):
        return self.proc.pid

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def window(self, name, timeout=15):
        """The first visible window of this program with exactly this title."""
        pattern = "^" + re.escape(name) + "$"

        def probe():
            if not self.alive():
                raise AssertionError(f"program ended ({self.proc.returncode}):\n{self.log()}")
            found = self.session.find_windows(name=pattern, pid=self.pid)
            return found[0] if found else None
        return wait_until(probe, timeout=timeout, what=f"a window titled {name!r}")

    def overlay(self, width, height, timeout=15):
        """The overlay window once it has the size of the pictures plus the caption strip."""
        window = self.window(TITLE, timeout)
        wait_until(lambda: self.session.geometry(window)[2:] == (width, height + CAPTION_STRIP),
                   timeout=timeout, what=f"the overlay to take the size {width}x{height}+strip")
        return window

    def stop(self):
        if self.proc:
            stop_process(self.proc)


class UnprivilegedProgram(Program):
    """The program run without the superuser's right to read and write whatever a file's or a
    folder's mode says, as any other user runs it."""

    def start(self):
        caps = "-dac_override,-dac_read_search"
        launcher = (["setpriv", "--inh-caps=" + caps, "--bounding-set=" + caps]
                    if os.geteuid() == 0 else [])
        with open(self.log_path, "ab") as log:
            self.proc = self.session.popen([*launcher, self.exe], env=self.env, cwd=self.cwd,
                                           stdout=log, stderr=subprocess.STDOUT)
        return self


class SessionTestCase(unittest.TestCase):
    """One X session per test class; programs started in a test end with it."""

    window_manager = True

    def expect_picture_in_front(self, program, overlay, when, timeout=10):
        """Every opaque pixel of the idle picture shows on the screen where the overlay is."""
        picture = read_png(os.path.join(program.img_dir, "mouse-empty.png"))
        opaque = [(x, y, picture.pixel(x, y)[:3]) for y in range(picture.height)
                  for x in range(picture.width)
                  if picture.pixel(x, y)[3] == 255 and picture.pixel(x, y)[:3] != KEY_COLOUR]

        def shown():
            left, top = self.x.geometry(overlay)[:2]
            shot = self.x.screenshot()
            return all(shot.pixel(left + x, top + y) == rgb for x, y, rgb in opaque)
        wait_until(shown, timeout=timeout, interval=0.1,
                   what=f"the overlay's picture in front {when}")

    session_bus = False

    @classmethod
    def setUpClass(cls):
        if not os.access(program_path(), os.X_OK):
            raise RuntimeError("program not built: " + program_path())
        cls.x = XSession(cls.window_manager, cls.session_bus).start()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def setUp(self):
        self.addCleanup(self.x.release_all)

    def start_program(self, **kw):
        program = Program(self.x, **kw)
        self.addCleanup(program.stop)
        return program.start()
