"""A small harness for end-to-end tests of the overlay on a private headless sway.

Each test class gets its own sway (tests/support/headless-sway.sh: one 1280x1024 output, black
background, run as an ordinary user, since sway refuses root). The program runs as that user, with
the compositor's runtime folder, its own XDG_CONFIG_HOME (a settings file written beforehand) and
no DISPLAY. Screenshots come from grim, the pointer is sway's seat cursor (swaymsg), and window
lists are sway's tree. KWinSession and MutterSession run a private headless KWin or mutter the
same way (tests/support/headless-kwin.sh, headless-mutter.sh), each on a session bus of its own.
Only the Python standard library and command-line tools are used.
"""

import contextlib
import json
import os
import pwd
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

# The X11 harness's pictures, settings files and waiting carry over as they are.
from xharness import (KEY_COLOUR, accessible_application, program_path,  # noqa: E402
                      read_png, read_ppm, stop_process, visible_mismatches, wait_until,
                      write_settings)

SWAY_SCRIPT = os.path.join(HERE, "..", "support", "headless-sway.sh")
KWIN_SCRIPT = os.path.join(HERE, "..", "support", "headless-kwin.sh")
MUTTER_SCRIPT = os.path.join(HERE, "..", "support", "headless-mutter.sh")
BLACK = (0, 0, 0)  # sway's background in the test configuration


def missing_tools():
    """What this machine lacks to run the tests: sway needs root to start as another user."""
    missing = [tool for tool in ("sway", "swaymsg", "grim", "runuser") if not shutil.which(tool)]
    if os.geteuid() != 0:
        missing.append("root (to run sway as an ordinary user)")
    return missing


def kwin_missing_tools():
    """What this machine lacks to run the tests on KWin: KWin too runs as an ordinary user."""
    missing = [tool for tool in ("kwin_wayland", "dbus-run-session", "gdbus", "runuser")
               if not shutil.which(tool)]
    if os.geteuid() != 0:
        missing.append("root (to run KWin as an ordinary user)")
    return missing


def mutter_missing_tools():
    """What this machine lacks to run the tests on mutter, with XWayland."""
    missing = [tool for tool in ("mutter", "Xwayland", "dbus-run-session", "xprop", "xdotool",
                                 "runuser") if not shutil.which(tool)]
    if os.geteuid() != 0:
        missing.append("root (to run mutter as an ordinary user)")
    return missing


def built_helper(name):
    """A helper program built beside the tests."""
    build = os.environ.get("VP_BUILD_DIR") or os.path.dirname(program_path())
    path = os.path.abspath(os.path.join(build, "tests", "e2e_wayland", name))
    if not os.access(path, os.X_OK):
        raise RuntimeError("helper not built: " + path)
    return path


def click_target_path():
    """The built window that tells which clicks reach it."""
    path = os.environ.get("VP_CLICK_TARGET")
    if not path:
        build = os.environ.get("VP_BUILD_DIR") or os.path.dirname(program_path())
        path = os.path.join(build, "tests", "e2e_wayland", "wayland_click_target")
    return os.path.abspath(path)


def give_to(user, path):
    """Hands a folder made here, with all it holds, to the user the program runs as."""
    entry = pwd.getpwnam(user)
    for root, dirs, files in os.walk(path):
        os.chown(root, entry.pw_uid, entry.pw_gid)
        for name in dirs + files:
            os.lchown(os.path.join(root, name), entry.pw_uid, entry.pw_gid)


# ---------------------------------------------------------------- finding pictures on screen

def longest_opaque_run(picture):
    """(x, y, pixels) of the longest run of opaque, not key-coloured pixels in one row: what must
    show on screen as it is, whatever lies below the overlay."""
    best = (0, 0, [])
    for y in range(picture.height):
        run = []
        for x in range(picture.width + 1):
            pixel = picture.pixel(x, y) if x < picture.width else None
            if pixel and pixel[3] == 255 and pixel[:3] != KEY_COLOUR:
                run.append(pixel[:3])
                continue
            if len(run) > len(best[2]):
                best = (x - len(run), y, run)
            run = []
    return best


