"""End to end on GNOME's compositor (a private headless mutter with XWayland): mutter offers no
layer shell, so the overlay is an X window, and the Settings window and the error boxes are X
windows too, which mutter's window manager frames with a title bar and a close button."""

import unittest

from wharness import MutterSession, Program, mutter_missing_tools, wait_until


class GnomeWindowsTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        missing = mutter_missing_tools()
        if missing:
            raise unittest.SkipTest("needs " + ", ".join(missing))
        cls.gnome = MutterSession().start()

    @classmethod
    def tearDownClass(cls):
        cls.gnome.stop()

    def framed(self, title):
        """The X windows titled so that mutter framed with a title bar and that take a close
        request: (window, frame extents)."""
        found = []
        for window in self.gnome.x("xdotool", "search", "--name", f"^{title}$").split():
            extents = self.gnome.x("xprop", "-id", window, "_NET_FRAME_EXTENTS")
            protocols = self.gnome.x("xprop", "-id", window, "WM_PROTOCOLS")
            if "=" not in extents or "WM_DELETE_WINDOW" not in protocols:
                continue
            left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))
            if top > 0:
                found.append((window, (left, right, top, bottom)))
        return found

    def test_the_settings_window_and_the_error_box_have_a_title_bar_with_a_close_button(self):
        # A first run opens the Settings window; no input device can be read here, so an error
        # box says so. The box is titled as the overlay is, which mutter leaves unframed.
        program = Program(self.gnome).start()
        self.addCleanup(program.stop)
        for title in ("Settings", "Veltrane Pro 1.0"):
            with self.subTest(title):
                wait_until(lambda: self.framed(title), timeout=20, interval=0.3,
                           what=lambda: f"a framed window titled {title!r}; the program's "
                                        f"output:\n{program.log()}")


if __name__ == "__main__":
    unittest.main()
