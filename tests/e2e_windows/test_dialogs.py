"""VeltranePro.exe's dialogs under Wine, as a Windows user meets them: the error box in front of
the Settings window, moving through the controls with Tab, Esc on About, the Settings and About
windows scaled with the display's DPI as the overlay is, and the About
window's credits in the Settings window's font."""

import unittest

from wineharness import ROOT_KEY, TITLE, Program, WineCase, wait_until
import xharness  # noqa: E402  (on the path once wineharness is in)

# No "firstime": every start is a first run, which opens the Settings window.
FIRST_RUN = {"noclick": 128, "onclick": 200, "followpointer": 0, "width": 32, "height": 48,
             "hideuntilclick": 0}
CAPTION_STRIP = 18
SETTINGS_CLIENT = (387, 313)
ABOUT_CLIENT = (371, 260)

# The Settings window as designed at 96 DPI: (left, top, width, height) in its client area. A group
# box's controls sit below its caption, one line of the dialog font (13 pixels at 96 DPI) high,
# and 2 pixels inside its frame.
GROUPS = {"Transparency": (10, 5, 367, 110), "Size Image": (10, 130, 367, 96)}
PANEL = (101, 233, 185, 70)


def in_group(group, left, top, width, height):
    gl, gt = GROUPS[group][:2]
    return (gl + 2 + left, gt + 13 + top, width, height)


def in_panel(left, top, width, height):
    return (PANEL[0] + left, PANEL[1] + top, width, height)


# The controls Tab reaches, in the designed order: (class, place).
TAB_STOPS = [
    ("Edit", in_group("Transparency", 37, 34, 80, 23)),
    ("ScrollBar", in_group("Transparency", 9, 70, 121, 17)),
    ("Button", in_group("Transparency", 142, 34, 75, 25)),
    ("Edit", in_group("Transparency", 241, 34, 80, 23)),
    ("ScrollBar", in_group("Transparency", 213, 70, 121, 17)),
    ("Edit", in_group("Size Image", 37, 19, 80, 23)),
    ("ScrollBar", in_group("Size Image", 14, 55, 121, 17)),
    ("Button", in_group("Size Image", 142, 19, 75, 25)),
    ("Edit", in_group("Size Image", 241, 21, 80, 23)),
    ("ScrollBar", in_group("Size Image", 213, 55, 121, 17)),
    ("Button", in_panel(19, 10, 135, 19)),
    ("Button", in_panel(19, 43, 102, 19)),
]
# Labels take the size of their text: only their place is designed. (text, group, left, top)
LABELS = [("No Click", "Transparency", 53, 1), ("0 to 255", "Transparency", 55, 15),
          ("On Click", "Transparency", 256, 1), ("0 to 255", "Transparency", 259, 15),
          ("Width 10  to 700", "Size Image", 28, 1), ("Height 10  to 700", "Size Image", 230, -1)]


# The About window's panel as designed, inside its bevel: the three lines of credits.
CREDITS_AREA = (85, 69, 286, 191)
# Text is black on the button face; its frames and bevels are lighter or outside the areas read.
INK = 180


def ink_bands(shot, left, top, right, bottom):
    """The runs of rows holding text ink in a rectangle of the screen: [(first row, row count)]."""
    return shot.ink_bands(left, top, right, bottom, INK)


def relative(control, client):
    left, top, right, bottom = control["rect"]
    return (left - client[0], top - client[1], right - left, bottom - top)


def inside(rect, outer):
    """Whether (left, top, right, bottom) lies within outer."""
    return (rect[0] >= outer[0] and rect[1] >= outer[1] and rect[2] <= outer[2]
            and rect[3] <= outer[3])


