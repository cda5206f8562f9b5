"""Runs the Windows program under Wine's X11 driver on a private Xvfb, for end-to-end tests.

The X session (Xvfb, openbox), pictures and screenshots come from the Linux harness in ../e2e.
A Wine prefix of its own (VP_WIN_PREFIX) uses the X11 driver; it is made on first use, which
takes half a minute. One wineserver serves a whole test class: it and the services it starts
(explorer.exe, which hosts tray icons) are bound to the display of the first program.
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xharness  # noqa: E402
from xharness import wait_until  # noqa: E402

TITLE = "Veltrane Pro 1.0"
ROOT_KEY = r"HKEY_CURRENT_USER\Software\VeltranePro 1.0"


def exe_path():
    return os.path.abspath(os.environ["VP_WIN_EXE"])


def windows_path(path):
    """Wine's Z: drive is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineSession:
    """An X session with a tray host and a Wine server on it."""

    def __init__(self):
        self.x = xharness.XSession(window_manager=True)
        self.prefix = os.path.abspath(os.environ["VP_WIN_PREFIX"])

    def env(self, **extra):
        return self.x.env(WINEPREFIX=self.prefix, WINEDEBUG="-all",
                          WINEDLLOVERRIDES="mscoree,mshtml=", **extra)

    def start(self):
        self.x.start()
        try:
            # A tray host, so that explorer.exe docks the tray icons into it.
            self.x._logged("trayer", ["trayer", "--edge", "top", "--align", "right", "--widthtype",
                                      "pixel", "--width", "100", "--heighttype", "pixel",
                                      "--height", "24"])
            self.wine(["wineserver", "-k"], check=False)
            if not os.path.exists(os.path.join(self.prefix, "system.reg")):
                self.wine(["wineboot", "-i"], timeout=300)
                self.wine(["wineserver", "-w"], timeout=120)
            # Every stream on /dev/null: the server and the services outlive the programs.
            self.wine(["wineserver", "-p"])
            self.wine(["wine", "cmd", "/c", "exit"], timeout=120)
            # Web pages go to a recorder, not to a browser.
            self.opened = os.path.join(self.x.tmp, "opened.txt")
            recorder = os.path.join(self.x.tmp, "browser")
            with open(recorder, "w") as f:
                f.write('#!/bin/sh\necho "$@" >> "%s"\n' % self.opened)
            os.chmod(recorder, 0o755)
            self.wine(["wine", "reg", "add", r"HKCU\Software\Wine\WineBrowser", "/v", "Browsers",
                       "/d", recorder, "/f"])
        except BaseException:
            self.stop()
            raise
        return self

    def opened_pages(self):
        if not os.path.exists(self.opened):
            return []
        with open(self.opened) as f:
            return f.read().split()

    def stop(self):
        self.wine(["wineserver", "-k"], check=False)
        self.x.stop()

    def wine(self, args, check=True, timeout=60, capture=False):
        out = subprocess.PIPE if capture else subprocess.DEVNULL
        result = subprocess.run(args, env=self.env(), stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.DEVNULL, timeout=timeout, text=True)
        if check and result.returncode != 0:
            raise RuntimeError(f"{args!r} failed with status {result.returncode}")
        return result.stdout if capture else result

    # -- the registry

    def write_settings(self, values, exe_base="VeltranePro"):
        """Replaces all settings: the presets marked written, and these values for the copy."""
        lines = ["REGEDIT4", "", "[-%s]" % ROOT_KEY, "", "[%s]" % ROOT_KEY,
                 '"presetswritten"=dword:00000001', "", "[%s\\%s]" % (ROOT_KEY, exe_base)]
        lines += ['"%s"=dword:%08x' % (name, value & 0xFFFFFFFF) for name, value in values.items()]
        path = os.path.join(self.x.tmp, "settings.reg")
        with open(path, "w", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")
        self.wine(["wine", "regedit", "/S", windows_path(path)])

    def read_setting(self, name, exe_base="VeltranePro"):
        """The stored number, or None when the value is missing."""
        out = self.wine(["wine", "reg", "query", "%s\\%s" % (ROOT_KEY, exe_base), "/v", name],
                        check=False, capture=True)
        m = re.search(r"REG_DWORD\s+0x([0-9a-fA-F]+)", out or "")
        return int(m.group(1), 16) if m else None

    # -- the helper program

    def driver(self, *args):
        return self.wine(["wine", os.environ["VP_WIN_DRIVER"], *args], capture=True)

    def start_driver(self, *args):
        """Starts the helper program without waiting for it: a Popen."""
        return subprocess.Popen(["wine", os.environ["VP_WIN_DRIVER"], *args], env=self.env(),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def controls(self, title):
        """The child windows of a top-level window: dicts of class, text, screen rectangle,
        visibility and, for a check box, whether it is ticked (else None)."""
        return self._windows(self.driver("controls", title))

    def tooltips(self):
        """The visible tooltip windows, as controls() gives windows."""
        return self._windows(self.driver("tooltips"))

    @staticmethod
    def _windows(listing):
        found = []
        for line in listing.splitlines():
            cls, text, left, top, right, bottom, visible, checked = line.split("\t")
            text = text.replace("\\r", "\r").replace("\\n", "\n")
            rect = (int(left), int(top), int(right), int(bottom))
            found.append(dict(cls=cls, text=text, rect=rect, visible=visible == "1",
                              checked=None if checked == "-1" else checked == "1"))
        return found

    def click_control(self, control, button=1):
        left, top, right, bottom = control["rect"]
        self.x.move_pointer((left + right) // 2, (top + bottom) // 2)
        self.x.run(["xdotool", "click", str(button)])

    # -- windows

    def window(self, name, timeout=60):
        def probe():
            found = self.x.find_windows(name="^" + re.escape(name) + "$")
            return found[0] if found else None
        return wait_until(probe, timeout=timeout, what=f"a window titled {name!r}")

    def tray_icon(self, timeout=20):
        """The tray icon's X window, docked in the tray host by explorer.exe."""
        def probe():
            out = self.x.run(["xdotool", "search", "--class", "explorer.exe"], check=False).stdout
            for window in out.split():
                x, y, w, h = self.x.geometry(int(window))
                # trayer sits in the top right corner, 100 x 24; an icon is wider at a high DPI
                if x >= xharness.SCREEN[0] - 100 and y < 24 and 0 < w <= 48 and 0 < h <= 32:
                    return int(window)
            return None
        return wait_until(probe, timeout=timeout, what="the tray icon in the tray host")

    def choose_from_tray_menu(self, item):
        """Opens the tray icon's menu with the right button and clicks one of its four items
        (0 Settings, 1 About, 2 Homepage, 3 Quit)."""
        icon = self.tray_icon()
        x, y, w, h = self.x.geometry(icon)
        ours = ["xdotool", "search", "--onlyvisible", "--class", "veltranepro"]
        before = set(self.x.run(ours, check=False).stdout.split())
        self.x.move_pointer(x + w // 2, y + h // 2)
        self.x.run(["xdotool", "click", "3"])

        def menu():
            new = [wnd for wnd in self.x.run(ours, check=False).stdout.split() if wnd not in before]
            for wnd in new:
                geometry = self.x.geometry(int(wnd))
                if geometry[3] > 20:
                    return geometry
            return None
        mx, my, mw, mh = wait_until(menu, what="the tray menu")
        # Four items of one height, no separators.
        self.x.click(mx + mw // 2, my + mh * (2 * item + 1) // 8)

    def focus(self):
        """The window with the keyboard focus, as controls() gives windows, or None."""
        found = self._windows(self.driver("focus"))
        return found[0] if found else None

    def stacking(self):
        """The X windows that the window manager manages, bottom first."""
        out = self.x.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out)]

    def set_dpi(self, dpi):
        """Sets the display's DPI for programs started from now on (what Wine's "Screen
        resolution" setting writes); None removes the value, which gives Wine's default of 96."""
        key = r"HKCU\Control Panel\Desktop"
        if dpi is None:
            self.wine(["wine", "reg", "delete", key, "/v", "LogPixels", "/f"], check=False)
        else:
            self.wine(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                       str(dpi), "/f"])


class Program:
    """One run of VeltranePro.exe."""

    def __init__(self, session, cwd=None, exe=None):
        self.session = session
        self.exe = exe or exe_path()
        self.cwd = cwd or os.path.dirname(self.exe)
        self.log_path = tempfile.mktemp(prefix="program-", suffix=".log", dir=session.x.tmp)
        self.proc = None

    def start(self):
        with open(self.log_path, "ab") as log:
            self.proc = self.session.x.popen(["wine", self.exe], env=self.session.env(),
                                             cwd=self.cwd, stdout=log, stderr=subprocess.STDOUT)
        return self

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def overlay(self, width, height, timeout=60):
        """The overlay's X window once it has the pictures' size plus the caption strip."""
        window = self.session.window(TITLE, timeout)
        size = (width, height + xharness.CAPTION_STRIP)
        wait_until(lambda: self.session.x.geometry(window)[2:] == size, timeout=timeout,
                   what=f"the overlay to take the size {size}")
        return window

    def stop(self):
        if self.proc:
            xharness.stop_process(self.proc)


class WineCase(unittest.TestCase):
    """A test class with a Wine session of its own (its wineserver and X server) for all its
    tests."""

    @classmethod
    def setUpClass(cls):
        if not os.path.exists(exe_path()):
            raise RuntimeError("program not built: " + exe_path())
        cls.wine = WineSession().start()
        cls.x = cls.wine.x

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()
