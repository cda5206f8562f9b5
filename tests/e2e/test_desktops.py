"""End to end: the overlay as a user meets it on different X desktops. Opacity without a
compositing manager (a screen door cut into the window's shape) and with one that starts and
stops while the program runs (picom); the idle picture's hint on a window that is never active;
following, dragging, resizing and the shape at a scale factor of 2; and a press while another
button's picture is in front."""

import os
import subprocess
import time
import unittest

from e2e_desktop import pointer_to
from xharness import (KEY_COLOUR, TITLE, CAPTION_STRIP, SCREEN, SessionTestCase,
                      accessible_application, read_png, stop_process, wait_until, write_settings)

# Started with these, the program skips its first-run step and stays where it was put.
SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}
# Inside the mouse body of every state picture: never key colour, so presses reach the window.
BODY = (15, 24)
AWAY = (1100, 900)
BLACK = (0, 0, 0)  # the root window's colour under the overlay


class DesktopCase(SessionTestCase):

    def setUp(self):
        super().setUp()
        pointer_to(self.x, *AWAY)

    def picture(self, name):
        return read_png(os.path.join(self.program.img_dir, name))

    def start_overlay(self, scale=1, env=None, **settings):
        settings = {**SETTINGS, **settings}
        self.program = self.start_program(settings=settings, env=env)
        window = self.program.window(TITLE)
        size = (settings["width"] * scale, (settings["height"] + CAPTION_STRIP) * scale)
        self.wait_for_size(window, size)
        # The window has its size from its first frame: the start-up task (100 ms after start),
        # whose fill stores the picture size in use, is waited for apart.
        time.sleep(1.0)
        return window

    def wait_for_size(self, window, size):
        wait_until(lambda: self.x.geometry(window)[2:] == size, timeout=15,
                   what=lambda: f"the overlay at {size}, is {self.x.geometry(window)[2:]}")

    def seen(self, window, name, scale=1):
        """Each opaque, non-key pixel of the picture as (wanted, seen on the screen), for every
        device pixel of each scaled pixel; the key-coloured pixels' places as seen; and what the
        screen shows away from the window (the background)."""
        shot = self.x.screenshot()
        left, top = self.x.geometry(window)[:2]
        picture, body, cut = self.picture(name), [], []
        for y in range(picture.height):
            for x in range(picture.width):
                r, g, b, a = picture.pixel(x, y)
                pixels = [shot.pixel(left + x * scale + i, top + y * scale + j)
                          for j in range(scale) for i in range(scale)]
                if (r, g, b) == KEY_COLOUR or a == 0:
                    cut += pixels
                elif a == 255:
                    body += [((r, g, b), p) for p in pixels]
        return body, cut, shot.pixel(2, 2)

    def shows(self, window, name, scale=1):
        body, cut, _ = self.seen(window, name, scale)
        return all(w == s for w, s in body) and all(s == BLACK for s in cut)

    def wait_for_picture(self, window, name, scale=1):
        wait_until(lambda: self.shows(window, name, scale), timeout=5, interval=0.05,
                   what=f"the overlay to show {name}")

    def shown_share(self, window, name, settled=True):
        """Of the picture's pixels that differ from the background, the share shown as they are;
        fails on a pixel that shows neither the picture nor the background. Where another
        picture may still show for a moment (not `settled`), that gives None instead."""
        body, cut, _ = self.seen(window, name)
        telling = [(w, s) for w, s in body if w != BLACK]
        strange = [(w, s) for w, s in telling if s not in (w, BLACK)]
        if strange and not settled:
            return None
        self.assertEqual(strange[:5], [], "pixels neither shown nor cut out")
        self.assertTrue(all(s == BLACK for s in cut), "key-coloured pixels not cut out")
        return sum(w == s for w, s in telling) / len(telling)