class DialogsTest(WineCase):

    def start(self, settings=FIRST_RUN):
        self.wine.write_settings(settings)
        program = Program(self.wine)
        self.addCleanup(program.stop)
        return program.start()

    def settings_controls(self):
        """The Settings window's client rectangle and its controls, once it is on screen."""
        self.wine.window("Settings")
        controls = wait_until(lambda: self.wine.controls("Settings"),
                              what="the Settings controls")
        return controls[0]["rect"], controls[1:]

    def tab_stops(self, controls):
        """The controls that Tab should reach, in order, as listed by the helper."""
        by_kind = {}
        for c in controls:
            if not (c["cls"] == "Button" and c["text"] in GROUPS):
                by_kind.setdefault(c["cls"], []).append(c)
        taken = {kind: iter(found) for kind, found in by_kind.items()}
        return [next(taken[kind]) for kind, _ in TAB_STOPS]

    def test_an_error_box_opens_in_front_of_the_settings_window(self):
        program = self.start()
        settings = self.wine.window("Settings")
        _, controls = self.settings_controls()
        stops = self.tab_stops(controls)
        self.wine.click_control(stops[0])
        self.x.run(["xdotool", "key", "End", "shift+Home", "BackSpace"])
        self.x.run(["xdotool", "type", "abc"])
        self.wine.click_control(stops[2])  # Set
        box = self.wine.window("VeltranePro")
        # Above the always-on-top Settings window, for Windows and for the window manager.
        order = self.wine.driver("zorder").splitlines()
        self.assertLess(order.index("VeltranePro"), order.index("Settings"), order)
        wait_until(lambda: self.wine.stacking().index(box) > self.wine.stacking().index(settings),
                   what=lambda: f"the error box above Settings in {self.wine.stacking()}")
        wait_until(lambda: (self.wine.focus() or {}).get("text") == "OK",
                   what=lambda: f"the focus on the box's OK, not {self.wine.focus()}")
        # The keys reach the box, not a window that hides it: Return is its OK, and the program
        # goes on.
        self.x.run(["xdotool", "key", "Return"])
        wait_until(lambda: not self.x.find_windows(name="^VeltranePro$"), what="the box gone")
        self.assertIsNone(program.wait_exit(1))
        self.assertTrue(self.x.find_windows(name="^Settings$"))

    def test_tab_and_shift_tab_move_through_the_settings_controls_in_order(self):
        self.start()
        settings = self.wine.window("Settings")
        _, controls = self.settings_controls()
        stops = [c["rect"] for c in self.tab_stops(controls)]
        self.x.run(["xdotool", "windowactivate", "--sync", str(settings)])

        def focused():
            found = self.wine.focus()
            return stops.index(found["rect"]) if found and found["rect"] in stops else None
        # The window opens with the focus on its first control; Tab wraps round at the ends.
        wait_until(lambda: focused() == 0,
                   what=lambda: f"the focus on the idle opacity edit: {self.wine.focus()}")
        forward = list(range(1, len(stops))) + [0]
        backward = list(range(len(stops) - 1, -1, -1))
        for key, order in [("Tab", forward), ("shift+Tab", backward)]:
            for want in order:
                self.x.run(["xdotool", "key", key])
                wait_until(lambda: focused() == want, timeout=5,
                           what=lambda: f"{key} to reach stop {want}, not {self.wine.focus()}")

    def test_about_closes_with_escape(self):
        program = self.start(dict(FIRST_RUN, firstime=1))
        program.overlay(32, 48)
        self.wine.choose_from_tray_menu(1)  # About
        about = self.wine.window("About")
        self.x.run(["xdotool", "windowactivate", "--sync", str(about), "key", "Escape"])
        wait_until(lambda: not self.x.find_windows(name="^About$"), what="the About window hidden")
        self.assertIsNone(program.wait_exit(1))
        # The same window comes back.
        self.wine.choose_from_tray_menu(1)
        self.assertEqual(self.wine.window("About"), about)

    def type_into(self, edit, text):
        self.wine.click_control(edit)
        self.x.run(["xdotool", "key", "End", "shift+Home", "BackSpace"])
        self.x.run(["xdotool", "type", text])

    def edit_texts(self):
        return [c["text"] for c in self.wine.controls("Settings") if c["cls"] == "Edit"]

    def reg_add(self, name, value):
        """Another program writes the copy's value in the registry."""
        self.wine.wine(["wine", "reg", "add", ROOT_KEY + "\\VeltranePro", "/v", name, "/t",
                        "REG_DWORD", "/d", str(value), "/f"])

    def boxes_ticked(self):
        return [c["checked"] for c in self.wine.controls("Settings") if c["checked"] is not None]

    def test_enter_in_a_box_sets_its_group_and_esc_closes_the_settings_window(self):
        program = self.start()
        settings = self.wine.window("Settings")
        _, controls = self.settings_controls()
        edits = [c for c in controls if c["cls"] == "Edit"]
        for box, typed, names in [(0, "77", ("noclick", "onclick")),
                                  (1, "78", ("noclick", "onclick")),
                                  (2, "50", ("width", "height")), (3, "60", ("width", "height"))]:
            with self.subTest(box=box):
                self.type_into(edits[box], typed)
                self.x.run(["xdotool", "key", "Return"])
                wait_until(lambda: self.wine.read_setting(names[box % 2]) == int(typed),
                           what=lambda: f"{names[box % 2]} {typed} stored, not "
                                        f"{self.wine.read_setting(names[box % 2])}")
        self.assertEqual(self.edit_texts(), ["77", "78", "50", "60"])
        # Esc, as the close box: hidden, the overlay on top again, the same window next time.
        self.x.run(["xdotool", "key", "Escape"])
        wait_until(lambda: not self.x.find_windows(name="^Settings$"), what="Settings hidden")
        wait_until(lambda: self.wine.driver("topmost", TITLE).strip() == "1",
                   what="the overlay on top again")
        self.assertIsNone(program.wait_exit(1))
        self.wine.choose_from_tray_menu(0)  # Settings
        self.assertEqual(self.wine.window("Settings"), settings)

    def test_settings_shows_the_registry_when_shown_and_follows_it_while_open(self):
        self.start()
        _, controls = self.settings_controls()
        edits = [c for c in controls if c["cls"] == "Edit"]
        set_opacity = next(c for c in controls if c["cls"] == "Button" and c["text"] == "Set")
        # A first run stores the defaults and shows them.
        self.assertEqual(self.edit_texts(), ["255", "255", "32", "48"])
        # Open: a box not typed in follows; one being typed in keeps the user's text.
        self.type_into(edits[2], "90")
        self.reg_add("onclick", 70)
        self.reg_add("width", 60)
        self.reg_add("height", 40)
        wait_until(lambda: self.edit_texts() == ["255", "70", "90", "40"],
                   what=lambda: f"the boxes to show 255 70 90 40, not {self.edit_texts()}")
        # Set writes the typed box and the other as the registry holds it now.
        self.type_into(edits[0], "150")
        self.wine.click_control(set_opacity)
        wait_until(lambda: self.wine.read_setting("noclick") == 150, what="noclick 150 stored")
        self.assertEqual(self.wine.read_setting("onclick"), 70)
        # Closed and shown again from the tray: what is stored then, the typing dropped.
        settings = self.wine.window("Settings")
        self.x.run(["xdotool", "windowactivate", "--sync", str(settings), "key", "alt+F4"])
        wait_until(lambda: not self.x.find_windows(name="^Settings$"), what="Settings hidden")
        self.assertEqual(self.boxes_ticked(), [True, False])  # as a first run stores them
        self.reg_add("noclick", 33)
        self.reg_add("height", 55)
        # Hiding with following off: shown so, without the Hide box's handler ticking following.
        self.reg_add("followpointer", 0)
        self.reg_add("hideuntilclick", 1)
        self.wine.choose_from_tray_menu(0)  # Settings
        self.wine.window("Settings")
        wait_until(lambda: self.edit_texts() == ["33", "70", "60", "55"],
                   what=lambda: f"the boxes to show 33 70 60 55, not {self.edit_texts()}")
        self.assertEqual(self.boxes_ticked(), [False, True])
        self.assertEqual([self.wine.read_setting(n) for n in
                          ("noclick", "onclick", "width", "followpointer", "hideuntilclick")],
                         [33, 70, 60, 0, 1])

    def settled_bands(self, rect, count):
        """The ink bands of a screen rectangle once `count` show and two screenshots agree."""
        return xharness.settled_ink_bands(lambda: ink_bands(self.x.screenshot(), *rect), count)

    def test_about_credits_are_in_the_settings_windows_font(self):
        self.start()
        _, controls = self.settings_controls()
        label = next(c for c in controls if c["text"] == "Height 10  to 700")
        [(_, label_height)] = self.settled_bands(label["rect"], 1)

        self.wine.choose_from_tray_menu(1)  # About, over the Settings window
        about = self.wine.window("About")
        x, y = self.x.geometry(about)[:2]
        left, top, right, bottom = CREDITS_AREA
        credits = self.settled_bands((x + left, y + top, x + right, y + bottom), 3)
        # Both reach from an ascender (h, d) down to a descender (g): the credits' line with one
        # ("recordings, demos") is as tall as the label in the same font.
        tallest = max(height for _, height in credits)
        self.assertLessEqual(abs(tallest - label_height), 1,
                             f"credits lines {credits}, Settings label {label_height} rows tall")

    def test_settings_about_and_the_overlay_scale_with_the_dpi(self):
        self.addCleanup(self.wine.set_dpi, None)
        for dpi in (96, 120, 144, 192):
            with self.subTest(dpi=dpi):
                self.wine.set_dpi(dpi)
                self.check_scaled(dpi)

    def check_scaled(self, dpi):
        def scaled(v):
            return round(v * dpi / 96)
        program = self.start()
        try:
            overlay = self.wine.window(TITLE)
            # Its device pixels, rounded half up.
            overlay_size = tuple(int(side * dpi / 96 + 0.5) for side in (32, 48 + CAPTION_STRIP))
            wait_until(lambda: self.x.geometry(overlay)[2:] == overlay_size,
                       what=lambda: f"the overlay {overlay_size}: {self.x.geometry(overlay)}")
            client, controls = self.settings_controls()
            width, height = client[2] - client[0], client[3] - client[1]
            self.assertAlmostEqual(width, scaled(SETTINGS_CLIENT[0]), delta=1)
            self.assertAlmostEqual(height, scaled(SETTINGS_CLIENT[1]), delta=1)
            # Places may differ by the rounding of sums and the caption's line height.
            for control, (_, design) in zip(self.tab_stops(controls), TAB_STOPS):
                got = relative(control, client)
                for i, (g, d) in enumerate(zip(got, design)):
                    self.assertAlmostEqual(g, scaled(d), delta=3 if i < 2 else 1,
                                           msg=f"{control} is not at {design} scaled")
            groups = {c["text"]: c["rect"] for c in controls
                      if c["cls"] == "Button" and c["text"] in GROUPS}
            for name, design in GROUPS.items():
                got = relative(dict(rect=groups[name]), client)
                for g, d in zip(got, design):
                    self.assertAlmostEqual(g, scaled(d), delta=1, msg=f"group {name}")
            # Nothing clipped: each label and control within its group or panel, all within the
            # window. Labels are as large as their text, so a font too large for the place shows.
            panel = [client[0] + scaled(PANEL[0]), client[1] + scaled(PANEL[1])]
            panel += [panel[0] + scaled(PANEL[2]), panel[1] + scaled(PANEL[3])]
            for control in controls:
                self.assertTrue(inside(control["rect"], client), f"{control} outside the window")
            for control, (_, design) in zip(self.tab_stops(controls), TAB_STOPS):
                outer = panel if design[1] >= PANEL[1] else next(
                    r for r in groups.values() if r[1] <= control["rect"][1] <= r[3])
                self.assertTrue(inside(control["rect"], outer), f"{control} outside {outer}")
            labels = [c for c in controls if c["cls"] == "Static"]
            self.assertEqual([c["text"] for c in labels], [label[0] for label in LABELS])
            for control, (_, group, left, top) in zip(labels, LABELS):
                self.assertTrue(inside(control["rect"], groups[group]), f"{control} outside {group}")
                got = relative(control, client)
                gl, gt = GROUPS[group][:2]
                self.assertAlmostEqual(got[0], scaled(gl + 2 + left), delta=3, msg=control)
                self.assertAlmostEqual(got[1], scaled(gt + 13 + top), delta=3, msg=control)
            self.wine.choose_from_tray_menu(1)  # About
            about = self.wine.window("About")
            for got, design in zip(self.x.geometry(about)[2:], ABOUT_CLIENT):
                self.assertAlmostEqual(got, scaled(design), delta=1, msg="the About window")
            self.assertEqual(self.x.geometry(overlay)[2:], overlay_size)
        finally:
            program.stop()


if __name__ == "__main__":
    unittest.main()
