"""End to end: with following on, the overlay's top-left corner sits 5 pixels right of the pointer
and level with it, at the stored picture size plus the caption strip, except where it would reach
past the edge of the pointer's monitor: then it goes left of or above the pointer, and where it
fits on neither side the monitor's edge cuts it, never the pointer; with following off, or
switched off while the program runs, the overlay stays where it is, until a screen that shrinks
under it would leave it partly off screen."""

import os
import shutil
import time
import unittest

from e2e_extra import remove_settings
from overlay_recorder import MapRecorder
from xharness import (CAPTION_STRIP, TITLE, SessionTestCase, UnprivilegedProgram, program_path,
                      read_png, settings_path, visible_mismatches, wait_until, write_settings)
from xlib import open_display, x11, xtst

SETTINGS = {"firstime": 1, "followpointer": 1, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 40, "height": 60}

# The follow tick runs once a frame; a loaded 2-core machine gets a generous margin on top.
FOLLOW_WAIT = 1.5
# A stored "followpointer" is read by the 200 ms size refresh; this is several of them, with margin.
REFRESH_SETTLE = 1.0
# Long enough for many follow ticks: a window that follows would have moved by then.
STILL_WAIT = 0.5


class FollowCase(SessionTestCase):

    def start_overlay(self, **settings):
        self.program = self.start_program(settings={**SETTINGS, **settings})
        return self.program.overlay(SETTINGS["width"], SETTINGS["height"])

    def store(self, **values):
        write_settings(self.program.config_home, self.program.exe_base, values, keep_others=True)

    def expect_beside_pointer(self, window, x, y, move=True):
        if move:
            self.x.move_pointer(x, y)
        want = (x + 5, y, SETTINGS["width"], SETTINGS["height"] + CAPTION_STRIP)
        seen = {}

        def beside():
            seen["at"] = self.x.geometry(window)
            return seen["at"] == want
        wait_until(beside, timeout=FOLLOW_WAIT, interval=0.015,
                   what=lambda: f"the overlay at {want} with the pointer at {x},{y}; "
                                f"it is at {seen['at']}")

    def expect_at(self, window, x, y, place):
        """With the pointer moved to x, y, the overlay's top-left corner at `place`."""
        self.x.move_pointer(x, y)
        want = place + (SETTINGS["width"], SETTINGS["height"] + CAPTION_STRIP)
        wait_until(lambda: self.x.geometry(window) == want, timeout=FOLLOW_WAIT,
                   what=lambda: f"the overlay at {want} with the pointer at {x},{y}; "
                                f"it is at {self.x.geometry(window)}")

    def expect_still(self, window, points):
        before = self.x.geometry(window)
        for x, y in points:
            self.x.move_pointer(x, y)
            time.sleep(STILL_WAIT)
            self.assertEqual(self.x.geometry(window), before,
                             f"the overlay moved with the pointer at {x},{y}")


