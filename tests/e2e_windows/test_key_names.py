"""VeltranePro.exe under Wine's X11 driver, which names keys after their X keysyms ("Control",
"Return", "Escape", "Scroll_Lock"): Ctrl held still shows its pictures, and the strip under the
picture still names Enter, Esc and Scroll Lock held with a watched input. The presses are the X
server's own (XTEST), typed into another Windows program."""

import os
import subprocess
import unittest

from wineharness import TITLE, Program, WineCase, exe_path, wait_until, xharness

IDLE = {"firstime": 1, "noclick": 128, "onclick": 200, "followpointer": 0, "width": 32,
        "height": 48, "hideuntilclick": 0}
PLACE = (359, 208)  # where the overlay stands while it does not follow
OTHER = (800, 600, 200, 100)  # another Windows program's window, away from the overlay
WHITE, GREY = (255, 255, 255), (128, 128, 128)


def picture(name):
    return xharness.read_png(os.path.join(os.path.dirname(exe_path()), "img", name))


class OverlayCase(WineCase):
    """The program started with the focus on another Windows program, and keys held and let go
    on the X server."""

    scale = 1

    def setUp(self):
        self.addCleanup(self.x.release_all)
        self.wine.driver("release", "left", "right", "middle", "ctrl", "shift", "alt")
        self.start()

    def start(self):
        self.wine.write_settings(IDLE)
        program = Program(self.wine)
        self.addCleanup(program.stop)
        program.start()
        self.window = self.wine.window(TITLE)
        size = tuple(round(side * self.scale)
                     for side in (IDLE["width"], IDLE["height"] + xharness.CAPTION_STRIP))
        wait_until(lambda: self.x.geometry(self.window)[2:] == size,
                   what=lambda: f"the overlay {size}, not {self.x.geometry(self.window)[2:]}")
        # WORKAROUND(Wine): Wine hears the X server's key presses only in a Windows window that
        # has the focus: a plain one, clicked.
        exe = os.path.join(os.path.dirname(os.environ["VP_WIN_DRIVER"]), "click_recorder.exe")
        other = subprocess.Popen(["wine", exe, *map(str, OTHER)], env=self.wine.env(),
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        self.addCleanup(other.stdout.close)
        self.addCleanup(xharness.stop_process, other)
        self.assertEqual(other.stdout.readline().strip(), "ready")
        self.x.click(OTHER[0] + OTHER[2] // 2, OTHER[1] + OTHER[3] // 2)
        self.shows("mouse-empty.png")

    def hold(self, *inputs):
        """Presses buttons (left, right, middle) and keys (X keysym names) and keeps them held."""
        for name in inputs:
            if name in self.x.BUTTONS:
                self.x.run(["xdotool", "mousedown", str(self.x.BUTTONS[name])])
            else:
                self.x.run(["xdotool", "keydown", name])
            self.addCleanup(self.release, name)

    def release(self, *inputs):
        for name in reversed(inputs):
            if name in self.x.BUTTONS:
                self.x.run(["xdotool", "mouseup", str(self.x.BUTTONS[name])], check=False)
            else:
                self.x.run(["xdotool", "keyup", name], check=False)

    def shows(self, name):
        want = picture(name)
        bad = []
        # As large as the scale makes it.
        if self.scale != 1:
            want = want.scaled(round(want.width * self.scale), round(want.height * self.scale))

        def probe():
            bad[:] = xharness.visible_mismatches(self.x.screenshot(), *PLACE, want)
            return not bad
        wait_until(probe, timeout=10, interval=0.1,
                   what=lambda: f"{name} at {PLACE}; first mismatches {bad[:3]}")

    def strip(self):
        """The caption strip under the picture, as {(x, y): colour}."""
        shot = self.x.screenshot()
        left, top, width, height = self.x.geometry(self.window)
        rows = round(xharness.CAPTION_STRIP * self.scale)
        top += height - rows
        return {(x, y): shot.pixel(left + x, top + y) for y in range(rows) for x in range(width)}

    def caption(self, *held):
        """The caption's white text while these are held, once it shows the same twice; the
        strip empties again after they are let go."""
        self.hold(*held)
        last = {}

        def steady():
            strip = self.strip()
            white = frozenset(at for at, colour in strip.items() if colour == WHITE)
            same = white and GREY in strip.values() and white == last.get("white")
            last["white"] = white
            return white if same else None
        pattern = wait_until(steady, timeout=10, interval=0.1,
                             what=f"white text on grey in the strip with {held} held")
        self.release(*held)
        wait_until(lambda: not {WHITE, GREY} & set(self.strip().values()),
                   what=f"an empty strip after letting {held} go")
        return pattern


class KeyNamesTest(OverlayCase):

    def test_ctrl_held_shows_the_ctrl_pictures(self):
        for held, name in [(["Control_L"], "mouse-empty-ctrl.png"),
                           (["left", "Control_R"], "mouse-left-ctrl.png"),
                           (["right", "Control_L", "Shift_L"], "mouse-right-ctrl-shift.png")]:
            with self.subTest(held=held):
                self.hold(*held)
                self.shows(name)
                self.release(*held)
                self.shows("mouse-empty.png")

    def test_the_caption_names_enter_esc_and_scroll_lock(self):
        # Tab's caption showed before; the others must show too, each its own text.
        captions = {"Tab": self.caption("left", "Tab")}
        for text, held in [("Ent", ["Control_L", "Return"]), ("Esc", ["Shift_L", "Escape"]),
                           ("Srl", ["left", "Scroll_Lock"])]:
            with self.subTest(text):
                captions[text] = self.caption(*held)
        self.assertEqual(len(set(captions.values())), len(captions),
                         "two keys gave the same caption")


class CaptionsAtEachDpiTest(OverlayCase):
    """The overlay at 96, 144 and 192 DPI, its picture and strip scaled with it, and the widest
    captions of the table each whole in the strip under a picture of the default width, short of
    its right and bottom edges. The presses are the X server's keys by their keysyms."""

    WIDEST = ["BackSpace", "space", "Print", "Home", "Prior", "Next", "Escape", "F12"]

    def setUp(self):
        pass

    def test_the_overlay_and_the_widest_captions_at_96_144_and_192_dpi(self):
        for dpi in (96, 144, 192):
            with self.subTest(dpi=dpi):
                self.wine.set_dpi(dpi)
                self.addCleanup(self.wine.set_dpi, None)
                self.scale = dpi / 96
                try:
                    self.check_captions()
                finally:
                    self.doCleanups()

    def check_captions(self):
        OverlayCase.setUp(self)
        width = self.x.geometry(self.window)[2]
        rows = round(xharness.CAPTION_STRIP * self.scale)
        for key in self.WIDEST:
            pattern = self.caption("Control_L", key)
            self.assertLess(max(x for x, _ in pattern), width - 1,
                            f"{key}'s caption cut at the right")
            self.assertLess(max(y for _, y in pattern), rows - 1,
                            f"{key}'s caption cut at the bottom")


if __name__ == "__main__":
    unittest.main()
