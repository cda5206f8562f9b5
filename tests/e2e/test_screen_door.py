"""End to end: the overlay's window shape as the X server holds it. Without a compositing manager
a large picture at half opacity still shows about half of itself, evenly, in a shape the server
can clip cheaply; and an overlay whose opacity shows nothing lets every click through to the
window below until a press shows it again."""

import collections
import os
import subprocess
import time
import unittest

from xharness import (CAPTION_STRIP, TITLE, SessionTestCase, stop_process, wait_until,
                      write_settings)
from xlib import (SHAPE_BOUNDING, SHAPE_INPUT, ClickRecorder, open_display, shape_rectangles,
                  x11)

SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}
BLACK = (0, 0, 0)  # the root window's colour under the overlay


class ShapeCase(SessionTestCase):

    def start_overlay(self, **settings):
        settings = {**SETTINGS, **settings}
        program = self.start_program(settings=settings)
        window = program.window(TITLE)
        size = (settings["width"], settings["height"] + CAPTION_STRIP)
        wait_until(lambda: self.x.geometry(window)[2:] == size, timeout=30,
                   what=lambda: f"the overlay at {size}, is {self.x.geometry(window)[2:]}")
        return program, window

    def shape(self, window, kind=SHAPE_BOUNDING):
        dpy = open_display(self.x.display)
        try:
            return shape_rectangles(dpy, window, kind)
        finally:
            x11.XCloseDisplay(dpy)


class ScreenDoorTest(ShapeCase):
    """openbox alone: nothing blends, so half opacity is a screen door cut into the shape."""

    def window_pixels(self, window):
        shot = self.x.screenshot()
        left, top, width, height = self.x.geometry(window)
        return [[shot.pixel(left + x, top + y) for x in range(width)] for y in range(height)]

    def test_a_large_picture_at_half_opacity_shows_half_of_each_part_in_few_rectangles(self):
        for width, height in ((200, 300), (700, 700)):
            with self.subTest(size=(width, height)):
                program, window = self.start_overlay(width=width, height=height)
                time.sleep(0.5)
                full, opaque = self.window_pixels(window), self.shape(window)
                program.stop()

                program, window = self.start_overlay(width=width, height=height, noclick=128)
                wait_until(lambda: len(self.shape(window)) != len(opaque), timeout=10,
                           what="the screen door cut into the shape")
                time.sleep(0.5)
                door, thinned = self.window_pixels(window), self.shape(window)
                program.stop()

                # The server clips every move and repaint of the window against the shape: it
                # may grow with the picture's rows, not with its area.
                spans = max(collections.Counter(y for _, y, _, _ in opaque).values())
                self.assertLessEqual(len(thinned), (height + CAPTION_STRIP) * spans)

                # Each pixel shows the picture or is cut out; about half of the picture shows,
                # in its top and bottom halves alike.
                shown, telling = [0, 0], [0, 0]
                for y, (want_row, seen_row) in enumerate(zip(full, door)):
                    half = 2 * y // len(full)
                    for want, seen in zip(want_row, seen_row):
                        self.assertIn(seen, (want, BLACK), f"row {y}")
                        if want != BLACK:
                            telling[half] += 1
                            shown[half] += seen == want
                for half in (0, 1):
                    self.assertTrue(0.4 <= shown[half] / telling[half] <= 0.6,
                                    f"{shown[half]} of {telling[half]} shown in half {half}")


class DoorClicksTest(ShapeCase):
    """openbox alone at half opacity: the door's holes are in the picture, which takes its clicks
    on every pixel all the same; only the key colour lets them through."""

    def test_presses_in_the_doors_holes_drag_and_double_click_and_the_key_colour_passes(self):
        program, window = self.start_overlay(noclick=128, onclick=128)
        left, top = self.x.geometry(window)[:2]
        inside = (15, 25)  # in the mouse body, on a row the door cuts out at half opacity

        def cut(x, y):
            return not any(rx <= x < rx + w and ry <= y < ry + h
                           for rx, ry, w, h in self.shape(window))
        wait_until(lambda: cut(*inside), timeout=10, what="the door's hole in the mouse body")
        time.sleep(0.3)

        # A window to take the presses that pass the overlay by, shown after it.
        below = ClickRecorder(self.x.display)
        self.addCleanup(below.close)
        wait_until(lambda: self.x.screenshot().pixel(left + 15, top + 24) != (0, 0, 0),
                   timeout=5, what="the overlay in front of the new window")

        # Pressed in a hole and moved: the overlay is dragged, nothing reaches the window below.
        hole = (left + inside[0], top + inside[1])
        self.x.move_pointer(*hole)
        with self.x.holding(("left",)):
            for step in range(1, 6):
                self.x.move_pointer(hole[0] + 4 * step, hole[1] + 2 * step)
                time.sleep(0.02)
        want = (left + 20, top + 10)
        wait_until(lambda: self.x.geometry(window)[:2] == want, timeout=5,
                   what=lambda: f"the overlay at {want}, is at {self.x.geometry(window)[:2]}")
        self.assertEqual(below.take(), [])

        # The key colour (the picture's corner) still lets a press through.
        left, top = want
        self.x.move_pointer(left, top)
        self.x.run(["xdotool", "click", "1"])
        wait_until(lambda: below.take() == [(left, top)], timeout=5,
                   what=lambda: f"the press below the key colour, got {below.take()}")

        # A double-click in a hole ends the program.
        self.x.move_pointer(left + inside[0], top + inside[1])
        self.x.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"])
        wait_until(lambda: not program.alive(), timeout=10,
                   what="the program ended by a double-click in a hole")
        self.assertEqual(below.take(), [(left, top)])