class FollowTest(FollowCase):

    def test_overlay_sits_right_of_pointer_at_stored_size(self):
        window = self.start_overlay()
        for x, y in [(200, 150), (640, 512), (5, 900), (0, 0), (1200, 940), (30, 30)]:
            with self.subTest(pointer=(x, y)):
                self.expect_beside_pointer(window, x, y)

    def test_after_a_stroke_at_a_gaming_mouses_rate_the_overlay_rests_beside_the_pointer(self):
        # A thousand reports a second, as relative motion (a mouse) and as absolute (a tablet):
        # the overlay moves at most once a frame meanwhile, and from the newest place.
        window = self.start_overlay()
        self.expect_beside_pointer(window, 400, 300)
        dpy = open_display(self.x.display)
        try:
            for motion in ("relative", "absolute"):
                with self.subTest(motion=motion):
                    x, y = 400, 300
                    for i in range(300):
                        dx, dy = (2, 1) if i < 200 else (-1, 2)
                        x, y = x + dx, y + dy
                        if motion == "relative":
                            xtst.XTestFakeRelativeMotionEvent(dpy, dx, dy, 0)
                        else:
                            xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
                        x11.XFlush(dpy)
                        time.sleep(0.001)
                    x11.XSync(dpy, 0)
                    # Relative motion may be accelerated: where the pointer came to rest.
                    where = dict(line.split("=") for line in self.x.run(
                        ["xdotool", "getmouselocation", "--shell"]).stdout.split())
                    x, y = int(where["X"]), int(where["Y"])
                    self.expect_beside_pointer(window, x, y, move=False)
                    self.x.move_pointer(400, 300)
        finally:
            x11.XCloseDisplay(dpy)

    def test_overlay_stays_on_screen_at_its_right_and_bottom_edges(self):
        # 40 x 78 with the caption strip, on 1280 x 1024: past the right edge it goes left of the
        # pointer with the same gap, past the bottom above the pointer.
        window = self.start_overlay()
        for (x, y), want in [((1235, 946), (1240, 946)),   # just fits
                             ((1236, 600), (1191, 600)),   # right edge
                             ((1279, 300), (1234, 300)),
                             ((700, 947), (705, 869)),     # bottom edge
                             ((700, 1023), (705, 945)),
                             ((1279, 1023), (1234, 945)),  # bottom-right corner
                             ((1270, 1015), (1225, 937))]:
            with self.subTest(pointer=(x, y)):
                self.expect_at(window, x, y, want)

    def test_a_picture_too_wide_for_either_side_is_cut_by_the_edge_never_under_the_pointer(self):
        # 700 wide on 1280: beside x = 640 it fits on neither side; it goes where there is more
        # room (right on a tie) and the screen's edge cuts it. Taller than the screen, its top
        # row stays on it.
        self.program = self.start_program(settings={**SETTINGS, "width": 700, "height": 60})
        window = self.program.overlay(700, 60)
        for (width, height), (x, y), want in [((700, 60), (640, 300), (645, 300)),
                                              ((700, 60), (700, 300), (-5, 300)),
                                              ((700, 60), (575, 300), (580, 300)),
                                              ((700, 700), (640, 512), (645, 0)),
                                              ((700, 700), (600, 400), (605, 0))]:
            with self.subTest(size=(width, height), pointer=(x, y)):
                self.store(width=width, height=height)
                self.program.overlay(width, height)
                self.x.move_pointer(x, y)
                wait_until(lambda: self.x.geometry(window)[:2] == want, timeout=FOLLOW_WAIT,
                           what=lambda: f"the overlay at {want} with the pointer at {x},{y}; "
                                        f"it is at {self.x.geometry(window)[:2]}")
                left, top, w, h = self.x.geometry(window)
                self.assertFalse(left <= x < left + w and top <= y < top + h,
                                 "the overlay is under the pointer")

    def test_following_off_at_start_leaves_overlay_in_place(self):
        window = self.start_overlay(followpointer=0)
        time.sleep(STILL_WAIT)  # past the start-up fill and the first size refreshes
        self.expect_still(window, [(200, 150), (900, 700), (1270, 1015)])

    def test_following_switched_off_while_running_stops_where_it_is(self):
        window = self.start_overlay()
        # 2 and a missing value count as off too; only at start-up would they be stored back as 1.
        for value in (0, 2, None):
            with self.subTest(followpointer=value):
                self.expect_beside_pointer(window, 300, 250)
                if value is None:
                    remove_settings(self.program.config_home, self.program.exe_base,
                                    ["followpointer"])
                else:
                    self.store(followpointer=value)
                try:
                    time.sleep(REFRESH_SETTLE)
                    self.expect_still(window, [(900, 700), (100, 800)])
                    self.assertEqual(self.x.geometry(window)[:2], (305, 250))
                finally:
                    self.store(followpointer=1)
                # Back on, it catches up with the pointer again.
                self.expect_beside_pointer(window, 500, 400)

    def test_a_new_size_after_following_keeps_the_place_it_followed_to(self):
        # The window is placed past the toolkit while it follows; a resize must not take it back
        # to where the toolkit last put it.
        window = self.start_overlay()
        for x, y in [(200, 150), (640, 512), (300, 250)]:
            self.expect_beside_pointer(window, x, y)
        self.store(followpointer=0)
        time.sleep(REFRESH_SETTLE)
        self.store(width=50, height=70)
        want = (305, 250, 50, 70 + CAPTION_STRIP)
        wait_until(lambda: self.x.geometry(window) == want, timeout=FOLLOW_WAIT + REFRESH_SETTLE,
                   what=lambda: f"the overlay at {want}, is at {self.x.geometry(window)}")
        time.sleep(STILL_WAIT)
        self.assertEqual(self.x.geometry(window), want)

    def test_a_settings_file_that_cannot_be_read_for_a_while_keeps_size_and_place(self):
        window = self.start_overlay(followpointer=0)
        time.sleep(REFRESH_SETTLE)
        before = self.x.geometry(window)
        path = settings_path(self.program.config_home, self.program.exe_base)
        with open(path) as f:
            content = f.read()
        # Moved away, a folder in its place, rewritten in place with a stray size: as an editor
        # or a file manager might leave it for a moment.
        moments = [("moved away", lambda: os.remove(path)),
                   ("a folder", lambda: (os.remove(path), os.mkdir(path))),
                   ("a stray size", lambda: self.store(width=99999, height=5))]
        for what, make in moments:
            with self.subTest(what):
                make()
                try:
                    time.sleep(REFRESH_SETTLE)
                    self.assertEqual(self.x.geometry(window), before)
                finally:
                    if os.path.isdir(path):
                        os.rmdir(path)
                    with open(path, "w") as f:
                        f.write(content)
                time.sleep(REFRESH_SETTLE)
                self.assertEqual(self.x.geometry(window), before)

    def test_a_settings_file_that_cannot_be_read_keeps_following(self):
        # The superuser reads what mode 000 forbids: the program runs without that right.
        self.program = UnprivilegedProgram(self.x, settings=SETTINGS)
        self.addCleanup(self.program.stop)
        self.program.start()
        window = self.program.overlay(SETTINGS["width"], SETTINGS["height"])
        self.expect_beside_pointer(window, 300, 250)
        path = settings_path(self.program.config_home, self.program.exe_base)
        folder = os.path.dirname(path)
        with open(path) as f:
            content = f.read()

        def replace(make):
            os.remove(path)
            make()

        def big():
            with open(path, "w") as f:
                f.write("followpointer=0\n" + "#" * (10 << 20))

        def garbage():
            with open(path, "wb") as f:
                f.write(bytes(range(256)) * 64)

        def unreadable():
            os.chmod(path, 0)

        # The folder goes last: nothing is put back in its place but a fresh file.
        faults = [("a folder", lambda: replace(lambda: os.mkdir(path))),
                  ("a FIFO", lambda: replace(lambda: os.mkfifo(path))),
                  ("a 10 MB file", lambda: replace(big)),
                  ("garbage", lambda: replace(garbage)),
                  ("a dangling link", lambda: replace(lambda: os.symlink(path + ".gone", path))),
                  ("mode 000", unreadable),
                  ("the folder deleted", lambda: shutil.rmtree(folder))]
        for what, make in faults:
            with self.subTest(what):
                make()
                try:
                    time.sleep(REFRESH_SETTLE)
                    for x, y in [(600, 400), (200, 700)]:
                        self.expect_beside_pointer(window, x, y)
                finally:
                    if os.path.isdir(path):
                        os.rmdir(path)
                    elif os.path.lexists(path):
                        os.remove(path)
                    os.makedirs(folder, exist_ok=True)
                    with open(path, "w") as f:
                        f.write(content)


