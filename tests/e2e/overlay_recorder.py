"""Watches the overlay as fast as the X server tells of it: every change of its opacity property,
with the server's time stamp, and what the screen shows where it stands, grabbed over and over.
A screenshot with `import` takes longer than a short press stays on screen; this does not."""

import ctypes
import time

from xharness import SCREEN
from xlib import PROPERTY_CHANGE_MASK, PROPERTY_NOTIFY, ScreenReader, XEvent, opacity, x11


class Frame:
    """What the overlay showed from one moment on: its opacity (an alpha byte), the server time
    the opacity was set (ms), and the distinct images grabbed while it had that opacity."""

    def __init__(self, alpha, server_ms):
        self.alpha, self.server_ms, self.shots = alpha, server_ms, []


class OverlayRecorder:
    """Opens its own connection to the session's display and watches one window."""

    def __init__(self, session, window, area):
        self.screen = ScreenReader(session.display)
        self.display = self.screen.display
        self.window, self.area = window, area
        self.opacity_atom = x11.XInternAtom(self.display, b"_NET_WM_WINDOW_OPACITY", 0)
        x11.XSelectInput(self.display, window, PROPERTY_CHANGE_MASK)
        x11.XSync(self.display, 0)

    def close(self):
        self.screen.close()

    def alpha(self):
        return opacity(self.display, self.window, self.opacity_atom)

    def record(self, seconds, action=lambda: None):
        """Frames from now on for `seconds`: the first one with the opacity found at the start
        (server time None), then one per change of the opacity. `action` runs once that first
        opacity is known, so nothing it does can come before."""
        frames = [Frame(self.alpha(), None)]
        action()
        end = time.monotonic() + seconds
        event = XEvent()
        while time.monotonic() < end:
            while x11.XPending(self.display):
                x11.XNextEvent(self.display, ctypes.byref(event))
                ev = event.xproperty
                if (event.type == PROPERTY_NOTIFY and ev.atom == self.opacity_atom
                        and ev.window == self.window):
                    frames.append(Frame(self.alpha(), ev.time))
            shot = self.screen.grab(*self.area)
            if not frames[-1].shots or frames[-1].shots[-1].pixels != shot.pixels:
                frames[-1].shots.append(shot)
        return frames


class XCreateWindowEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("override_redirect", ctypes.c_int)]


class XConfigureEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("above", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


CREATE_NOTIFY, MAP_NOTIFY, CONFIGURE_NOTIFY = 16, 19, 22
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
# A window larger than this is not grabbed when it maps: reading it pixel by pixel in Python
# would take longer than what it shows lasts.
LARGEST_GRAB = 300 * 300


class Mapped:
    """One top-level window's life as the X server told it: its geometry (x, y, width, height)
    after each change, whether it showed then, and what the screen showed where it stood when it
    first mapped (None when it was too large to grab)."""

    def __init__(self, geometry):
        self.geometry = geometry
        self.changes = []  # (geometry, mapped) after each notice
        self.mapped = False
        self.first_map = None  # the geometry it first showed at
        self.first_shot = None
        self.first_alpha = None  # its opacity then, as an alpha byte


class MapRecorder:
    """Opens its own connection to the session's display and notes every top-level window's
    creation, moves, resizes and mapping, grabbing the screen where one shows the moment it first
    maps. Start it before the program."""

    def __init__(self, session):
        self.screen = ScreenReader(session.display)
        self.display = self.screen.display
        self.opacity_atom = x11.XInternAtom(self.display, b"_NET_WM_WINDOW_OPACITY", 0)
        x11.XSelectInput(self.display, self.screen.root, SUBSTRUCTURE_NOTIFY_MASK)
        x11.XSync(self.display, 0)
        self.windows = {}

    def close(self):
        self.screen.close()

    def record(self, seconds):
        """Takes the notices for `seconds`; returns {window id: Mapped}."""
        end = time.monotonic() + seconds
        event = XEvent()
        while time.monotonic() < end:
            if not x11.XPending(self.display):
                time.sleep(0.001)
                continue
            x11.XNextEvent(self.display, ctypes.byref(event))
            if event.type == CREATE_NOTIFY:
                e = ctypes.cast(ctypes.byref(event), ctypes.POINTER(XCreateWindowEvent)).contents
                self.windows[e.window] = Mapped((e.x, e.y, e.width, e.height))
            elif event.type == CONFIGURE_NOTIFY:
                e = ctypes.cast(ctypes.byref(event), ctypes.POINTER(XConfigureEvent)).contents
                w = self.windows.get(e.window)
                if w:
                    w.geometry = (e.x, e.y, e.width, e.height)
                    w.changes.append((w.geometry, w.mapped))
            elif event.type == MAP_NOTIFY:
                e = ctypes.cast(ctypes.byref(event), ctypes.POINTER(XMapEvent)).contents
                w = self.windows.get(e.window)
                if w and w.first_map is None:
                    w.mapped, w.first_map = True, w.geometry
                    w.changes.append((w.geometry, True))
                    w.first_alpha = opacity(self.display, e.window, self.opacity_atom)
                    x, y, width, height = w.geometry
                    inside = (x >= 0 and y >= 0 and x + width <= SCREEN[0]
                              and y + height <= SCREEN[1])
                    if width * height <= LARGEST_GRAB and inside:
                        w.first_shot = self.screen.grab(x, y, width, height)
        return self.windows
