"""End to end: the About window's credits are drawn in the same font as the Settings window's
labels, as a user sees them on screen."""

import unittest

from e2e_desktop import choose, docked_icon, WithTrayHost
from xharness import TITLE, SessionTestCase, settled_ink_bands, wait_until

SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}

# Where to look, in each window's client area (designed pixels; the Qt windows are not scaled).
# The Settings window's "Height 10  to 700" label sits at the top of the size group, right of its
# caption; the About window's three lines of credits inside the raised panel.
HEIGHT_LABEL_AREA = (235, 125, 372, 160)
CREDITS_AREA = (86, 70, 285, 190)

# Text is black on a light face (239); its antialiased edges still darker than this, the group
# box's frame line lighter.
INK = 180


def ink_bands(shot, window_rect, area):
    """The runs of rows holding text ink in an area of a window: [(first row, row count)], the
    rows counted from the window's top."""
    wx, wy = window_rect[:2]
    left, top, right, bottom = area
    bands = shot.ink_bands(wx + left, wy + top, wx + right, wy + bottom, INK)
    return [(y - wy, n) for y, n in bands]


class DialogFontTest(WithTrayHost, SessionTestCase):

    session_bus = True

    def settled_bands(self, window, area, count):
        """The ink bands of an area once `count` of them show and two screenshots agree."""
        return settled_ink_bands(
            lambda: ink_bands(self.x.screenshot(), self.x.geometry(window), area), count)

    def test_credits_use_the_settings_windows_font(self):
        program = self.start_program(settings=SETTINGS)
        program.window(TITLE)
        icon = wait_until(lambda: docked_icon(self.x, self.panel, program.exe_base), timeout=15,
                          what="the tray icon to dock in the tray host")

        choose(self.x, program, icon, "Settings")
        settings = program.window("Settings")
        [(_, label_height)] = self.settled_bands(settings, HEIGHT_LABEL_AREA, 1)

        # About comes up in the middle of the screen, over the Settings window.
        choose(self.x, program, icon, "About")
        about = program.window("About")
        credits = self.settled_bands(about, CREDITS_AREA, 3)

        # Both texts reach from an ascender (h, d) down to a descender (g): the line of the credits
        # with one ("recordings, demos") is as tall as the label when the font is the same.
        tallest = max(height for _, height in credits)
        self.assertLessEqual(abs(tallest - label_height), 1,
                             f"credits lines {credits}, Settings label {label_height} rows tall")
        # And the lines follow at the font's line spacing, a little more than that height.
        pitch = credits[1][0] - credits[0][0]
        self.assertLessEqual(abs(pitch - credits[2][0] + credits[1][0]), 1, credits)
        self.assertTrue(tallest <= pitch <= tallest + 4, f"lines {credits}")


if __name__ == "__main__":
    unittest.main()