class FirstFrameTest(FollowCase):
    """What the overlay's window shows the moment it first maps, and whether it changes after."""

    def first_frame(self, settings, pointer):
        self.x.move_pointer(*pointer)
        recorder = MapRecorder(self.x)
        self.addCleanup(recorder.close)
        self.program = self.start_program(settings={**SETTINGS, **settings})
        # Past the start-up task and the first size refreshes, whose changes are the ones seen
        # after the first frame.
        windows = recorder.record(3.0)
        window = self.program.window(TITLE)
        self.assertIn(window, windows, "the overlay's window was not seen made")
        return windows[window]

    def test_the_first_frame_is_the_picture_at_its_size_where_it_stays(self):
        idle = read_png(os.path.join(self.program_img(), "mouse-empty.png"))
        size = {"width": idle.width, "height": idle.height}
        for follow, pointer, place in ((1, (400, 300), (405, 300)), (0, (900, 700), (359, 208))):
            with self.subTest(followpointer=follow):
                seen = self.first_frame({**size, "followpointer": follow}, pointer)
                want = place + (idle.width, idle.height + CAPTION_STRIP)
                self.assertEqual(seen.first_map, want, f"the first frame; then {seen.changes}")
                self.assertEqual([g for g, mapped in seen.changes if mapped and g != want], [],
                                 "the overlay moved or changed size after its first frame")
                self.assertIsNotNone(seen.first_shot)
                self.assertEqual(visible_mismatches(seen.first_shot, 0, 0, idle), [],
                                 "the first frame shows something else than the idle picture")
                self.program.stop()
        # Its opacity too: the stored one, or all but invisible until a click.
        for hide, alpha in ((0, 200), (1, 1)):
            with self.subTest(hideuntilclick=hide):
                seen = self.first_frame({"noclick": 200, "hideuntilclick": hide}, (400, 300))
                self.assertEqual(seen.first_alpha, alpha)
                self.program.stop()

    def program_img(self):
        return os.path.join(os.path.dirname(program_path()), "img")


