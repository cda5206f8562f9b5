"""End to end at the output's scale, on a private headless sway and a private headless KWin: the
overlay's surface has the picture's size in logical pixels, at the place its margins give, and its
picture is drawn for every device pixel of the output it is on (stretched by nearest neighbour,
as sharp as the X11 program draws at scale 2); a scale change while it runs draws it anew at once,
either way; and on KWin the surface reads the output's logical size and fractional scale."""

import os
import unittest

from wharness import (BLACK, KEY_COLOUR, KWinSession, Program, WaylandTestCase, built_helper,
                      kwin_missing_tools, program_path, read_png, scaled, wait_until)

# Started with these, the program skips its first-run step and stays where it was put.
SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}
IDLE = "mouse-empty.png"
# Where the overlay stands once started, in logical pixels: the window as designed.
PLACE = (359, 208)


def device(logical, scale):
    """A length in logical pixels in device pixels, rounded as the program rounds it."""
    return int(logical * scale + 0.5)


def idle_picture(scale):
    picture = read_png(os.path.join(os.path.dirname(program_path()), "img", IDLE))
    return scaled(picture, device(SETTINGS["width"], scale), device(SETTINGS["height"], scale))


def seen_on_black(picture):
    """A picture as a screenshot shows it on a black background: its cut pixels black."""
    class Shot:
        def pixel(self, x, y):
            r, g, b, a = picture.pixel(x, y)
            return BLACK if a < 255 or (r, g, b) == KEY_COLOUR else (r, g, b)
    return Shot()


def ink_box(shot, region, background=BLACK):
    """(left, top, right, bottom) of what is not background within region (l, t, r, b)."""
    left, top, right, bottom = region
    xs, ys = [], []
    for y in range(top, bottom):
        for x in range(left, right):
            if shot.pixel(x, y) != background:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


class ExactAtScale:
    """What each compositor must show at a scale: the picture exact, at its device size, where
    the logical place puts it."""

    def assert_exact(self, program, scale):
        place = program.overlay_at(idle_picture(scale))
        self.assertEqual(place, (device(PLACE[0], scale), device(PLACE[1], scale)))


class SwayScaleTest(ExactAtScale, WaylandTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The box that says no input device can be read floats in the middle of the output,
        # over the overlay on an output of 640 x 512 logical pixels: it is put out of sight as it
        # comes (closing it would end the program).
        cls.wl.swaymsg("for_window", "[floating]", "move", "scratchpad")

    def set_scale(self, scale):
        self.wl.swaymsg("output", "HEADLESS-1", "scale", str(scale))

    def setUp(self):
        super().setUp()
        self.addCleanup(self.set_scale, 1)

    def test_the_picture_is_exact_at_its_device_size_and_place_at_scales_1_and_2(self):
        for scale in (1, 2):
            with self.subTest(scale=scale):
                self.set_scale(scale)
                program = self.start_program(settings=SETTINGS)
                try:
                    self.assert_exact(program, scale)
                finally:
                    program.stop()

    def test_a_scale_change_while_it_runs_draws_it_anew_at_once_both_ways(self):
        program = self.start_program(settings=SETTINGS)
        self.assert_exact(program, 1)
        for scale in (2, 1):
            with self.subTest(to=scale):
                self.set_scale(scale)
                self.wl.park_pointer()
                self.assert_exact(program, scale)

    def test_at_150_percent_it_shows_one_and_a_half_times_its_logical_size(self):
        # sway 1.7 tells clients the scale rounded up (2) and scales their pictures down to 1.5.
        self.set_scale(1.5)
        self.wl.park_pointer()
        program = self.start_program(settings=SETTINGS)
        # Drawn at 2 and scaled down by sway, the picture is not exact: its ink is where and as
        # large as 1.5 times its logical place and size make it, to a pixel.
        picture = idle_picture(1)
        ink = ink_box(seen_on_black(picture), (0, 0, picture.width, picture.height))
        want = tuple(device(PLACE[i % 2] + ink[i], 1.5) for i in range(4))
        seen = {}

        def shown():
            # Around it, twice its size each way (today's mistake) included.
            seen["box"] = ink_box(self.wl.screenshot(), (want[0] - 100, want[1] - 100,
                                                         want[2] + 200, want[3] + 200))
            return seen["box"] and all(abs(a - b) <= 1 for a, b in zip(seen["box"], want))
        wait_until(shown, timeout=15, interval=0.2,
                   what=lambda: f"the picture's ink at {want}, seen at {seen.get('box')}; the "
                                f"program's output:\n{program.log()}")


class KWinScaleTest(ExactAtScale, unittest.TestCase):
    """One KWin for each scale: its output's scale is set at its start."""

    @classmethod
    def setUpClass(cls):
        missing = kwin_missing_tools()
        if missing:
            raise unittest.SkipTest("needs " + ", ".join(missing))

    def test_the_picture_is_exact_at_its_device_size_and_place_at_scales_1_1_5_and_2(self):
        for scale in (1, 1.5, 2):
            with self.subTest(scale=scale):
                session = KWinSession(scale).start()
                try:
                    probe = session.user_run([built_helper("wayland_surface_probe")])
                    # KWin's output is 1280 x 1024 logical pixels at every scale; it tells the
                    # fractional one.
                    self.assertEqual(probe.stdout.split(),
                                     ["desktop", "1280x1024", "scale", f"{scale:g}"],
                                     probe.stderr)
                    program = Program(session, settings=SETTINGS).start()
                    try:
                        self.assert_exact(program, scale)
                    finally:
                        program.stop()
                finally:
                    session.stop()


if __name__ == "__main__":
    unittest.main()


class KWinDialogsTest(unittest.TestCase):
    """The program's windows besides the overlay on KWin."""

    @classmethod
    def setUpClass(cls):
        missing = kwin_missing_tools()
        if missing:
            raise unittest.SkipTest("needs " + ", ".join(missing))
        cls.kwin = KWinSession().start()

    @classmethod
    def tearDownClass(cls):
        cls.kwin.stop()

    def test_the_first_runs_error_box_comes_framed_in_front_of_the_settings_window(self):
        # A first run opens the Settings window; no input device can be read here, so an error
        # box says so.
        program = Program(self.kwin).start()
        self.addCleanup(program.stop)
        title = "Veltrane Pro 1.0"

        def both():
            windows = self.kwin.stacking()
            captions = [w["caption"] for w in windows]
            return windows if {"Settings", title} <= set(captions) else None
        windows = wait_until(both, timeout=20, interval=0.5,
                             what=lambda: f"the Settings window and the error box; the "
                                          f"program's output:\n{program.log()}")
        captions = [w["caption"] for w in windows]
        self.assertGreater(captions.index(title), captions.index("Settings"), captions)
        # Both framed by KWin, with a close button.
        for window in windows:
            if window["caption"] in ("Settings", title):
                with self.subTest(window["caption"]):
                    self.assertFalse(window["noBorder"], window)
                    self.assertTrue(window["closeable"], window)