def find_picture(shot, picture, background=BLACK):
    """Every place (left, top) where the screenshot shows the picture exactly, its cut pixels
    showing the background."""
    rx, ry, run = longest_opaque_run(picture)
    needle = b"".join(bytes(p) for p in run)
    places, start = [], 0
    while True:
        i = shot.pixels.find(needle, start)
        if i < 0:
            return places
        start = i + 1
        if i % 3:
            continue
        x, y = (i // 3) % shot.width - rx, (i // 3) // shot.width - ry
        if (x >= 0 and y >= 0 and x + picture.width <= shot.width
                and y + picture.height <= shot.height
                and not visible_mismatches(shot, x, y, picture, background)):
            places.append((x, y))


def scaled(picture, width, height):
    """The picture stretched to width x height by nearest neighbour, as the overlay shows it."""
    rows = [[picture.pixel(x * picture.width // width, y * picture.height // height)
             for x in range(width)] for y in range(height)]
    return type(picture)(width, height, rows)


# ---------------------------------------------------------------- a pointer device for the seat

class SeatPointer:
    """A virtual pointer (wlr virtual pointer protocol) plugged into sway's seat while the
    session lasts. A headless sway has no input devices, and a seat without a pointer device
    offers clients no pointer, so the seat cursor's presses would reach no window. The cursor is
    placed and pressed with swaymsg; moves go through this device, as sway sends the window
    under a held button no motion for a cursor moved by a command."""

    def __init__(self, display_path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(display_path)
        self._buffer = b""
        # wl_display.get_registry -> 2, wl_display.sync -> 3.
        self._send(1, 1, struct.pack("<I", 2))
        self._send(1, 0, struct.pack("<I", 3))
        found = self._globals_until_done(3)
        if "zwlr_virtual_pointer_manager_v1" not in found:
            raise RuntimeError("the compositor offers no virtual pointers")
        # wl_registry.bind(name, interface, version 1) -> 4; create_virtual_pointer(no seat) -> 5.
        self._send(2, 0, struct.pack("<I", found["zwlr_virtual_pointer_manager_v1"])
                   + self._string("zwlr_virtual_pointer_manager_v1") + struct.pack("<II", 1, 4))
        self._send(4, 0, struct.pack("<II", 0, 5))
        self._send(1, 0, struct.pack("<I", 6))
        self._globals_until_done(6)

    def move(self, dx, dy):
        """Relative motion (zwlr_virtual_pointer_v1.motion, then frame), in 24.8 fixed point."""
        stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
        self._send(5, 0, struct.pack("<Iii", stamp, round(dx * 256), round(dy * 256)))
        self._send(5, 4, b"")

    @staticmethod
    def _string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def _send(self, obj, opcode, payload):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload)

    def _globals_until_done(self, callback):
        """Reads events until the sync callback fires; returns the globals announced meanwhile."""
        found = {}
        self.sock.settimeout(10)
        while True:
            while len(self._buffer) >= 8:
                obj, word = struct.unpack("<II", self._buffer[:8])
                size = word >> 16
                if len(self._buffer) < size:
                    break
                body, self._buffer = self._buffer[8:size], self._buffer[size:]
                if obj == 1 and word & 0xFFFF == 0:  # wl_display.error
                    raise RuntimeError(f"Wayland protocol error: {body!r}")
                if obj == 2 and word & 0xFFFF == 0:  # wl_registry.global
                    name, length = struct.unpack("<II", body[:8])
                    found[body[8:8 + length - 1].decode()] = name
                elif obj == callback:
                    return found
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("the compositor closed the connection")
            self._buffer += chunk

    def close(self):
        self.sock.close()


# ---------------------------------------------------------------- the compositor

class WaylandSession:
    """A private headless sway and the tools to drive it."""

    def __init__(self, session_bus=False):
        self.session_bus = session_bus
        self.tmp = tempfile.mkdtemp(prefix="vp-wl-e2e-")
        os.chmod(self.tmp, 0o755)  # the program's user reaches its folders through it
        self.sway_dir = os.path.join(self.tmp, "sway")
        self.runtime_dir = os.path.join(self.sway_dir, "run")
        self.display = self.swaysock = self.user = self.screen = None
        self.bus_address = None
        self._pointer = None
        self._bus_proc = None
        self._procs = []

    # -- life cycle

    def start(self):
        try:
            out = subprocess.run([SWAY_SCRIPT, "start", self.sway_dir], capture_output=True,
                                 text=True, timeout=60)
            if out.returncode != 0:
                raise RuntimeError("sway did not start: " + out.stderr)
            lines = dict(line.split("=", 1) for line in out.stdout.splitlines() if "=" in line)
            self.display, self.swaysock = lines["WAYLAND_DISPLAY"], lines["SWAYSOCK"]
            self.user = lines["SWAY_USER"]
            output = self.query("get_outputs")[0]["rect"]
            self.screen = (output["width"], output["height"])
            self._pointer = SeatPointer(self.display)
            wait_until(lambda: self.seat()["capabilities"] & 1, timeout=10,
                       what="the seat to have a pointer")
            self.home = self.user_folder("home")
            if self.session_bus:
                self._start_bus()
        except BaseException:
            self.stop()
            raise
        return self

    def _start_bus(self):
        with open(os.path.join(self.tmp, "bus.log"), "ab") as log:
            self._bus_proc = self.user_popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                stdout=subprocess.PIPE, stderr=log)
        self.bus_address = self._bus_proc.stdout.readline().decode().strip()
        if not self.bus_address:
            raise RuntimeError("the session bus did not start")

    def stop(self):
        for proc in reversed(self._procs):
            stop_process(proc)
        self._procs = []
        if self._pointer:
            self._pointer.close()
            self._pointer = None
        subprocess.run([SWAY_SCRIPT, "stop", self.sway_dir], capture_output=True, timeout=60)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def user_folder(self, prefix):
        """A new folder in the session's, owned by the program's user."""
        folder = tempfile.mkdtemp(prefix=prefix + "-", dir=self.tmp)
        os.chmod(folder, 0o755)
        give_to(self.user, folder)
        return folder

    # -- processes

    def env(self, **extra):
        """The environment of tools run here as root: the sockets as absolute paths."""
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.update(WAYLAND_DISPLAY=self.display, SWAYSOCK=self.swaysock,
                   XDG_RUNTIME_DIR=self.runtime_dir)
        env.update(extra)
        return env

    def user_env(self, **extra):
        """The environment of a program run as the user in this session; no DISPLAY."""
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": self.home,
               "XDG_RUNTIME_DIR": self.runtime_dir,
               "WAYLAND_DISPLAY": os.path.basename(self.display), "LANG": "C.UTF-8"}
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env

    def user_popen(self, args, env=None, cwd=None, **kw):
        """Starts args as the user, in a session of its own; kept until the session stops."""
        env = env if env is not None else self.user_env()
        kw.setdefault("stdin", subprocess.DEVNULL)
        command = (["runuser", "-u", self.user, "--", "env", "-i"]
                   + [f"{name}={value}" for name, value in env.items()] + list(args))
        proc = subprocess.Popen(command, cwd=cwd or self.home, start_new_session=True, **kw)
        self._procs.append(proc)
        return proc

    def user_run(self, args, env=None):
        """Runs args as the user to its end; its output as text."""
        proc = self.user_popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            out, err = proc.communicate(timeout=60)
        finally:
            stop_process(proc)
            self._procs.remove(proc)
        done = subprocess.CompletedProcess(args, proc.returncode, out.decode(errors="replace"),
                                           err.decode(errors="replace"))
        done.stdout_bytes = out
        return done

    def run(self, args, check=True, **kw):
        result = subprocess.run(args, env=self.env(), capture_output=True, text=True,
                                timeout=60, **kw)
        if check and result.returncode != 0:
            raise RuntimeError(f"{args!r} failed ({result.returncode}): {result.stderr.strip()}")
        return result

    def swaymsg(self, *command):
        """Runs a sway command; "--" keeps negative numbers from being read as options."""
        return self.run(["swaymsg", "--", *command])

    def query(self, kind):
        return json.loads(self.run(["swaymsg", "-t", kind]).stdout)

    # -- what the compositor shows

    def screenshot(self):
        data = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env(), capture_output=True,
                              timeout=60, check=True).stdout
        return read_ppm(data)

    def tree(self):
        return self.query("get_tree")

    def windows(self, name=None, pids=None):
        """Windows (not outputs or workspaces) of sway's tree, with this title and from one of
        these processes where given; layer surfaces are not in the tree."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                if ((name is None or node.get("name") == name)
                        and (pids is None or node["pid"] in pids)):
                    found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.tree())
        return found

    def seat(self):
        seats = self.query("get_seats")
        return next(s for s in seats if s["name"] == "seat0")

    # -- the pointer

    def pointer_to(self, x, y):
        self.swaymsg("seat", "seat0", "cursor", "set", str(x), str(y))

    def park_pointer(self):
        """Moves the pointer to the output's bottom right corner. Sway draws the cursor into
        the output's picture, so screenshots show it over whatever lies below it."""
        self.pointer_to(self.screen[0] - 1, self.screen[1] - 1)

    def pointer_by(self, dx, dy):
        self._pointer.move(dx, dy)
        # Its own round trip: the motion has reached sway once the command is done.
        self.swaymsg("nop")

    def press(self, button="button1"):
        self.swaymsg("seat", "seat0", "cursor", "press", button)

    def release(self, button="button1"):
        self.swaymsg("seat", "seat0", "cursor", "release", button)

    def click(self, x, y, count=1):
        """Clicks at (x, y), then parks the pointer out of the way of screenshots."""
        self.pointer_to(x, y)
        for _ in range(count):
            self.press()
            self.release()
        self.park_pointer()


