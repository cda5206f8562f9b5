"""End to end: the tray icon docks in a real notification area (trayer) and its menu's items act
in order; the overlay is dragged by its idle picture with the left button and a double-click on
it ends the program."""

import os
import signal
import subprocess
import time
import unittest

from e2e_desktop import (HOMEPAGE_ADDRESS, choose, docked_icon, opened, pointer_to,
                         program_windows, WithTrayHost)
from xharness import (TITLE, SessionTestCase, accessible_application, read_png,
                      visible_mismatches, wait_until)

# Started with these, the program skips its first-run step and stays where it was put.
SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}
A11Y = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
# Inside the mouse body of every state picture: never key colour, so presses reach the window.
BODY = (15, 24)


def kill_group(proc):
    """Ends a helper started in its own session with all its children: import may outlive a
    polite SIGTERM to the loop around it."""
    os.killpg(proc.pid, signal.SIGKILL)
    proc.wait(5)


class TrayTest(WithTrayHost, SessionTestCase):

    session_bus = True

    def start_with_icon(self, **kw):
        program = self.start_program(settings=SETTINGS, **kw)
        program.window(TITLE)
        icon = wait_until(lambda: docked_icon(self.x, self.panel, program.exe_base), timeout=15,
                          what="the tray icon to dock in the tray host")
        return program, icon

    def test_icon_docks_and_shows_its_tooltip(self):
        program, (x, y, w, h) = self.start_with_icon(env=A11Y)
        self.assertTrue(w > 0 and h > 0)
        pointer_to(self.x, x + 1, y + 1)
        pointer_to(self.x, x + w // 2, y + h // 2)
        app = wait_until(lambda: accessible_application(self.x, program.pid), timeout=15,
                         interval=0.2, what="the program on the accessibility bus")
        wait_until(lambda: app.find("tool tip", "Veltrane 1.0", depth=1), timeout=10,
                   interval=0.2, what="the tooltip 'Veltrane 1.0' over the tray icon")

    def test_menu_items_act_in_order(self):
        program, icon = self.start_with_icon()
        choose(self.x, program, icon, "Settings")
        program.window("Settings")

        for _ in range(2):
            choose(self.x, program, icon, "About")
            program.window("About")
        time.sleep(0.5)  # room for a second About window to come up
        self.assertEqual(len(self.x.find_windows(name="^About$", pid=program.pid)), 1)

        addresses_before = len(opened(self.x))
        choose(self.x, program, icon, "Homepage")
        wait_until(lambda: len(opened(self.x)) > addresses_before, timeout=10,
                   what="the homepage to be opened")
        time.sleep(0.3)
        self.assertEqual(opened(self.x)[addresses_before:], [HOMEPAGE_ADDRESS])
        self.assertTrue(program.alive())

    def test_quit_ends_the_program(self):
        for windows in ((), ("Settings", "About")):
            with self.subTest(open=windows):
                program, icon = self.start_with_icon()
                for name in windows:
                    choose(self.x, program, icon, name)
                    program.window(name)
                choose(self.x, program, icon, "Quit")
                status = program.wait_exit(5)
                left = [] if status is not None else [
                    (w, self.x.geometry(w)) for w in program_windows(self.x, program.pid)]
                self.assertEqual(status, 0, f"still running; its visible windows: {left}")
                program.stop()


class DragTest(SessionTestCase):

    def setUp(self):
        super().setUp()
        pointer_to(self.x, 1100, 900)
        self.program = self.start_program(settings=SETTINGS)
        self.window = self.program.overlay(SETTINGS["width"], SETTINGS["height"])

    def wait_for_picture(self, name):
        picture = read_png(os.path.join(self.program.img_dir, name))
        wait_until(lambda: not visible_mismatches(self.x.screenshot(),
                                                  *self.x.geometry(self.window)[:2], picture),
                   timeout=5, interval=0.05, what=f"the overlay to show {name}")

    def test_drag_with_the_left_button_moves_the_overlay(self):
        # (held before the press, pressed, held after the press, whether the overlay moves)
        cases = [
            ((), "left", (), True),
            ((), "right", (), False),
            ((), "left", ("ctrl",), True),
            # Ctrl held first puts another picture in front: the press reaches no drag.
            (("ctrl",), "left", (), False),
        ]
        for before, button, after, moves in cases:
            with self.subTest(before=before, button=button, after=after):
                self.wait_for_picture("mouse-empty.png")
                left, top = self.x.geometry(self.window)[:2]
                px, py = left + BODY[0], top + BODY[1]
                pointer_to(self.x, px, py)
                try:
                    self.x.press(before)
                    if before:
                        self.wait_for_picture("mouse-empty-ctrl.png")
                    self.x.press((button,) + after)
                    for step in range(1, 11):
                        pointer_to(self.x, px + step, py + 3 * step // 10)
                        time.sleep(0.02)
                    want = (left + 10, top + 3) if moves else (left, top)
                    if moves:
                        wait_until(lambda: self.x.geometry(self.window)[:2] == want, timeout=5,
                                   what=lambda: f"the overlay at {want}, is at "
                                                f"{self.x.geometry(self.window)[:2]}")
                    else:
                        time.sleep(0.5)
                        self.assertEqual(self.x.geometry(self.window)[:2], want)
                finally:
                    self.x.release(before + (button,) + after)
                # Released, the window stays where the drag left it.
                time.sleep(0.2)
                self.assertEqual(self.x.geometry(self.window)[:2], want)

    def test_a_right_click_during_a_drag_does_not_stop_it(self):
        self.wait_for_picture("mouse-empty.png")
        left, top = self.x.geometry(self.window)[:2]
        px, py = left + BODY[0], top + BODY[1]
        pointer_to(self.x, px, py)
        with self.x.holding(("left",)):
            for step in range(1, 6):
                pointer_to(self.x, px + step, py)
                time.sleep(0.02)
            wait_until(lambda: self.x.geometry(self.window)[:2] == (left + 5, top), timeout=5,
                       what=lambda: f"the overlay 5 px on, is at {self.x.geometry(self.window)[:2]}")
            # The left-button picture is in front now, and the right press brings up another.
            self.wait_for_picture("mouse-left.png")
            with self.x.holding(("right",)):
                self.wait_for_picture("mouse-empty-left-right.png")
            for step in range(6, 16):
                pointer_to(self.x, px + step, py + (step - 5) // 2)
                time.sleep(0.02)
            want = (left + 15, top + 5)
            wait_until(lambda: self.x.geometry(self.window)[:2] == want, timeout=5,
                       what=lambda: f"the overlay at {want}, is at "
                                    f"{self.x.geometry(self.window)[:2]}")
        time.sleep(0.2)
        self.assertEqual(self.x.geometry(self.window)[:2], want)

    def test_every_drag_takes_while_the_screen_is_recorded(self):
        # A recorder grabbing the screen keeps the X server busy, as in the program's real use.
        recorder = self.x.popen(["sh", "-c", "while :; do import -window root ppm:- >/dev/null; done"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(kill_group, recorder)
        missed = {}
        for attempt in range(30):
            time.sleep(0.2)  # the idle picture is back in front
            left, top = self.x.geometry(self.window)[:2]
            dx = 6 if attempt % 2 == 0 else -6  # to and fro, to stay on the screen
            pointer_to(self.x, left + BODY[0], top + BODY[1])
            with self.x.holding(("left",)):
                for step in (1, 2, 3):
                    pointer_to(self.x, left + BODY[0] + dx * step // 3, top + BODY[1])
                try:
                    wait_until(lambda: self.x.geometry(self.window)[:2] == (left + dx, top),
                               timeout=3)
                except AssertionError:
                    x, y = self.x.geometry(self.window)[:2]
                    missed[attempt] = (x - left, y - top)
        self.assertEqual(missed, {}, "drags of 6 px across: how far each of these moved the overlay")

    def test_double_click_on_the_picture_quits(self):
        self.wait_for_picture("mouse-empty.png")
        left, top = self.x.geometry(self.window)[:2]
        # Ctrl held puts another picture in front first: that double-click reaches no handler.
        with self.x.holding(("ctrl",)):
            self.wait_for_picture("mouse-empty-ctrl.png")
            pointer_to(self.x, left + BODY[0], top + BODY[1])
            self.x.run(["xdotool", "click", "--repeat", "2", "--delay", "150", "1"])
            self.assertIsNone(self.program.wait_exit(1), "quit with another picture in front")
        self.wait_for_picture("mouse-empty.png")
        # The pause keeps the idle picture in front for the second press (the display ticks
        # every 50 ms) and stays within the double-click time.
        self.x.run(["xdotool", "click", "--repeat", "2", "--delay", "150", "1"])
        self.assertEqual(self.program.wait_exit(5), 0)


if __name__ == "__main__":
    unittest.main()