class OpacityWithoutCompositorTest(DesktopCase):
    """openbox alone: nothing blends, so the opacity thins the picture out."""

    def test_low_opacity_keeps_a_share_of_the_pixels(self):
        # (stored idle opacity, least and most share of the picture shown)
        cases = [(255, 1.0, 1.0), (128, 0.4, 0.6), (32, 0.05, 0.2), (0, 0.0, 0.0)]
        for noclick, least, most in cases:
            with self.subTest(noclick=noclick):
                window = self.start_overlay(noclick=noclick)

                def within():
                    return least <= self.shown_share(window, "mouse-empty.png") <= most
                wait_until(within, timeout=5, interval=0.1,
                           what=lambda: f"between {least} and {most} of the picture shown, is "
                                        f"{self.shown_share(window, 'mouse-empty.png'):.2f}")
                self.program.stop()

    def test_hide_until_click_hides_until_a_press(self):
        window = self.start_overlay(hideuntilclick=1, noclick=255, onclick=255)
        gone = lambda: self.shown_share(window, "mouse-empty.png", settled=False) == 0
        wait_until(gone, timeout=5, what="the idle picture to disappear")
        with self.x.holding(("ctrl",)):
            self.wait_for_picture(window, "mouse-empty-ctrl.png")
        # Until the release is seen, the Ctrl picture still shows.
        wait_until(gone, timeout=5, what="the picture to disappear again after the release")


class OpacityWithCompositorTest(DesktopCase):
    """A compositing manager started and stopped under the running program."""

    def start_compositor(self):
        log = open(os.path.join(self.x.tmp, "picom.log"), "ab")
        self.addCleanup(log.close)
        proc = self.x.popen(["picom", "--config", "/dev/null", "--backend", "xrender",
                             "--no-fading-openclose"], stdout=log, stderr=subprocess.STDOUT)
        self.addCleanup(stop_process, proc)
        return proc

    def blended(self, window, alpha):
        """True when every picture pixel shows blended at alpha with the background (picom paints
        a grey one on a root without a background picture)."""
        body, cut, background = self.seen(window, "mouse-empty.png")
        mix = lambda w, b: round((w * alpha + b * (255 - alpha)) / 255)
        return all(s == background for s in cut) and all(
            abs(sc - mix(wc, bc)) <= 3 for w, s in body for wc, sc, bc in zip(w, s, background))

    def test_opacity_blends_while_a_compositor_runs(self):
        window = self.start_overlay(noclick=128)
        thinned = lambda: 0.4 <= self.shown_share(window, "mouse-empty.png") <= 0.6
        wait_until(thinned, timeout=5, what="the screen door before the compositor starts")

        picom = self.start_compositor()
        wait_until(lambda: self.blended(window, 128), timeout=10, interval=0.1,
                   what="the picture blended at opacity 128 under picom")

        stop_process(picom)
        wait_until(thinned, timeout=10, interval=0.1,
                   what="the screen door again after the compositor ended")


