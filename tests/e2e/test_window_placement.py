"""End to end: the Settings and About windows come up in the middle of the screen as a user sees
them, their window manager's frame (title bar and borders) included."""

import re
import time
import unittest

from e2e_desktop import choose, docked_icon, WithTrayHost
from xharness import SCREEN, TITLE, SessionTestCase, wait_until

SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}


class WindowPlacementTest(WithTrayHost, SessionTestCase):

    # A session bus of its own: the tray menu then is the program's own popup window, whatever
    # bus the tests run beside.
    session_bus = True

    def frame(self, window):
        """(x, y, width, height) of the window with the frame the window manager put round it."""
        out = self.x.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"]).stdout
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        if not m:
            return None
        left, right, top, bottom = map(int, m.groups())
        x, y, w, h = self.x.geometry(window)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def assert_centred(self, window, name):
        want = {}

        def centred():
            frame = self.frame(window)
            if not frame or frame[3] <= self.x.geometry(window)[3]:
                return False  # not framed yet
            x, y, w, h = frame
            want["seen"] = frame
            return (abs(x - (SCREEN[0] - w) // 2) <= 1 and abs(y - (SCREEN[1] - h) // 2) <= 1)
        wait_until(centred, timeout=10, interval=0.1,
                   what=lambda: f"the {name} window's frame centred on the {SCREEN} screen, "
                                f"it is at {want.get('seen')}")
        # And it stays there.
        time.sleep(0.5)
        self.assertTrue(centred(), f"the {name} window moved away to {want.get('seen')}")

    def test_settings_and_about_are_centred_with_their_frames(self):
        program = self.start_program(settings=SETTINGS)
        program.window(TITLE)
        icon = wait_until(lambda: docked_icon(self.x, self.panel, program.exe_base), timeout=15,
                          what="the tray icon to dock in the tray host")
        for name in ("Settings", "About"):
            with self.subTest(name):
                choose(self.x, program, icon, name)
                self.assert_centred(program.window(name), name)


if __name__ == "__main__":
    unittest.main()
