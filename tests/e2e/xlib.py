"""libX11 through ctypes, for the few calls that the tests and benchmarks make faster than a
command-line tool could: watching a window's properties, grabbing a small part of the screen.
Standard library only."""

import ctypes
import sys

from xharness import Screenshot


class XPropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("atom", ctypes.c_ulong), ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xproperty", XPropertyEvent),
                ("pad", ctypes.c_long * 24)]


class XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p),
                ("resourceid", ctypes.c_ulong), ("serial", ctypes.c_ulong),
                ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


PROPERTY_NOTIFY = 28
PROPERTY_CHANGE_MASK = 1 << 22
PROPERTY_DELETE = 1
ANY_PROPERTY_TYPE = 0
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(XErrorEvent))


def load(name):
    try:
        return ctypes.CDLL(name)
    except OSError as e:
        sys.exit(f"cannot load {name} ({e}); scripts/install-deps.sh installs it")


x11 = load("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]
x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                             ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_int,
                             ctypes.c_int]

# XTEST: presses and motion as if from the devices, for the benchmarks' own connections.
xtst = load("libXtst.so.6")
xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeRelativeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_ulong]


def open_display(name):
    dpy = x11.XOpenDisplay(name.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {name}")
    return dpy


def opacity(dpy, window, atom):
    """The window's opacity property as an alpha byte; 255 when it is absent."""
    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, after = ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ubyte)()
    status = x11.XGetWindowProperty(dpy, window, atom, 0, 1, 0, ANY_PROPERTY_TYPE,
                                    ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                    ctypes.byref(after), ctypes.byref(data))
    value = 255
    if status == 0 and data:
        if fmt.value == 32 and count.value:
            # Format 32 comes as C longs on the client side.
            raw = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] & 0xFFFFFFFF
            value = round(raw * 255 / 0xFFFFFFFF)
        x11.XFree(data)
    return value


class ScreenReader:
    """A connection of its own for reading small rectangles of the screen: about a millisecond
    each, where `import` takes a few hundred, longer than a short press shows."""

    def __init__(self, display_name):
        self.display = open_display(display_name)
        self.root = x11.XDefaultRootWindow(self.display)

    def close(self):
        x11.XCloseDisplay(self.display)

    def grab(self, x, y, w, h):
        """The rectangle as a Screenshot of that size."""
        image = x11.XGetImage(self.display, self.root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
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
            x11.XDestroyImage(image)


# ---------------------------------------------------------------- the Shape extension

class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


SHAPE_BOUNDING, SHAPE_INPUT = 0, 2

xext = load("libXext.so.6")
xext.XShapeGetRectangles.restype = ctypes.POINTER(XRectangle)
xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]


def shape_rectangles(dpy, window, kind=SHAPE_BOUNDING):
    """The window's shape of this kind as the server holds it, (x, y, width, height) each; an
    unshaped window answers with its whole extent."""
    count, ordering = ctypes.c_int(), ctypes.c_int()
    rects = xext.XShapeGetRectangles(dpy, window, kind, ctypes.byref(count),
                                     ctypes.byref(ordering))
    try:
        return [(rects[i].x, rects[i].y, rects[i].width, rects[i].height)
                for i in range(count.value)]
    finally:
        if rects:
            x11.XFree(rects)


# ---------------------------------------------------------------- a window that notes clicks

class XButtonEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("root", ctypes.c_ulong), ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("x_root", ctypes.c_int),
                ("y_root", ctypes.c_int), ("state", ctypes.c_uint), ("button", ctypes.c_uint),
                ("same_screen", ctypes.c_int)]


BUTTON_PRESS = 4
BUTTON_PRESS_MASK = 1 << 2
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]


class ClickRecorder:
    """A plain black window over the whole screen that notes the presses it gets; windows mapped
    after it lie over it."""

    def __init__(self, display_name):
        self.display = open_display(display_name)
        root = x11.XDefaultRootWindow(self.display)
        self.window = x11.XCreateSimpleWindow(self.display, root, 0, 0, 1280, 1024, 0, 0, 0)
        x11.XStoreName(self.display, self.window, b"click recorder")
        x11.XSelectInput(self.display, self.window, BUTTON_PRESS_MASK)
        x11.XMapWindow(self.display, self.window)
        x11.XSync(self.display, 0)
        self.presses = []

    def close(self):
        x11.XCloseDisplay(self.display)

    def take(self):
        """Every press that arrived so far, as root coordinates."""
        x11.XSync(self.display, 0)
        event = XEvent()
        while x11.XPending(self.display):
            x11.XNextEvent(self.display, ctypes.byref(event))
            if event.type == BUTTON_PRESS:
                press = ctypes.cast(ctypes.byref(event), ctypes.POINTER(XButtonEvent)).contents
                self.presses.append((press.x_root, press.y_root))
        return self.presses


# ---------------------------------------------------------------- XInput 2

xi = load("libXi.so.6")
xi.XIGetClientPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_int)]
xi.XIWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong,
                             ctypes.c_double, ctypes.c_double, ctypes.c_uint, ctypes.c_uint,
                             ctypes.c_double, ctypes.c_double]


def xi_warp_pointer(display_name, x, y):
    """Moves the pointer to x, y on the root window with XIWarpPointer, the XInput 2 request that
    GTK 3 warps with (not the core WarpPointer that xdotool sends); returns once it is done."""
    dpy = open_display(display_name)
    try:
        device = ctypes.c_int()
        xi.XIGetClientPointer(dpy, 0, ctypes.byref(device))
        # A client without a pointer of its own moves the virtual core pointer, device 2.
        xi.XIWarpPointer(dpy, device.value or 2, 0, x11.XDefaultRootWindow(dpy), 0, 0, 0, 0, x, y)
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)
