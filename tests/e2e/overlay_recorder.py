"""Watches the overlay as fast as the X server tells of it: every change of its opacity property,
with the server's time stamp, and what the screen shows where it stands, grabbed over and over.
A screenshot with `import` takes longer than a short press stays on screen; this does not."""

import ctypes
import time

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