class KWinSession(WaylandSession):
    """A private headless KWin (tests/support/headless-kwin.sh) at a scale, with its own session
    bus; screenshots in device pixels through its ScreenShot2 interface. It has no sway tree and
    no seat commands: only the program, its screenshots and its bus."""

    def __init__(self, scale=1):
        super().__init__()
        self.scale = scale
        self._scripts = []

    def start(self):
        try:
            out = subprocess.run([KWIN_SCRIPT, "start", self.sway_dir, str(self.scale)],
                                 capture_output=True, text=True, timeout=120)
            if out.returncode != 0:
                raise RuntimeError("KWin did not start: " + out.stderr)
            lines = dict(line.split("=", 1) for line in out.stdout.splitlines() if "=" in line)
            self.display = lines["WAYLAND_DISPLAY"]
            self.bus_address = lines["DBUS_SESSION_BUS_ADDRESS"]
            self.user = lines["KWIN_USER"]
            self.home = self.user_folder("home")
            self.screen = (self.screenshot().width, self.screenshot().height)
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        for proc in reversed(self._procs):
            stop_process(proc)
        self._procs = []
        subprocess.run([KWIN_SCRIPT, "stop", self.sway_dir], capture_output=True, timeout=60)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def screenshot(self):
        result = self.user_run([built_helper("kwin_screenshot")])
        if result.returncode != 0:
            raise RuntimeError("no screenshot from KWin: " + result.stderr)
        return read_ppm(result.stdout_bytes)

    def env(self, **extra):
        env = super().env(**extra)
        env.pop("SWAYSOCK", None)
        return env

    STACKING_SCRIPT = """
var windows = workspace.clientList().slice();
windows.sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
print("%s" + JSON.stringify(windows.map(function (w) {
    return {caption: w.caption, noBorder: w.noBorder, closeable: w.closeable};
})));
"""

    def stacking(self):
        """KWin's windows, bottom to top, as a KWin script sees them (it prints them into KWin's
        log): their caption, whether KWin draws them no frame, and whether they can be closed."""
        mark = "vp-stacking-%d:" % len(self._scripts)
        path = os.path.join(self.home, mark[:-1] + ".js")
        with open(path, "w") as f:
            f.write(self.STACKING_SCRIPT % mark)
        os.chmod(path, 0o644)
        self._scripts.append(path)
        for call in (["loadScript", path, mark[:-1]], ["start"]):
            self.user_run(["gdbus", "call", "--session", "-d", "org.kde.KWin", "-o", "/Scripting",
                           "-m", "org.kde.kwin.Scripting." + call[0], *call[1:]])

        def printed():
            with open(os.path.join(self.sway_dir, "kwin.log"), errors="replace") as f:
                for line in f:
                    if mark in line:
                        return (json.loads(line.split(mark, 1)[1]),)
            return None
        return wait_until(printed, timeout=10, what="the stacking in KWin's log")[0]