class InvisibleOverlayTest(ShapeCase):
    """Under a compositing manager an overlay at opacity 0 or 1 is there but cannot be seen."""

    def setUp(self):
        super().setUp()
        log = open(os.path.join(self.x.tmp, "picom.log"), "ab")
        self.addCleanup(log.close)
        picom = self.x.popen(["picom", "--config", "/dev/null", "--backend", "xrender",
                              "--no-fading-openclose"], stdout=log, stderr=subprocess.STDOUT)
        self.addCleanup(stop_process, picom)
        self.below = ClickRecorder(self.x.display)
        self.addCleanup(self.below.close)

    def invisible_overlay(self, alpha, **settings):
        program, window = self.start_overlay(**settings)
        wait_until(lambda: self.x.opacity(window) == alpha, timeout=10,
                   what=lambda: f"the overlay at opacity {alpha}, is {self.x.opacity(window)}")
        # Without a compositor the overlay's shape would be empty, and take no clicks anyway.
        wait_until(lambda: self.shape(window) != [], timeout=10,
                   what="the overlay shaped for a compositor")
        # The overlay hides from its first frame: the start-up task (100 ms after start), whose
        # fill stores following on for hiding until a click, is waited for apart.
        time.sleep(1.0)
        left, top = self.x.geometry(window)[:2]
        return program, window, (left + 15, top + 24)  # inside the mouse body, never key colour

    def test_clicks_on_an_overlay_at_opacity_0_reach_the_window_below(self):
        program, window, body = self.invisible_overlay(0, noclick=0, onclick=0)
        place = self.x.geometry(window)[:2]
        self.x.move_pointer(*body)
        self.x.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"])
        time.sleep(0.5)
        self.assertTrue(program.alive(), "a double-click on the invisible overlay ended it")
        self.assertEqual(self.below.take(), [body, body])
        self.assertEqual(self.x.geometry(window)[:2], place)
        self.assertEqual(self.shape(window, SHAPE_INPUT), [])

    def test_hidden_until_a_click_the_overlay_takes_clicks_only_while_shown(self):
        program, window, body = self.invisible_overlay(1, hideuntilclick=1)
        # Hiding until a click switches following on; switched off again, the overlay stays put.
        write_settings(program.config_home, program.exe_base, {"followpointer": 0},
                       keep_others=True)
        time.sleep(1)
        place = self.x.geometry(window)[:2]
        body = (place[0] + 15, place[1] + 24)
        self.x.move_pointer(*body)
        with self.x.holding(("left",)):
            self.x.move_pointer(body[0] + 30, body[1] + 20)
        wait_until(lambda: self.below.take() == [body], timeout=5,
                   what=lambda: f"the press below the overlay, got {self.below.take()}")
        self.assertEqual(self.x.geometry(window)[:2], place, "the press dragged the overlay")

        # Shown by a press of Ctrl, it takes clicks again where its picture is.
        self.x.move_pointer(*body)
        with self.x.holding(("ctrl",)):
            wait_until(lambda: self.x.opacity(window) == 255, timeout=5,
                       what="the overlay shown while Ctrl is held")
            wait_until(lambda: self.shape(window, SHAPE_INPUT) != [], timeout=5,
                       what="the overlay taking clicks again")
            self.x.run(["xdotool", "click", "1"])
            time.sleep(0.3)
            self.assertEqual(self.below.take(), [body], "a click on the shown picture went through")
        wait_until(lambda: self.shape(window, SHAPE_INPUT) == [], timeout=10,
                   what="clicks going through again once the overlay hides")
        self.assertTrue(program.alive())


if __name__ == "__main__":
    unittest.main()