# Xvfb's one output is "screen". A monitor set on it takes its place, as one whose mode changed.
# WORKAROUND(Xvfb): Xvfb cannot change its size, and setting a monitor sends no notice, so the
# output goes off and on again, which sends RandR's notices as a real mode change does.
MODE_CHANGE = [["xrandr", "--output", "screen", "--off", "--fb", "1280x1024"],
               ["xrandr", "--output", "screen", "--mode", "1280x1024"]]


# WORKAROUND(Xvfb): Xvfb takes a screen size smaller than its output's mode only with the output
# off: the screen shrinks, with RandR's notices, and comes back at its own size with the output on
# again.
SHRINK = ["xrandr", "--output", "screen", "--off", "--fb", "800x600"]
RESTORE = ["xrandr", "--fb", "1280x1024", "--output", "screen", "--mode", "1280x1024"]
# Inside the mouse body of the 40 x 60 idle picture: never key colour, so presses reach it.
BODY = (19, 30)


class PlacedTest(FollowCase):
    """Following off, the overlay stays where it was dragged, also partly off screen, until the
    screen shrinks under it: then it comes back wholly onto the screen."""

    def drag(self, window, to):
        """Drags the overlay by its picture until its top-left corner is at `to`."""
        left, top = self.x.geometry(window)[:2]
        start = (left + BODY[0], top + BODY[1])
        end = (to[0] + BODY[0], to[1] + BODY[1])
        self.x.move_pointer(*start)
        with self.x.holding(("left",)):
            for step in range(1, 21):
                self.x.move_pointer(start[0] + (end[0] - start[0]) * step // 20,
                                    start[1] + (end[1] - start[1]) * step // 20)
                time.sleep(0.02)
        wait_until(lambda: self.x.geometry(window)[:2] == to, timeout=5,
                   what=lambda: f"the overlay dragged to {to}, "
                                f"it is at {self.x.geometry(window)[:2]}")

    def shrink_screen(self):
        self.addCleanup(self.x.run, RESTORE)
        self.x.run(SHRINK)

    def test_an_overlay_near_the_corner_comes_back_when_the_screen_shrinks(self):
        window = self.start_overlay(followpointer=0)
        time.sleep(REFRESH_SETTLE)
        # Partly off the screen, it stays where it was put while the screen stays as it is.
        self.drag(window, (1255, 990))
        time.sleep(STILL_WAIT)
        self.assertEqual(self.x.geometry(window)[:2], (1255, 990))

        self.shrink_screen()
        want = (800 - 40, 600 - 60 - CAPTION_STRIP)
        wait_until(lambda: self.x.geometry(window)[:2] == want, timeout=FOLLOW_WAIT,
                   what=lambda: f"the overlay wholly on the 800 x 600 screen at {want}, "
                                f"it is at {self.x.geometry(window)[:2]}")
        # Wholly on the screen when it grows again, it stays.
        self.x.run(RESTORE)
        time.sleep(STILL_WAIT)
        self.assertEqual(self.x.geometry(window)[:2], want)


class MonitorsTest(FollowCase):

    def set_monitor(self, name, geometry, output):
        self.x.run(["xrandr", "--setmonitor", name, geometry, output])
        self.addCleanup(self.change_mode)
        self.addCleanup(self.x.run, ["xrandr", "--delmonitor", name])

    def change_mode(self):
        for command in MODE_CHANGE:
            self.x.run(command)

    def test_each_monitors_edges_keep_the_overlay_on_that_monitor(self):
        self.set_monitor("left", "640/160x1024/260+0+0", "screen")
        self.set_monitor("right", "640/160x1024/260+640+0", "none")
        window = self.start_overlay()
        for (x, y), want in [((630, 300), (585, 300)),    # the left one's right edge
                             ((650, 300), (655, 300)),    # on the right one
                             ((1279, 300), (1234, 300))]:
            with self.subTest(pointer=(x, y)):
                self.expect_at(window, x, y, want)

    def test_a_monitor_that_shrinks_while_it_rests_brings_the_overlay_back(self):
        window = self.start_overlay()
        self.expect_at(window, 790, 590, (795, 590))
        time.sleep(REFRESH_SETTLE)  # the ticks rest
        self.set_monitor("shrunk", "800/200x600/150+0+0", "screen")
        self.change_mode()
        wait_until(lambda: self.x.geometry(window)[:2] == (745, 512), timeout=FOLLOW_WAIT,
                   what=lambda: f"the overlay left of and above the pointer on 800 x 600, "
                                f"it is at {self.x.geometry(window)[:2]}")


if __name__ == "__main__":
    unittest.main()