class MutterSession(WaylandSession):
    """A private headless mutter (tests/support/headless-mutter.sh) with XWayland and its own
    session bus; its X side is read with the X tools (xprop, xdotool) as the session's user."""

    def start(self):
        try:
            out = subprocess.run([MUTTER_SCRIPT, "start", self.sway_dir], capture_output=True,
                                 text=True, timeout=120)
            if out.returncode != 0:
                raise RuntimeError("mutter did not start: " + out.stderr)
            lines = dict(line.split("=", 1) for line in out.stdout.splitlines() if "=" in line)
            self.display = lines["WAYLAND_DISPLAY"]
            self.bus_address = lines["DBUS_SESSION_BUS_ADDRESS"]
            self.x_display, self.xauthority = lines["DISPLAY"], lines["XAUTHORITY"]
            self.user = lines["MUTTER_USER"]
            self.home = self.user_folder("home")
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        for proc in reversed(self._procs):
            stop_process(proc)
        self._procs = []
        subprocess.run([MUTTER_SCRIPT, "stop", self.sway_dir], capture_output=True, timeout=60)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def user_env(self, **extra):
        return super().user_env(DISPLAY=self.x_display, XAUTHORITY=self.xauthority, **extra)

    def x(self, *args):
        """An X tool's output on the session's XWayland, run as its user."""
        result = self.user_run(list(args))
        return result.stdout if result.returncode == 0 else ""

    def log(self):
        with open(os.path.join(self.sway_dir, "mutter.log"), errors="replace") as f:
            return f.read()


