"""VeltranePro.exe under Wine's X11 driver: what a user sees on screen and what is stored."""

import os
import shutil
import tempfile
import time
import unittest

from wineharness import TITLE, Program, WineCase, exe_path, wait_until, windows_path, xharness
from xlib import ScreenReader

IDLE = {"firstime": 1, "noclick": 128, "onclick": 200, "followpointer": 0, "width": 32,
        "height": 48, "hideuntilclick": 0}
PLACE = (359, 208)  # where the overlay stands until it follows or is dragged
# The program keeps a press on screen for 100 ms however short it was.
# WORKAROUND(Wine): what reaches the X server through Wine's driver starts and ends a little after
# the program's own drawing, so the test asks for a little less.
SHORTEST_SHOWN = 0.08
HOMEPAGE = os.environ.get("VP_HOMEPAGE", "https://veltrane.example.org/pro")


def picture(name):
    return xharness.read_png(os.path.join(os.path.dirname(exe_path()), "img", name))


class WindowsProgramTest(WineCase):

    def setUp(self):
        self.addCleanup(self.x.release_all)
        # WORKAROUND(Wine): Wine learns of a release from the X server only over a Wine window: a
        # button let go after the program ended (the double-click) would stay held for the next
        # program.
        self.wine.driver("release", "left", "right", "middle", "shift", "alt")

    def start(self, settings=IDLE, **kw):
        if settings is not None:
            self.wine.write_settings(settings)
        program = Program(self.wine, **kw)
        self.addCleanup(program.stop)
        return program.start()

    def shows(self, name, left, top):
        """Waits until the screen shows the picture at (left, top), key colour cut out."""
        want = picture(name)
        bad = []

        def probe():
            bad[:] = xharness.visible_mismatches(self.x.screenshot(), left, top, want)
            return not bad
        wait_until(probe, timeout=10, interval=0.1,
                   what=lambda: f"{name} at {left},{top}; first mismatches {bad[:3]}")

    def stays_on_top(self, title):
        """Whether the window has the system's topmost style (Wine shows it to the window manager
        only once the window is managed)."""
        return self.wine.driver("topmost", title).strip() == "1"

    def test_pictures_and_opacity_follow_the_held_inputs(self):
        program = self.start()
        window = program.overlay(32, 48)
        self.assertEqual(self.x.geometry(window)[:2], PLACE)
        self.shows("mouse-empty.png", *PLACE)
        wait_until(lambda: self.x.opacity(window) == 128, what="the idle opacity 128")
        # Held away from the overlay. WORKAROUND(Wine): only input sent through Wine reaches the
        # global key state.
        # (Ctrl, which Wine names "Control", has tests of its own in test_key_names.)
        self.x.move_pointer(900, 700)
        for held, name in [(["left"], "mouse-left.png"),
                           (["right", "alt"], "mouse-right-alt.png"),
                           (["middle", "shift", "alt"], "mouse-middle-shift-alt.png")]:
            with self.subTest(held=held):
                self.wine.driver("press", *held)
                try:
                    self.shows(name, *PLACE)
                    wait_until(lambda: self.x.opacity(window) == 200, what="the pressed opacity")
                finally:
                    self.wine.driver("release", *held)
                self.shows("mouse-empty.png", *PLACE)
        # A key held with a button is named in the strip under the picture: white on grey.
        self.wine.driver("press", "left", "9")  # Tab
        try:
            def strip():
                shot = self.x.screenshot()
                colours = {shot.pixel(PLACE[0] + x, PLACE[1] + 48 + y)
                           for x in range(32) for y in range(xharness.CAPTION_STRIP)}
                return {(128, 128, 128), (255, 255, 255)} <= colours
            wait_until(strip, what="a caption in the strip under the picture")
        finally:
            self.wine.driver("release", "9", "left")

    def shows_for_a_moment(self, screen, command, name):
        """Sends input with the helper program while sampling the screen under the overlay: the
        picture must come and stay at least SHORTEST_SHOWN. The samples just before it came and
        just after it went bound how long it showed from above, so a slow sampler can only
        loosen the bound, never fail it."""
        want = picture(name)
        driver = self.wine.start_driver(*command)
        samples = []  # (monotonic time before the grab, after it, whether it showed the picture)
        first = deadline = None
        while deadline is None or time.monotonic() < deadline:
            before = time.monotonic()
            shot = screen.grab(PLACE[0], PLACE[1], want.width, want.height)
            shows = not xharness.visible_mismatches(shot, 0, 0, want)
            samples.append((before, time.monotonic(), shows))
            if shows and first is None:
                first = len(samples) - 1
            if first is not None and not shows:
                break
            if deadline is None and driver.poll() is not None:
                deadline = time.monotonic() + 5
        self.assertEqual(driver.wait(30), 0)
        self.assertIsNotNone(first, f"{name} never showed in {len(samples)} samples")
        if first > 0 and not samples[-1][2]:
            shown_at_most = samples[-1][1] - samples[first - 1][0]
            self.assertGreaterEqual(shown_at_most, SHORTEST_SHOWN, f"{name} went too soon")

    def test_taps_and_short_presses_show_for_a_moment(self):
        program = self.start()
        program.overlay(32, 48)
        # Away from the overlay, as in the test of held inputs.
        self.x.move_pointer(900, 700)
        screen = ScreenReader(self.x.display)
        self.addCleanup(screen.close)
        for command, name in [(["tap", "left"], "mouse-left.png"),
                              (["tap", "right"], "mouse-right.png"),
                              (["tap", "middle"], "mouse-middle.png"),
                              (["tap", "left", "shift"], "mouse-left-shift.png"),
                              (["tap", "right", "alt"], "mouse-right-alt.png"),
                              (["tap", "middle", "shift", "alt"], "mouse-middle-shift-alt.png"),
                              (["hold", "20", "shift"], "mouse-empty-shift.png"),
                              (["hold", "20", "alt"], "mouse-empty-alt.png")]:
            with self.subTest(command=command):
                self.shows("mouse-empty.png", *PLACE)
                self.shows_for_a_moment(screen, command, name)
        self.shows("mouse-empty.png", *PLACE)

    def test_follows_the_pointer_five_pixels_to_its_right(self):
        program = self.start(dict(IDLE, followpointer=1))
        window = program.overlay(32, 48)
        for x, y in [(600, 400), (200, 700)]:
            self.x.move_pointer(x, y)
            wait_until(lambda: self.x.geometry(window)[:2] == (x + 5, y),
                       what=f"the overlay at {x + 5},{y}")
        self.shows("mouse-empty.png", 205, 700)

    def test_drag_by_the_idle_picture_then_double_click_quits(self):
        program = self.start()
        window = program.overlay(32, 48)
        # A key-colour pixel is cut out of the window and lets the press through: no drag.
        self.assertEqual(picture("mouse-empty.png").pixel(0, 0)[:3], xharness.KEY_COLOUR)
        self.x.move_pointer(*PLACE)
        self.x.run(["xdotool", "mousedown", "1"])
        self.x.move_pointer(PLACE[0] + 10, PLACE[1] + 3)
        self.x.run(["xdotool", "mouseup", "1"])
        time.sleep(0.3)
        self.assertEqual(self.x.geometry(window)[:2], PLACE)
        # Resting on the idle picture shows how to use it.
        self.x.move_pointer(PLACE[0] + 15, PLACE[1] + 10)
        self.x.move_pointer(PLACE[0] + 16, PLACE[1] + 10)
        hint = "One Click - you can Move the Image. \r\nDouble Click - Quit"
        wait_until(lambda: [t for t in self.wine.tooltips() if t["text"] == hint],
                   what=lambda: f"the hint; tooltips: {self.wine.tooltips()}")
        # Real presses from the X server on the overlay's own window.
        self.x.run(["xdotool", "mousedown", "1"])
        self.x.move_pointer(PLACE[0] + 21, PLACE[1] + 12)
        self.x.move_pointer(PLACE[0] + 26, PLACE[1] + 13)
        self.x.run(["xdotool", "mouseup", "1"])
        moved = (PLACE[0] + 10, PLACE[1] + 3)
        wait_until(lambda: self.x.geometry(window)[:2] == moved, what=f"the overlay at {moved}")
        self.shows("mouse-empty.png", *moved)
        self.x.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"])
        self.assertEqual(program.wait_exit(15), 0)

    def test_a_left_press_with_the_right_button_held_elsewhere_reaches_no_drag(self):
        program = self.start()
        window = program.overlay(32, 48)
        self.shows("mouse-empty.png", *PLACE)
        body = (PLACE[0] + 15, PLACE[1] + 24)  # inside the mouse body: never key colour

        def drag_left_by(dx, dy):
            self.x.move_pointer(*body)
            self.x.run(["xdotool", "mousedown", "1"])
            try:
                for step in range(1, 6):
                    self.x.move_pointer(body[0] + dx * step // 5, body[1] + dy * step // 5)
            finally:
                self.x.run(["xdotool", "mouseup", "1"])

        # Pressed away from the overlay, the right button brings its own picture in front: the
        # left press lands on that picture, not on the idle one.
        self.x.move_pointer(900, 700)
        self.wine.driver("press", "right")
        try:
            self.shows("mouse-right.png", *PLACE)
            drag_left_by(10, 3)
        finally:
            self.wine.driver("release", "right")
        time.sleep(0.3)
        self.assertEqual(self.x.geometry(window)[:2], PLACE, "the left press dragged the overlay")
        self.shows("mouse-empty.png", *PLACE)
        # With no other button held the same drag moves the overlay.
        drag_left_by(10, 3)
        moved = (PLACE[0] + 10, PLACE[1] + 3)
        wait_until(lambda: self.x.geometry(window)[:2] == moved, what=f"the overlay at {moved}")

    def test_settings_from_the_tray_menu_store_a_set_click_and_quit_ends_with_status_0(self):
        program = self.start()
        program.overlay(32, 48)
        self.assertTrue(self.stays_on_top(TITLE))
        self.wine.choose_from_tray_menu(0)  # Settings
        settings = self.wine.window("Settings")
        self.assertEqual(self.x.geometry(settings)[2:], (387, 313))
        # While it is open the overlay stops staying on top (following is off).
        wait_until(lambda: not self.stays_on_top(TITLE), what="the overlay in the normal style")
        controls = wait_until(lambda: self.wine.controls("Settings"), what="the Settings controls")
        edits = [c for c in controls if c["cls"] == "Edit"]
        set_opacity = next(c for c in controls if c["cls"] == "Button" and c["text"] == "Set")
        self.assertEqual([e["text"] for e in edits], ["128", "200", "32", "48"])
        for typed, stored in [("42", 42), ("300", 100)]:
            with self.subTest(typed=typed):
                self.wine.click_control(edits[0])
                self.x.run(["xdotool", "key", "End", "shift+Home", "BackSpace"])
                self.x.run(["xdotool", "type", typed])
                self.wine.click_control(set_opacity)
                wait_until(lambda: self.wine.read_setting("noclick") == stored,
                           what=f"noclick {stored} stored")
                shown = [c["text"] for c in self.wine.controls("Settings") if c["cls"] == "Edit"]
                self.assertEqual(shown[0], str(stored))
        # Alt+F4 is the close button's command: the window hides and the overlay is on top again.
        self.x.run(["xdotool", "windowactivate", "--sync", str(settings), "key", "alt+F4"])
        wait_until(lambda: not self.x.find_windows(name="^Settings$"), what="Settings hidden")
        wait_until(lambda: self.stays_on_top(TITLE), what="the overlay on top again")
        self.wine.choose_from_tray_menu(3)  # Quit
        self.assertEqual(program.wait_exit(15), 0)

    def test_about_and_homepage_from_the_tray_menu(self):
        program = self.start()
        program.overlay(32, 48)
        self.wine.choose_from_tray_menu(1)  # About
        about = self.wine.window("About")
        self.assertEqual(self.x.geometry(about)[2:], (371, 260))
        self.wine.choose_from_tray_menu(1)
        time.sleep(0.5)
        self.assertEqual(len(self.x.find_windows(name="^About$")), 1)
        # Alt+F4 is the close button's command; the window hides and the program goes on.
        self.x.run(["xdotool", "windowactivate", "--sync", str(about), "key", "alt+F4"])
        wait_until(lambda: not self.x.find_windows(name="^About$"), what="the About window hidden")
        self.assertIsNone(program.wait_exit(1))
        self.wine.choose_from_tray_menu(1)
        self.wine.window("About")
        # Homepage hands the product page to the shell, which passes it to the browser.
        self.wine.choose_from_tray_menu(2)
        wait_until(lambda: self.wine.opened_pages(), what="a page opened")
        self.assertEqual(self.wine.opened_pages(), [HOMEPAGE])

    def program_folder(self, pictures=True):
        """A fresh folder holding a copy of the program, and of its pictures if asked."""
        folder = tempfile.mkdtemp(dir=self.x.tmp)
        shutil.copy(exe_path(), folder)
        if pictures:
            shutil.copytree(os.path.join(os.path.dirname(exe_path()), "img"),
                            os.path.join(folder, "img"))
        return folder, os.path.join(folder, os.path.basename(exe_path()))

    def test_started_from_another_folder_it_finds_the_pictures_beside_itself(self):
        # A command prompt in another folder, or a shortcut with an empty "Start in".
        elsewhere = tempfile.mkdtemp(dir=self.x.tmp)
        _, exe = self.program_folder()
        program = self.start(cwd=elsewhere, exe=exe)
        program.overlay(32, 48)
        self.shows("mouse-empty.png", *PLACE)
        self.assertIsNone(program.proc.poll(), "the program ended")

    def test_ok_on_a_missing_picture_leaves_the_stored_size_and_uses_it(self):
        folder, exe = self.program_folder()
        os.remove(os.path.join(folder, "img", "mouse-right.png"))
        program = self.start(dict(IDLE, width=50, height=70), exe=exe)
        self.wine.window("VeltranePro")
        controls = self.wine.controls("VeltranePro")
        text = " ".join(c["text"] for c in controls if c["cls"] == "Static")
        self.assertIn('"img\\mouse-right.png"', text)
        self.wine.click_control(next(c for c in controls if c["text"] == "OK"))
        program.overlay(50, 70)
        time.sleep(0.5)  # past the start-up task, which fills the Settings window
        self.assertEqual((self.wine.read_setting("width"), self.wine.read_setting("height")),
                         (50, 70))

    def error_box_text(self):
        self.wine.window("VeltranePro")
        controls = self.wine.controls("VeltranePro")
        return controls, " ".join(c["text"] for c in controls if c["cls"] == "Static")

    def test_missing_pictures_give_the_error_box_and_cancel_kills(self):
        empty = tempfile.mkdtemp(dir=self.x.tmp)
        folder, exe = self.program_folder(pictures=False)
        program = self.start(cwd=empty, exe=exe)
        controls, text = self.error_box_text()
        self.assertIn('Unable to open file "img\\mouse-empty-left-middle-right.png" (looked in the '
                      f'working directory "{windows_path(empty)}" and in the program\'s folder '
                      f'"{windows_path(folder)}"): no such file.', text)
        self.assertIn("Press Cancel to kill the program.", text)
        self.wine.click_control(next(c for c in controls if c["text"] == "Cancel"))
        self.assertEqual(program.wait_exit(15), 1)

    def test_a_picture_that_is_there_but_unusable_names_the_reason(self):
        # 4100 x 4100 grey pixels, all black: a real picture, larger than any the program takes.
        side = 4100
        huge = xharness.png_bytes(side, side, 0, b"\0" * ((side + 1) * side))
        first = "mouse-empty-left-middle-right.png"
        cases = [("folder", None, "it is a folder, not a picture."),
                 # A PNG whose pixel data ends long before the picture does.
                 ("damaged", xharness.png_bytes(32, 48, 6, b"\0" * 64),
                  "the file is damaged (error 0x"),
                 ("not a picture", b"this is text, not a picture\r\n", "the file is not a picture."),
                 ("too big", huge, "the picture is too big (4100 x 4100 pixels).")]
        img = os.path.join(os.path.dirname(exe_path()), "img")
        # A good picture that another program holds open without sharing it.
        cases.append(("in use", xharness.read_bytes(os.path.join(img, first)),
                      "the file is in use by another program."))
        for name, content, reason in cases:
            with self.subTest(name):
                folder = xharness.pictures_with_one_replaced(self.x.tmp, img, first, content)
                if name == "in use":
                    self.hold_open(os.path.join(folder, "img", first))
                program = self.start(cwd=folder)
                controls, text = self.error_box_text()
                self.assertIn(f'Unable to open file "img\\{first}" (looked in the working directory '
                              f'"{windows_path(folder)}"): {reason}', text)
                self.wine.click_control(next(c for c in controls if c["text"] == "Cancel"))
                self.assertEqual(program.wait_exit(15), 1)

    def hold_open(self, path):
        mark = path + ".held"
        holder = self.wine.start_driver("lockfile", "120000", windows_path(path), windows_path(mark))
        self.addCleanup(holder.wait, 30)
        self.addCleanup(holder.kill)
        wait_until(lambda: os.path.exists(mark) or holder.poll() is not None, timeout=30,
                   what="the helper to hold the picture open")
        self.assertIsNone(holder.poll(), "the helper could not open the picture")


if __name__ == "__main__":
    unittest.main()
