"""Watches the overlay as fast as the X server tells of it: every change of its opacity property,
with the server's time stamp, and what the screen shows where it stands, grabbed over and over.
A screenshot with `import` takes longer than a short press stays on screen; this does not.

Standard library only: ctypes onto libX11.
"""

import ctypes
import ctypes.util
import time

from xharness import Screenshot

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")

PROPERTY_CHANGE_MASK = 1 << 22
PROPERTY_NOTIFY = 28
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class _PropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("atom", ctypes.c_ulong), ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("property", _PropertyEvent),
                ("pad", ctypes.c_long * 24)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.POINTER(_Image)
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XDestroyImage.argtypes = [ctypes.POINTER(_Image)]
_x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
_x11.XFree.argtypes = [ctypes.c_void_p]


class Frame:
    """What the overlay showed from one moment on: its opacity (an alpha byte), the server time
    the opacity was set (ms), and the distinct images grabbed while it had that opacity."""

    def __init__(self, alpha, server_ms):
        self.alpha, self.server_ms, self.shots = alpha, server_ms, []


class OverlayRecorder:
    """Opens its own connection to the session's display and watches one window."""

    def __init__(self, session, window, area):
        self.display = _x11.XOpenDisplay(session.display.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + session.display)
        self.window, self.area = window, area
        self.root = _x11.XDefaultRootWindow(self.display)
        self.opacity_atom = _x11.XInternAtom(self.display, b"_NET_WM_WINDOW_OPACITY", 0)
        _x11.XSelectInput(self.display, window, PROPERTY_CHANGE_MASK)
        _x11.XSync(self.display, 0)

    def close(self):
        _x11.XCloseDisplay(self.display)

    def alpha(self):
        """The opacity property as an alpha byte; 255 when it is absent."""
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, left = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        _x11.XGetWindowProperty(self.display, self.window, self.opacity_atom, 0, 1, 0, 0,
                                ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                ctypes.byref(left), ctypes.byref(data))
        if not data or count.value == 0:
            return 255
        value = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] & 0xFFFFFFFF
        _x11.XFree(data)
        return round(value * 255 / 0xFFFFFFFF)

    def grab(self):
        """The screen where the overlay stands, as a Screenshot of that area."""
        x, y, w, h = self.area
        image = _x11.XGetImage(self.display, self.root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            img = image.contents
            if img.bits_per_pixel != 32:
                raise RuntimeError(f"{img.bits_per_pixel} bits a pixel")
            raw = ctypes.string_at(img.data, img.bytes_per_line * h)
            rgb = bytearray()
            for row in range(h):
                line = raw[row * img.bytes_per_line:row * img.bytes_per_line + 4 * w]
                for i in range(0, 4 * w, 4):  # BGRX in the server's byte order (LSB first)
                    rgb += bytes((line[i + 2], line[i + 1], line[i]))
            return Screenshot(w, h, bytes(rgb))
        finally:
            _x11.XDestroyImage(image)

    def record(self, seconds, action=lambda: None):
        """Frames from now on for `seconds`: the first one with the opacity found at the start
        (server time None), then one per change of the opacity. `action` runs once that first
        opacity is known, so nothing it does can come before."""
        frames = [Frame(self.alpha(), None)]
        action()
        end = time.monotonic() + seconds
        event = _Event()
        while time.monotonic() < end:
            while _x11.XPending(self.display):
                _x11.XNextEvent(self.display, ctypes.byref(event))
                if (event.type == PROPERTY_NOTIFY and event.property.atom == self.opacity_atom
                        and event.property.window == self.window):
                    frames.append(Frame(self.alpha(), event.property.time))
            shot = self.grab()
            if not frames[-1].shots or frames[-1].shots[-1].pixels != shot.pixels:
                frames[-1].shots.append(shot)
        return frames
