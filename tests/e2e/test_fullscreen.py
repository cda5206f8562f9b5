"""End to end: the overlay stays in front of a focused fullscreen window, which window managers
stack above every window they manage, on openbox, xfwm4 and fluxbox, with and without a
compositing manager; it still has no task-bar entry and never takes the focus, even when
clicked."""

import ctypes
import os
import re
import subprocess
import time
import unittest

import xlib
from e2e_desktop import choose, docked_icon, pointer_to, WithTrayHost
from xharness import KEY_COLOUR, SessionTestCase, read_png, stop_process, wait_until

SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}
# Inside the mouse body of the idle picture: never key colour, so a click there reaches the window.
BODY = (15, 24)
AWAY = (1100, 900)
FULLSCREEN_COLOUR = (0, 0, 255)

xlib.x11.XGetSelectionOwner.restype = ctypes.c_ulong
xlib.x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


class WindowManagerCase(SessionTestCase):
    """Subclasses name the window manager and whether picom runs."""

    window_manager = "openbox"
    compositor = False

    def setUp(self):
        super().setUp()
        pointer_to(self.x, *AWAY)
        if self.compositor:
            log = open(os.path.join(self.x.tmp, "picom.log"), "ab")
            self.addCleanup(log.close)
            picom = self.x.popen(["picom", "--config", "/dev/null", "--backend", "xrender",
                                  "--no-fading-openclose"], stdout=log, stderr=subprocess.STDOUT)
            self.addCleanup(stop_process, picom)
            wait_until(self.compositing, timeout=15, what="picom to take the screen")

    def compositing(self):
        dpy = xlib.open_display(self.x.display)
        try:
            return xlib.x11.XGetSelectionOwner(dpy, xlib.x11.XInternAtom(dpy, b"_NET_WM_CM_S0", 0))
        finally:
            xlib.x11.XCloseDisplay(dpy)

    def root_property(self, name):
        return self.x.run(["xprop", "-root", name], check=False).stdout

    def windows_in(self, name):
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", self.root_property(name))]

    def active_window(self):
        ids = self.windows_in("_NET_ACTIVE_WINDOW")
        return ids[0] if ids else 0

    def start_fullscreen_window(self):
        proc = self.x.popen(["xterm", "-fullscreen", "-bg", "#0000ff", "-fg", "#0000ff",
                             "-title", "fullscreen"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        self.addCleanup(stop_process, proc)
        window = wait_until(lambda: next(iter(self.x.find_windows(name="^fullscreen$")), None),
                            timeout=15, what="the fullscreen window")
        wait_until(lambda: self.x.geometry(window) == (0, 0, 1280, 1024), timeout=10,
                   what=lambda: f"the window fullscreen, is at {self.x.geometry(window)}")
        return window

    def focus(self, window):
        self.x.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        wait_until(lambda: self.active_window() == window, timeout=10,
                   what="the fullscreen window to be the active one")

    def picture_on_top(self, overlay, behind=FULLSCREEN_COLOUR):
        """Every opaque pixel of the idle picture shows as it is, and its key-coloured pixels
        show the window behind (with `behind` None, they are not judged)."""
        picture = read_png(os.path.join(self.program.img_dir, "mouse-empty.png"))
        shot = self.x.screenshot()
        left, top = self.x.geometry(overlay)[:2]
        for y in range(picture.height):
            for x in range(picture.width):
                r, g, b, a = picture.pixel(x, y)
                seen = shot.pixel(left + x, top + y)
                if (r, g, b) == KEY_COLOUR or a == 0:
                    if behind is not None and seen != behind:
                        return False
                elif a == 255 and seen != (r, g, b):
                    return False
        return True

    def expect_in_front(self, overlay, when):
        wait_until(lambda: self.picture_on_top(overlay), timeout=5, interval=0.1,
                   what=f"the overlay's picture in front of the fullscreen window {when}")


class FullscreenCase(WindowManagerCase):

    def test_stays_in_front_of_a_focused_fullscreen_window(self):
        self.program = self.start_program(settings=SETTINGS)
        overlay = self.program.overlay(SETTINGS["width"], SETTINGS["height"])
        fullscreen = self.start_fullscreen_window()
        self.focus(fullscreen)
        self.expect_in_front(overlay, "once it is focused")

        # Raised again by a click, and made fullscreen afresh.
        self.x.click(*AWAY)
        for _ in range(2):
            self.x.run(["wmctrl", "-i", "-r", str(fullscreen), "-b", "toggle,fullscreen"])
        wait_until(lambda: self.x.geometry(fullscreen) == (0, 0, 1280, 1024), timeout=10,
                   what="the window fullscreen again")
        self.focus(fullscreen)
        self.expect_in_front(overlay, "after it was raised and made fullscreen again")

        # A click on the picture gives it no focus, and no task bar lists it.
        left, top = self.x.geometry(overlay)[:2]
        self.x.click(left + BODY[0], top + BODY[1])
        pointer_to(self.x, *AWAY)
        self.assertEqual(self.active_window(), fullscreen)
        focused = int(self.x.run(["xdotool", "getwindowfocus"]).stdout.split()[0])
        self.assertNotEqual(focused, overlay, "the overlay took the keyboard focus")
        self.assertTrue(self.program.alive())
        if overlay in self.windows_in("_NET_CLIENT_LIST"):
            state = self.x.run(["xprop", "-id", str(overlay), "_NET_WM_STATE"]).stdout
            self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        self.expect_in_front(overlay, "after a click on it")


class SettingsInFrontCase(WithTrayHost, WindowManagerCase):
    """The overlay leaves the front while the Settings window is open and following is off.
    (fluxbox keeps the notification area in its own tool bar, where the tray menu is not reached
    the way the harness reaches it.)"""

    session_bus = True

    def drag(self, overlay, to):
        left, top = self.x.geometry(overlay)[:2]
        start = (left + BODY[0], top + BODY[1])
        pointer_to(self.x, *start)
        with self.x.holding(("left",)):
            for step in range(1, 11):
                pointer_to(self.x, start[0] + (to[0] - start[0]) * step // 10,
                           start[1] + (to[1] - start[1]) * step // 10)
                time.sleep(0.02)
        want = (to[0] - BODY[0], to[1] - BODY[1])
        wait_until(lambda: self.x.geometry(overlay)[:2] == want, timeout=5,
                   what="the overlay dragged over the Settings window's place")

    def test_settings_window_comes_in_front(self):
        self.program = self.start_program(settings=SETTINGS)
        overlay = self.program.overlay(SETTINGS["width"], SETTINGS["height"])
        icon = wait_until(lambda: docked_icon(self.x, self.panel, self.program.exe_base),
                          timeout=15, what="the tray icon to dock in the tray host")
        # The Settings window opens in the middle of the screen.
        self.drag(overlay, (640, 512))
        pointer_to(self.x, *AWAY)
        wait_until(lambda: self.picture_on_top(overlay, None), timeout=5,
                   what="the overlay's picture before the Settings window opens")

        choose(self.x, self.program, icon, "Settings")
        settings = self.program.window("Settings")
        wait_until(lambda: not self.picture_on_top(overlay, None), timeout=5, interval=0.1,
                   what="the Settings window in front of the overlay")
        self.focus(settings)
        time.sleep(0.3)
        self.assertFalse(self.picture_on_top(overlay, None), "the overlay came back in front")

        self.x.run(["wmctrl", "-i", "-c", str(settings)])
        wait_until(lambda: self.picture_on_top(overlay, None), timeout=5, interval=0.1,
                   what="the overlay in front again once the Settings window closed")


class OpenboxSettingsTest(SettingsInFrontCase):
    window_manager = "openbox"


class Xfwm4SettingsTest(SettingsInFrontCase):
    window_manager = "xfwm4"


class OpenboxTest(FullscreenCase):
    window_manager = "openbox"


class OpenboxWithCompositorTest(FullscreenCase):
    window_manager = "openbox"
    compositor = True


class Xfwm4Test(FullscreenCase):
    window_manager = "xfwm4"


class Xfwm4WithCompositorTest(FullscreenCase):
    window_manager = "xfwm4"
    compositor = True


class FluxboxTest(FullscreenCase):
    window_manager = "fluxbox"


class FluxboxWithCompositorTest(FullscreenCase):
    window_manager = "fluxbox"
    compositor = True


del WindowManagerCase, FullscreenCase, SettingsInFrontCase

if __name__ == "__main__":
    unittest.main()
