"""End to end: the Settings window, opened by a first run, used with real clicks and typing. What
is set there is stored in the settings file at once and reaches the overlay: the opacities while
a button or Ctrl is held, and the picture size as the overlay's size. The widgets are found
through the accessibility bus, as a screen reader finds them."""

import unittest

from e2e_desktop import WithTrayHost, choose, docked_icon, settings_shown
from e2e_extra import children_with_role, extents, read_settings, text_of, value_of
from xharness import (CAPTION_STRIP, TITLE, SessionTestCase, accessible_application,
                      wait_until, write_settings)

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

    def change_file(self, **values):
        """Another program (a second copy, an editor) writes the settings file."""
        write_settings(self.program.config_home, self.program.exe_base, values, keep_others=True)

    def wait_shown(self, node, text):
        wait_until(lambda: text_of(node) == text, timeout=5,
                   what=lambda: f"{text!r} in the box, it shows {text_of(node)!r}")

    def test_boxes_not_typed_in_follow_the_file_and_set_keeps_what_was_written_elsewhere(self):
        (noclick, onclick), (width, height) = self.transparency["edits"], self.size["edits"]
        self.type_into(width, "150")  # typing, not set yet
        self.change_file(onclick=77, width=60, height=40)
        self.wait_shown(onclick, "77")
        self.wait_shown(height, "40")
        self.assertEqual(value_of(self.transparency["bars"][1]), 77)
        self.assertEqual(text_of(width), "150")
        # Set writes the typed box and the other one as the file holds it now.
        self.type_into(noclick, "180")
        self.click(*self.transparency["set"].centre())
        wait_until(lambda: self.stored()["noclick"] == "180", timeout=5,
                   what=lambda: f"noclick 180 in the file, it holds {self.stored()}")
        self.assertEqual(self.stored()["onclick"], "77")
        self.click(*self.size["set"].centre())
        wait_until(lambda: self.x.geometry(self.overlay)[2:] == (150, 40 + CAPTION_STRIP),
                   timeout=RESIZE_WAIT, what=lambda: f"the overlay at 150x40+strip, it is "
                                                     f"{self.x.geometry(self.overlay)[2:]}")
        self.assertEqual((self.stored()["width"], self.stored()["height"]), ("150", "40"))

    def test_enter_in_a_box_sets_its_group_as_its_set_button_does(self):
        cases = [(self.transparency, 0, ("noclick", "onclick"), ("180", "77")),
                 (self.transparency, 1, ("noclick", "onclick"), ("181", "78")),
                 (self.size, 0, ("width", "height"), ("50", "70")),
                 (self.size, 1, ("width", "height"), ("51", "71"))]
        for group, box, names, typed in cases:
            with self.subTest(names=names, box=box):
                self.type_into(group["edits"][0], typed[0])
                self.type_into(group["edits"][1], typed[1])
                self.click(*group["edits"][box].centre())
                self.x.run(["xdotool", "key", "Return"])
                wait_until(lambda: tuple(self.stored()[n] for n in names) == typed, timeout=5,
                           what=lambda: f"{typed} stored, the file holds {self.stored()}")
                self.assertEqual([value_of(b) for b in group["bars"]], [int(t) for t in typed])
        # Out of range, the Set button's fallback is stored and shown, as by a click.
        self.type_into(self.size["edits"][0], "5")
        self.x.run(["xdotool", "key", "KP_Enter"])
        wait_until(lambda: self.stored()["width"] == "32", timeout=5,
                   what=lambda: f"width 32 stored, the file holds {self.stored()}")
        self.wait_shown(self.size["edits"][0], "32")


class SettingsShownAgainTest(WithTrayHost, SessionTestCase):
    """The Settings window closed and shown again from the tray menu."""

    session_bus = True

    def test_closed_by_its_close_box_or_esc_it_shows_the_file_when_shown_again(self):
        program = self.start_program(
            settings={"firstime": 1, "followpointer": 0, "hideuntilclick": 0, "noclick": 255,
                      "onclick": 255, "width": 32, "height": 48},
            env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        overlay = program.overlay(32, 48)
        icon = wait_until(lambda: docked_icon(self.x, self.panel, program.exe_base), timeout=15,
                          what="the tray icon to dock in the tray host")
        app = wait_until(lambda: accessible_application(self.x, program.pid), timeout=15,
                         interval=0.2, what="the program on the accessibility bus")
        values = {"noclick": 255, "onclick": 255, "width": 32, "height": 48,
                  "followpointer": 0, "hideuntilclick": 0}
        # Hiding with following off shows so: showing runs no check box's handler.
        for closer, changed in [("Esc", {"onclick": 70, "height": 40, "hideuntilclick": 1}),
                                ("close box", {"noclick": 60, "width": 50, "followpointer": 1,
                                               "hideuntilclick": 0})]:
            with self.subTest(closer=closer):
                choose(self.x, program, icon, "Settings")
                window = program.window("Settings")
                self.expect_shown(app, values)
                self.assertEqual(self.stored(program, values), values)
                if closer == "Esc":
                    self.x.run(["xdotool", "windowactivate", "--sync", str(window)])
                    self.x.run(["xdotool", "key", "Escape"])
                else:
                    self.x.run(["wmctrl", "-i", "-c", str(window)])
                wait_until(lambda: not self.x.find_windows(name="^Settings$", pid=program.pid),
                           timeout=5, what=f"the Settings window closed by its {closer}")
                self.assertTrue(program.alive())
                write_settings(program.config_home, program.exe_base, changed, keep_others=True)
                values.update(changed)
                # The overlay takes a new size while the window is closed.
                wait_until(lambda: self.x.geometry(overlay)[2:]
                           == (values["width"], values["height"] + CAPTION_STRIP),
                           timeout=RESIZE_WAIT, what="the overlay to take the stored size")
        choose(self.x, program, icon, "Settings")
        program.window("Settings")
        self.expect_shown(app, values)
        self.assertEqual(self.stored(program, values), values)

    @staticmethod
    def stored(program, names):
        found = read_settings(program.config_home, program.exe_base)
        return {name: int(found[name]) for name in names}

    def expect_shown(self, app, values):
        want = {name: bool(v) if name in ("followpointer", "hideuntilclick") else (str(v), v)
                for name, v in values.items()}
        seen = {}

        def shows_them():
            shown = settings_shown(app) or {}
            seen["now"] = {name: shown.get(name) for name in want}
            return seen["now"] == want
        wait_until(shows_them, timeout=10, interval=0.2,
                   what=lambda: f"the Settings window to show {want}, shows {seen.get('now')}")


if __name__ == "__main__":
    unittest.main()
