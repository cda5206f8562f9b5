"""End to end: the Settings window, opened by a first run, used with real clicks and typing. What
is set there is stored in the settings file at once and reaches the overlay: the opacities while
a button or Ctrl is held, and the picture size as the overlay's size. The widgets are found
through the accessibility bus, as a screen reader finds them."""

import unittest

from e2e_extra import children_with_role, extents, read_settings, text_of, value_of
from xharness import (CAPTION_STRIP, TITLE, SessionTestCase, accessible_application,
                      wait_until)

# Far from the overlay's start and from the centred Settings window; the overlay follows the
# pointer after a first run, but sits right of it, so presses here land on the bare root window.
AWAY = (100, 900)

# The size refresh gives the window a stored size within 400 ms; a loaded 2-core machine gets a
# generous margin on top.
RESIZE_WAIT = 3.0
# The opacity tick runs every 50 ms; the same kind of margin.
OPACITY_WAIT = 2.0


class SettingsWindowTest(SessionTestCase):
    session_bus = True

    def setUp(self):
        super().setUp()
        # No settings file: a first run, which opens the Settings window by itself.
        self.program = self.start_program(env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.settings_window = self.program.window("Settings")
        self.overlay = self.program.window(TITLE)
        app = wait_until(lambda: accessible_application(self.x, self.program.pid), timeout=15,
                         interval=0.2, what="the program on the accessibility bus")
        window = wait_until(lambda: app.find("filler", "Settings"), timeout=15, interval=0.2,
                            what="the Settings window's accessible")
        self.transparency = self.controls(window, "Transparency")
        self.size = self.controls(window, "Size Image")

    @staticmethod
    def controls(window, group):
        """A group's edit boxes, bars and Set button; left and right in the window's order."""
        client = window.find("panel", group).children()[0]
        return {"edits": children_with_role(client, "text"),
                "bars": children_with_role(client, "scroll bar"),
                "set": children_with_role(client, "push button")[0]}

    def stored(self):
        return read_settings(self.program.config_home, self.program.exe_base)

    def click(self, x, y):
        # The overlay follows the pointer; once it has caught up it sits right of the pointer
        # and cannot take the click.
        self.x.move_pointer(x, y)
        wait_until(lambda: self.x.geometry(self.overlay)[:2] == (x + 5, y), timeout=5,
                   what="the overlay to follow the pointer")
        self.x.run(["xdotool", "click", "1"])

    def type_into(self, edit, text):
        self.click(*edit.centre())
        self.x.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"])
        self.x.run(["xdotool", "type", "--delay", "20", "--", text])
        wait_until(lambda: text_of(edit) == text, timeout=5,
                   what=lambda: f"{text!r} in the edit box, it shows {text_of(edit)!r}")

    def set_pair(self, group, first, second):
        self.type_into(group["edits"][0], first)
        self.type_into(group["edits"][1], second)
        self.click(*group["set"].centre())

    def expect_opacity(self, alpha, held=()):
        self.x.move_pointer(*AWAY)
        with self.x.holding(held):
            wait_until(lambda: self.x.opacity(self.overlay) == alpha, timeout=OPACITY_WAIT,
                       what=lambda: f"opacity {alpha} with {held or 'nothing'} held, "
                                    f"is {self.x.opacity(self.overlay)}")

    def test_first_run_opens_settings_window_with_stored_values(self):
        self.assertEqual(len(self.x.find_windows(name="^Settings$",
                                                               pid=self.program.pid)), 1)
        stored = self.stored()
        shown = [text_of(edit) for edit in self.transparency["edits"] + self.size["edits"]]
        self.assertEqual(shown, [stored[name] for name in ("noclick", "onclick", "width", "height")])

    def test_opacities_set_in_window_reach_overlay(self):
        # Typed values in range are stored as typed; out of range, 100 is stored and shown.
        cases = [("180", "77", "180", "77"), ("0", "300", "0", "100"), ("-1", "255", "100", "255")]
        for noclick, onclick, want_no, want_on in cases:
            with self.subTest(noclick=noclick, onclick=onclick):
                self.set_pair(self.transparency, noclick, onclick)
                wait_until(lambda: (self.stored()["noclick"], self.stored()["onclick"])
                           == (want_no, want_on), timeout=5,
                           what=lambda: f"noclick {want_no}, onclick {want_on} in the file, "
                                        f"it holds {self.stored()}")
                edits, bars = self.transparency["edits"], self.transparency["bars"]
                self.assertEqual([text_of(e) for e in edits], [want_no, want_on])
                self.assertEqual([value_of(b) for b in bars], [int(want_no), int(want_on)])
                self.expect_opacity(int(want_no))
                self.expect_opacity(int(want_on), held=("ctrl",))
                self.expect_opacity(int(want_on), held=("left",))

    def test_stepping_on_click_bar_stores_and_shows_each_position(self):
        self.set_pair(self.transparency, "200", "77")
        bar, edit = self.transparency["bars"][1], self.transparency["edits"][1]
        left, top, width, height = extents(bar)
        for step, (x, want) in enumerate([(left + width - 4, 78), (left + width - 4, 79),
                                          (left + 4, 78)]):
            with self.subTest(step=step, want=want):
                self.click(x, top + height // 2)
                wait_until(lambda: self.stored()["onclick"] == str(want), timeout=5,
                           what=lambda: f"onclick {want} in the file, it holds {self.stored()}")
                self.assertEqual((value_of(bar), text_of(edit)), (want, str(want)))
                self.expect_opacity(want, held=("ctrl",))

    def test_a_click_in_the_trough_steps_by_one(self):
        self.set_pair(self.transparency, "200", "77")
        bar, edit = self.transparency["bars"][1], self.transparency["edits"][1]
        left, top, width, height = extents(bar)
        # The thumb stands at 77 of 0..255, under a third of the way: the trough lies on both
        # sides of it, clear of the arrows.
        for step, (x, want) in enumerate([(left + width * 4 // 5, 78), (left + width * 4 // 5, 79),
                                          (left + width // 7, 78)]):
            with self.subTest(step=step, want=want):
                self.click(x, top + height // 2)
                wait_until(lambda: self.stored()["onclick"] == str(want), timeout=5,
                           what=lambda: f"onclick {want} in the file, it holds {self.stored()}")
                self.assertEqual((value_of(bar), text_of(edit)), (want, str(want)))

    def test_size_set_in_window_resizes_overlay(self):
        # Width 10..700 and height 10..700 are taken; otherwise 32 and 64 are stored and shown.
        cases = [("50", "70", 50, 70), ("5", "701", 32, 64), ("120", "10", 120, 10)]
        for width, height, want_w, want_h in cases:
            with self.subTest(width=width, height=height):
                self.set_pair(self.size, width, height)
                wait_until(lambda: self.x.geometry(self.overlay)[2:]
                           == (want_w, want_h + CAPTION_STRIP), timeout=RESIZE_WAIT,
                           interval=0.015,
                           what=lambda: f"the overlay at {want_w}x{want_h}+strip, it is "
                                        f"{self.x.geometry(self.overlay)[2:]}")
                stored = self.stored()
                self.assertEqual((stored["width"], stored["height"]), (str(want_w), str(want_h)))
                self.assertEqual([text_of(e) for e in self.size["edits"]],
                                 [str(want_w), str(want_h)])
                self.assertEqual([value_of(b) for b in self.size["bars"]], [want_w, want_h])


if __name__ == "__main__":
    unittest.main()