class HintTest(DesktopCase):

    session_bus = True
    HINT = "One Click - you can Move the Image. \nDouble Click - Quit"

    def start_with_accessibility(self):
        window = self.start_overlay(env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.wait_for_picture(window, "mouse-empty.png")
        return window

    def expect_hint_when_hovering(self, left, top, where):
        """Rests the pointer on the idle picture at (left, top) and waits for its hint."""
        pointer_to(self.x, left + BODY[0], top + BODY[1])
        pointer_to(self.x, left + BODY[0] + 1, top + BODY[1] + 1)
        app = wait_until(lambda: accessible_application(self.x, self.program.pid), timeout=15,
                         interval=0.2, what="the program on the accessibility bus")
        wait_until(lambda: app.find("tool tip", self.HINT, depth=1), timeout=10, interval=0.2,
                   what=f"the idle picture's two-line hint {where}")

    def test_hovering_the_idle_picture_shows_its_hint(self):
        window = self.start_with_accessibility()
        self.expect_hint_when_hovering(*self.x.geometry(window)[:2], "where it started")

    def test_the_hint_shows_where_a_drag_left_the_picture(self):
        window = self.start_with_accessibility()
        left, top = self.x.geometry(window)[:2]
        pointer_to(self.x, left + BODY[0], top + BODY[1])
        with self.x.holding(("left",)):
            for step in range(1, 11):
                pointer_to(self.x, left + BODY[0] + 20 * step, top + BODY[1] + 15 * step)
                time.sleep(0.02)
        want = (left + 200, top + 150)
        wait_until(lambda: self.x.geometry(window)[:2] == want, timeout=5,
                   what=lambda: f"the overlay dragged to {want}, is at "
                                f"{self.x.geometry(window)[:2]}")
        pointer_to(self.x, 5, 5)
        time.sleep(0.3)
        self.expect_hint_when_hovering(*want, "where the drag left it")


class ScaleTest(DesktopCase):
    """Qt scales the program's windows by 2; the pointer and the screen stay in device pixels."""

    SCALE = {"QT_SCALE_FACTOR": "2"}

    def test_follows_the_pointer_with_the_picture_doubled(self):
        window = self.start_overlay(scale=2, env=self.SCALE, followpointer=1)
        width, height = SETTINGS["width"] * 2, (SETTINGS["height"] + CAPTION_STRIP) * 2
        # In the bottom right corner it goes left of and above the pointer by its doubled size.
        corner = (SCREEN[0] - 10, SCREEN[1] - 20)
        for (x, y), want in (((400, 300), (405, 300)), ((401, 333), (406, 333)),
                             (corner, (corner[0] - 5 - width, corner[1] - height))):
            with self.subTest(pointer=(x, y)):
                pointer_to(self.x, x, y)
                wait_until(lambda: self.x.geometry(window)[:2] == want, timeout=5,
                           what=lambda: f"the overlay at {want}, is at "
                                        f"{self.x.geometry(window)[:2]}")
                self.wait_for_picture(window, "mouse-empty.png", scale=2)

    def test_stored_size_is_scaled(self):
        window = self.start_overlay(scale=2, env=self.SCALE)
        write_settings(self.program.config_home, self.program.exe_base,
                       {"width": 40, "height": 60}, keep_others=True)
        self.wait_for_size(window, (80, (60 + CAPTION_STRIP) * 2))
        self.assertEqual(self.x.screenshot().find_colour(KEY_COLOUR), [])

    def test_drag_moves_by_what_the_pointer_moved(self):
        window = self.start_overlay(scale=2, env=self.SCALE)
        self.wait_for_picture(window, "mouse-empty.png", scale=2)
        left, top = self.x.geometry(window)[:2]
        px, py = left + 2 * BODY[0] + 1, top + 2 * BODY[1] + 1
        pointer_to(self.x, px, py)
        with self.x.holding(("left",)):
            for step in range(1, 12):
                pointer_to(self.x, px + step, py + 7 * step // 11)
                time.sleep(0.02)
            want = (left + 11, top + 7)
            wait_until(lambda: self.x.geometry(window)[:2] == want, timeout=5,
                       what=lambda: f"the overlay at {want}, is at {self.x.geometry(window)[:2]}")
        time.sleep(0.2)
        self.assertEqual(self.x.geometry(window)[:2], want)
        self.wait_for_picture(window, "mouse-empty.png", scale=2)


class PressWhileHeldTest(DesktopCase):

    def test_left_press_with_the_right_picture_in_front_neither_drags_nor_quits(self):
        window = self.start_overlay()
        self.wait_for_picture(window, "mouse-empty.png")
        left, top = self.x.geometry(window)[:2]
        px, py = left + BODY[0], top + BODY[1]
        pointer_to(self.x, px, py)
        with self.x.holding(("right",)):
            self.wait_for_picture(window, "mouse-right.png")
            with self.x.holding(("left",)):
                for step in range(1, 11):
                    pointer_to(self.x, px + step, py + step // 2)
                    time.sleep(0.02)
                time.sleep(0.3)
            self.assertEqual(self.x.geometry(window)[:2], (left, top), "the left press dragged")
            pointer_to(self.x, px, py)
            self.x.run(["xdotool", "click", "--repeat", "2", "--delay", "150", "1"])
            self.assertIsNone(self.program.wait_exit(1), "a double-click with the right "
                                                         "button's picture in front quit")


if __name__ == "__main__":
    unittest.main()
