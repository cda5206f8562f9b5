"""A stand-in screen locker for the end-to-end tests: an override-redirect window of one colour
over the whole screen, raised to the top, holding the pointer and keyboard grabs, as lockers and
screen savers do. Run as a program: `python3 screen_locker.py R G B [WxH+X+Y ...] [--managed]`;
it prints "locked" once the windows are up and the grabs are held, and keeps them until it is
ended. Rectangles given make one window each (one per monitor, as some lockers do); --managed
makes one window that the window manager takes on, asked to be fullscreen, as other lockers do.
Standard library only."""

import ctypes
import os
import sys
import time

import xlib

x11 = xlib.x11


class XSetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


CW_BACK_PIXEL = 1 << 1
CW_OVERRIDE_REDIRECT = 1 << 9
GRAB_MODE_ASYNC = 1
GRAB_SUCCESS = 0
BUTTON_PRESS_MASK, BUTTON_RELEASE_MASK, POINTER_MOTION_MASK = 1 << 2, 1 << 3, 1 << 6

x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCreateWindow.restype = ctypes.c_ulong
x11.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong,
                              ctypes.POINTER(XSetWindowAttributes)]
x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint,
                             ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong,
                             ctypes.c_ulong]
x11.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_int, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
XA_ATOM = 4
PROP_MODE_REPLACE = 0
IS_VIEWABLE = 2


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def viewable(dpy, window):
    attributes = XWindowAttributes()
    x11.XGetWindowAttributes(dpy, window, ctypes.byref(attributes))
    return attributes.map_state == IS_VIEWABLE


def lock(r, g, b, rects, managed):
    dpy = xlib.open_display(os.environ["DISPLAY"])
    screen = x11.XDefaultScreen(dpy)
    root = x11.XDefaultRootWindow(dpy)
    attributes = XSetWindowAttributes(background_pixel=(r << 16) | (g << 8) | b,
                                      override_redirect=0 if managed else 1)
    rects = rects or [(0, 0, x11.XDisplayWidth(dpy, screen), x11.XDisplayHeight(dpy, screen))]
    windows = []
    for x, y, w, h in rects:
        windows.append(x11.XCreateWindow(dpy, root, x, y, w, h, 0, 0, 1, None,
                                         CW_BACK_PIXEL | CW_OVERRIDE_REDIRECT,
                                         ctypes.byref(attributes)))
    window = windows[0]
    if managed:
        x11.XStoreName(dpy, window, b"screen locker")
        state = x11.XInternAtom(dpy, b"_NET_WM_STATE", 0)
        fullscreen = ctypes.c_ulong(x11.XInternAtom(dpy, b"_NET_WM_STATE_FULLSCREEN", 0))
        x11.XChangeProperty(dpy, window, state, XA_ATOM, 32, PROP_MODE_REPLACE,
                            ctypes.byref(fullscreen), 1)
    for w in windows:
        x11.XMapRaised(dpy, w)
    x11.XSync(dpy, 0)
    if managed:
        # A managed window is viewable once the manager has framed and mapped it.
        for _ in range(200):
            if viewable(dpy, window):
                break
            time.sleep(0.05)
    # A window must be viewable to take a grab; it is once the map is done.
    for _ in range(100):
        pointer = x11.XGrabPointer(dpy, window, 0, BUTTON_PRESS_MASK | BUTTON_RELEASE_MASK |
                                   POINTER_MOTION_MASK, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC,
                                   window, 0, 0)
        keyboard = x11.XGrabKeyboard(dpy, window, 0, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, 0)
        if pointer == GRAB_SUCCESS and keyboard == GRAB_SUCCESS:
            break
        time.sleep(0.05)
    else:
        sys.exit("the grabs were not given")
    x11.XSync(dpy, 0)
    print("locked", window, flush=True)
    while True:
        time.sleep(3600)


def rectangle(text):
    size, x, y = text.split("+")
    w, h = size.split("x")
    return int(x), int(y), int(w), int(h)


if __name__ == "__main__":
    words = [a for a in sys.argv[4:] if a != "--managed"]
    lock(*map(int, sys.argv[1:4]), [rectangle(a) for a in words], "--managed" in sys.argv)