def descendants(pid):
    """The process and all its children's processes, as far as they run now."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            with contextlib.suppress(OSError, IndexError, ValueError):
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
    found, todo = set(), [pid]
    while todo:
        current = todo.pop()
        found.add(current)
        todo += children.get(current, [])
    return found


# ---------------------------------------------------------------- the program

class UserBus:
    """The session's bus as the program's user reaches it: the X11 harness's accessibility
    helpers take this in place of their session, so gdbus runs as that user."""

    def __init__(self, session):
        self.session = session
        self.bus_address = session.bus_address

    def run(self, args, check=True):
        result = self.session.user_run(args)
        if check and result.returncode != 0:
            raise RuntimeError(f"{args!r} failed ({result.returncode}): {result.stderr.strip()}")
        return result


class Program:
    """One run of the program as the session's user, with its own settings folder and a working
    folder of that user's holding a copy of the pictures."""

    def __init__(self, session, settings=None, env=None):
        self.session = session
        self.exe = program_path()
        self.exe_base = os.path.basename(self.exe)
        self.img_dir = os.path.join(os.path.dirname(self.exe), "img")
        self.cwd = tempfile.mkdtemp(prefix="work-", dir=session.tmp)
        shutil.copytree(self.img_dir, os.path.join(self.cwd, "img"))
        self.config_home = tempfile.mkdtemp(prefix="config-", dir=session.tmp)
        if settings is not None:
            write_settings(self.config_home, self.exe_base, settings)
        # Nothing the program hands to the desktop may open a browser here.
        bin_dir = os.path.join(self.cwd, "bin")
        os.mkdir(bin_dir)
        self.opened_path = os.path.join(self.cwd, "opened.txt")
        with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\necho "$@" >> "%s"\n' % self.opened_path)
        os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
        for folder in (self.cwd, self.config_home):
            os.chmod(folder, 0o755)
            give_to(session.user, folder)
        self.env = session.user_env(
            XDG_CONFIG_HOME=self.config_home, BROWSER="true",
            PATH=bin_dir + os.pathsep + "/usr/local/bin:/usr/bin:/bin", **(env or {}))
        # Files of their own: an object's id may be an earlier program's, gone by now.
        fd, self.out_path = tempfile.mkstemp(prefix="program-", suffix=".out", dir=session.tmp)
        os.close(fd)
        self.err_path = self.out_path[:-len(".out")] + ".err"
        self.proc = None

    def start(self):
        with open(self.out_path, "ab") as out, open(self.err_path, "ab") as err:
            self.proc = self.session.user_popen([self.exe], env=self.env, cwd=self.cwd,
                                                stdout=out, stderr=err)
        return self

    def stderr(self):
        with open(self.err_path, errors="replace") as f:
            return f.read()

    def log(self):
        with open(self.out_path, errors="replace") as f:
            return f.read() + self.stderr()

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout):
        """The program's exit status (runuser hands it on), or None while it runs on."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def pids(self):
        return descendants(self.proc.pid)

    def windows(self, name=None):
        return self.session.windows(name=name, pids=self.pids())

    def window(self, name, timeout=15):
        """This program's window titled exactly so, from sway's tree."""
        def probe():
            if not self.alive():
                raise AssertionError(f"program ended ({self.proc.returncode}):\n{self.log()}")
            found = self.windows(name)
            return found[0] if found else None
        return wait_until(probe, timeout=timeout, interval=0.1, what=f"a window titled {name!r}")

    def accessible(self, timeout=15):
        """The program's root on the accessibility bus (needs the session bus)."""
        bus = UserBus(self.session)

        def probe():
            for pid in self.pids() - {self.proc.pid}:
                app = accessible_application(bus, pid)
                if app:
                    return app
            return None
        return wait_until(probe, timeout=timeout, interval=0.3,
                          what="the program on the accessibility bus")

    def overlay_at(self, picture, timeout=15, background=BLACK, settle=0.5):
        """Where the screen shows the picture once, as the overlay shows it, at one place for
        `settle` seconds. Every place seen meanwhile, shot by shot, is kept in `sightings`."""
        seen = {"since": None}
        self.sightings = []

        def probe():
            if not self.alive():
                raise AssertionError(f"program ended ({self.proc.returncode}):\n{self.log()}")
            places = find_picture(self.session.screenshot(), picture, background)
            self.sightings.append(places)
            if len(places) != 1 or places != seen.get("places"):
                seen.update(places=places, since=time.monotonic())
            return places[0] if (len(places) == 1
                                 and time.monotonic() - seen["since"] >= settle) else None
        return wait_until(probe, timeout=timeout, interval=0.05,
                          what=lambda: f"the picture on screen at one place (seen at "
                                       f"{seen.get('places')}); the program's output:\n{self.log()}")

    def stop(self):
        if self.proc:
            stop_process(self.proc)


class WaylandTestCase(unittest.TestCase):
    """One sway per test class; programs started in a test end with it."""

    session_bus = False

    @classmethod
    def setUpClass(cls):
        missing = missing_tools()
        if missing:
            raise unittest.SkipTest("needs " + ", ".join(missing))
        if not os.access(program_path(), os.X_OK):
            raise RuntimeError("program not built: " + program_path())
        cls.wl = WaylandSession(cls.session_bus).start()

    @classmethod
    def tearDownClass(cls):
        cls.wl.stop()

    def setUp(self):
        self.wl.park_pointer()
        # Presses end with the test that made them.
        self.addCleanup(self.wl.run, ["swaymsg", "seat", "seat0", "cursor", "release", "button1"],
                        check=False)

    def start_program(self, **kw):
        program = Program(self.wl, **kw)
        self.addCleanup(program.stop)
        return program.start()

    def picture(self, name, width=None, height=None):
        picture = read_png(os.path.join(os.path.dirname(program_path()), "img", name))
        if width and (width, height) != (picture.width, picture.height):
            picture = scaled(picture, width, height)
        return picture
