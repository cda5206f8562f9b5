"""Desktop pieces for the end-to-end tests of start-up, the tray and dragging: the settings folder
as a whole, what the recording opener got, widget states read through the accessibility bus, and
a tray host on the private display with the tray icon's menu."""

import ast
import os
import re
import time

from xharness import SETTINGS_FOLDER, wait_until

FIRST_START_ADDRESS = "https://veltrane.example.org/pro/welcome"
HOMEPAGE_ADDRESS = "https://veltrane.example.org/pro"
MENU = ("Settings", "About", "Homepage", "Quit")


# ---------------------------------------------------------------- settings and opener

def read_ini(path):
    """The values of one settings file, names in lower case (the store ignores their case)."""
    values = {}
    with open(path) as f:
        for line in f:
            name, sep, value = line.strip().partition("=")
            if sep and not name.startswith("#"):
                values[name.strip().lower()] = value.strip()
    return values


def settings_folder(config_home):
    """Every settings file of the folder with its values; {} while there is no folder."""
    folder = os.path.join(config_home, SETTINGS_FOLDER)
    if not os.path.isdir(folder):
        return {}
    return {name: read_ini(os.path.join(folder, name))
            for name in sorted(os.listdir(folder)) if name.endswith(".ini")}


def opened(session):
    """Every address the recording xdg-open of this session was given, in order."""
    path = os.path.join(session.tmp, "opened.txt")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return f.read().splitlines()


# ---------------------------------------------------------------- widgets on the accessibility bus

ATSPI_STATE_CHECKED = 4


def walk(node, depth=6):
    yield node
    if depth:
        for child in node.children():
            yield from walk(child, depth - 1)


def is_checked(node):
    out = node._call("org.a11y.atspi.Accessible.GetState")
    low_word = ast.literal_eval(out.replace("uint32 ", ""))[0][0]
    return bool(low_word >> ATSPI_STATE_CHECKED & 1)


def text_of(node):
    # gdbus would read a negative end offset as an option; no field is this long.
    return ast.literal_eval(node._call("org.a11y.atspi.Text.GetText", 0, 100000))[0]


def value_of(node):
    out = node._call("org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Value", "CurrentValue")
    return ast.literal_eval(re.fullmatch(r"\(<(.*)>,\)", out).group(1))


# ---------------------------------------------------------------- pointer, tray host and tray menu

def pointer_to(session, x, y):
    """Moves the pointer; `xdotool mousemove --sync` to where it already is would wait 15 s."""
    out = session.run(["xdotool", "getmouselocation", "--shell"]).stdout
    here = dict(line.split("=", 1) for line in out.split())
    if (int(here["X"]), int(here["Y"])) != (x, y):
        session.move_pointer(x, y)


def start_tray_host(session):
    """A notification area at the top right of the screen (trayer), once it is on screen."""
    session._logged("trayer", ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                               "--height", "24", "--SetDockType", "true", "--transparent", "false"])
    return wait_until(lambda: _first(session.run(
        ["xdotool", "search", "--onlyvisible", "--classname", "^panel$"],
        check=False).stdout), timeout=30, interval=0.1, what="the tray host's panel")


class WithTrayHost:
    """Mixed in before a session test case: its session gets a notification area (`cls.panel`)."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.panel = start_tray_host(cls.x)
        except BaseException:
            cls.x.stop()
            raise


def _first(out):
    ids = out.split()
    return int(ids[0]) if ids else None


def docked_icon(session, panel, wm_class):
    """(x, y, width, height) on the screen of the window of this class embedded in the panel."""
    tree = session.run(["xwininfo", "-tree", "-id", str(panel)]).stdout
    for line in tree.splitlines():
        m = re.search(r'\("%s" "[^"]*"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)'
                      % re.escape(wm_class), line)
        if m:
            w, h, x, y = map(int, m.groups())
            return x, y, w, h
    return None


def program_windows(session, pid):
    """Every visible window of the process, the unnamed ones (menu, tray icon) included."""
    out = session.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False).stdout
    return [int(w) for w in out.split()]


def choose(session, program, icon, item):
    """Opens the tray icon's menu with a right click and clicks the item of this caption.

    The menu is a popup window outside the accessibility tree, so the item is found by its row:
    the menu holds the items of MENU in equal rows.
    """
    x, y, w, h = icon
    pointer_to(session, x + w // 2, y + h // 2)
    before = set(program_windows(session, program.pid))
    session.run(["xdotool", "click", "3"])
    # A tool tip may come and go meanwhile; the menu is the new window tall enough for its rows.
    menu = wait_until(lambda: next((w for w in program_windows(session, program.pid)
                                    if w not in before and session.geometry(w)[3] >= 40), None),
                      timeout=10, what="the tray menu to open")
    left, top, width, height = session.geometry(menu)
    row = MENU.index(item)
    pointer_to(session, left + width // 2, top + height * (2 * row + 1) // (2 * len(MENU)))
    time.sleep(0.1)  # Qt highlights the item under the pointer before it takes the click
    session.run(["xdotool", "click", "1"])
    wait_until(lambda: program.proc.poll() is not None
               or menu not in program_windows(session, program.pid),
               timeout=5, what="the tray menu to close")


def settings_shown(app):
    """What the Settings window shows, under the names of the values it stores, or None while
    the window is not there. Opacities and sizes are given as (edit text, scroll bar position)."""
    window = app.find("filler", "Settings", depth=1)
    if window is None:
        return None
    texts, bars, boxes = [], [], {}
    for node in walk(window):
        role = node.role
        if role == "text":
            texts.append(text_of(node))
        elif role == "scroll bar":
            bars.append(int(value_of(node)))
        elif role == "check box":
            boxes[node.name] = is_checked(node)
    shown = dict(zip(("noclick", "onclick", "width", "height"), zip(texts, bars)))
    shown["followpointer"] = boxes.get("Follow Mouse Pointer")
    shown["hideuntilclick"] = boxes.get("Hide Until Click")
    return shown
