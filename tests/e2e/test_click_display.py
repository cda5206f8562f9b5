"""End to end: the overlay shows the picture of the held buttons and modifiers, with the key
colour cut out, at the stored opacities; a missing picture folder brings up the error box."""

import os
import shutil
import struct
import tempfile
import time
import unittest

from overlay_recorder import OverlayRecorder
from xharness import (CAPTION_STRIP, KEY_COLOUR, SETTINGS_FOLDER, TITLE, SessionTestCase,
                      accessible_application, pictures_with_one_replaced, png_bytes, program_path,
                      read_png, settings_path,
                      visible_mismatches, wait_until, write_settings)

# Started with these, the program skips its first-run step and stays where it was put.
SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}

# Far from the overlay, so that presses land on the bare root window.
AWAY = (1100, 900)


class OverlayCase(SessionTestCase):

    def setUp(self):
        super().setUp()
        self.x.move_pointer(*AWAY)

    def picture(self, name):
        return read_png(os.path.join(self.program.img_dir, name))

    def start_overlay(self, **settings):
        self.program = self.start_program(settings={**SETTINGS, **settings})
        return self.program.overlay(SETTINGS["width"], SETTINGS["height"])

    def wait_for_picture(self, window, name, timeout=5):
        """Waits until the overlay shows this picture file; returns that screenshot."""
        picture, last = self.picture(name), {}

        def shows_it():
            last["shot"] = shot = self.x.screenshot()
            last["at"] = self.x.geometry(window)[:2]
            return shot if not visible_mismatches(shot, *last["at"], picture) else None
        try:
            return wait_until(shows_it, timeout=timeout, interval=0.05, what=name)
        except AssertionError:
            shot, (left, top) = last["shot"], last["at"]
            shown = sorted((len(visible_mismatches(shot, left, top, self.picture(f))), f)
                           for f in os.listdir(self.program.img_dir) if f.endswith(".png"))
            bad = visible_mismatches(shot, left, top, picture)
            self.fail(f"overlay at {left},{top} does not show {name} within {timeout} s: "
                      f"{len(bad)} pixels differ, first {bad[:3]}; closest picture on screen: "
                      f"{shown[0][1]} ({shown[0][0]} pixels off)")


def bmp_of(picture):
    """The picture as a 24-bit BMP file, fully transparent pixels in the key colour."""
    row = (picture.width * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(picture.height)):
        line = bytearray()
        for x in range(picture.width):
            r, g, b, a = picture.pixel(x, y)
            line += bytes(reversed(KEY_COLOUR if a == 0 else (r, g, b)))
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, picture.width, picture.height, 1, 24, 0, len(data),
                       2835, 2835, 0, 0)
    return header + info + bytes(data)


class PictureTest(OverlayCase):

    def test_a_picture_in_another_format_than_its_name_says_still_shows(self):
        built = os.path.join(os.path.dirname(program_path()), "img")
        folder = tempfile.mkdtemp(prefix="bmp-img-", dir=self.x.tmp)
        shutil.copytree(built, os.path.join(folder, "img"))
        picture = read_png(os.path.join(built, "mouse-empty.png"))
        with open(os.path.join(folder, "img", "mouse-empty.png"), "wb") as f:
            f.write(bmp_of(picture))
        self.program = self.start_program(cwd=folder, settings=SETTINGS)
        window = self.program.overlay(SETTINGS["width"], SETTINGS["height"])
        wait_until(lambda: not visible_mismatches(self.x.screenshot(),
                                                  *self.x.geometry(window)[:2], picture),
                   timeout=5, interval=0.05, what="the idle picture, read from a BMP file")

    def test_picture_follows_held_inputs(self):
        window = self.start_overlay()
        idle = self.picture("mouse-empty.png")
        self.assertEqual((idle.width, idle.height), (SETTINGS["width"], SETTINGS["height"]))
        self.wait_for_picture(window, "mouse-empty.png")
        cases = [
            (("ctrl",), "mouse-empty-ctrl.png"),
            (("left", "ctrl", "alt"), "mouse-left-ctrl-alt.png"),
            (("left", "right"), "mouse-empty-left-right.png"),
            (("left", "middle", "right"), "mouse-empty-left-middle-right.png"),
            # No picture has several buttons with a modifier: the last button row wins.
            (("left", "right", "shift"), "mouse-right.png"),
            (("middle", "right", "alt"), "mouse-middle.png"),
        ]
        for held, name in cases:
            with self.subTest(held=held):
                self.assertNotEqual(self.picture(name).rows, idle.rows,
                                    f"{name} cannot be told from the idle picture")
                with self.x.holding(held):
                    self.wait_for_picture(window, name)
                # Released, the idle picture is back on top.
                self.wait_for_picture(window, "mouse-empty.png")

    def test_start_with_settings_in_place_shows_no_error_box(self):
        window = self.start_overlay()
        self.wait_for_picture(window, "mouse-empty.png")
        time.sleep(0.5)  # the one-shot start-up task runs 100 ms after start
        boxes = self.x.find_windows(name="^VeltranePro$", pid=self.program.pid)
        self.assertEqual(boxes, [], "an error box came up on a plain start")

    def test_key_colour_never_reaches_the_screen(self):
        self.program = self.start_program(settings=SETTINGS)
        window = self.program.window(TITLE)
        shots = {"first sight": self.x.screenshot()}
        self.program.overlay(SETTINGS["width"], SETTINGS["height"])
        shots["idle"] = self.wait_for_picture(window, "mouse-empty.png")
        with self.x.holding(("right", "ctrl")):
            shots["right and Ctrl"] = self.wait_for_picture(window, "mouse-right-ctrl.png")
        for when, shot in shots.items():
            with self.subTest(when):
                self.assertEqual(shot.find_colour(KEY_COLOUR), [],
                                 "key-coloured pixels on the screen")

    def test_overlay_stays_out_of_the_way(self):
        self.program = self.start_program(settings=SETTINGS)
        window = self.program.window(TITLE)
        state = self.x.run(["xprop", "-id", str(window), "_NET_WM_STATE", "WM_HINTS"]).stdout
        for expected in ("_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                         "accepts input or input focus: False"):
            self.assertIn(expected, state)


class OpacityTest(OverlayCase):

    def test_opacity_follows_stored_values(self):
        window = self.start_overlay(noclick=200, onclick=90)
        opacity = lambda: self.x.opacity(window)

        def expect(alpha, when):
            wait_until(lambda: opacity() == alpha, timeout=5,
                       what=lambda: f"opacity {alpha} {when}, is {opacity()}")

        # Every tick reads the store again, so values stored while the program runs reach the
        # window; only their low byte counts. (At start-up the settings window would clamp
        # out-of-range values to 0..255 and store them back.)
        cases = [(200, 90, 200, 90), (150, 60, 150, 60), (300, -1, 44, 255)]
        for noclick, onclick, idle, held in cases:
            with self.subTest(noclick=noclick, onclick=onclick):
                write_settings(self.program.config_home, self.program.exe_base,
                               {"noclick": noclick, "onclick": onclick}, keep_others=True)
                expect(idle, "with nothing held")
                for press in (("ctrl",), ("middle",)):
                    with self.x.holding(press):
                        expect(held, f"with {press} held")
                    expect(idle, f"after {press} released")


class ShortPressTest(OverlayCase):
    """Presses too short for any sampling to find them held: a touchpad tap is a press and a
    release back to back. Each must show its picture, at the pressed opacity, for at least
    100 ms by the X server's clock, and then the idle picture again. The opacities differ so
    that their changes time the press; 254 still shows every pixel where no compositor blends
    (a screen door keeps 64 of 64 pixels a block at that opacity)."""

    IDLE, PRESSED = 254, 255

    SHORTEST_MS = 100
    TAPS = [
        # (xdotool's arguments, the picture)
        (["click", "1"], "mouse-left.png"),
        (["click", "2"], "mouse-middle.png"),
        (["click", "3"], "mouse-right.png"),
        (["keydown", "Control_L", "click", "1", "keyup", "Control_L"], "mouse-left-ctrl.png"),
        (["keydown", "Shift_R", "click", "3", "keyup", "Shift_R"], "mouse-right-shift.png"),
        (["keydown", "Alt_L", "click", "2", "keyup", "Alt_L"], "mouse-middle-alt.png"),
        (["keydown", "Shift_L", "sleep", "0.02", "keyup", "Shift_L"], "mouse-empty-shift.png"),
        (["keydown", "Alt_L", "sleep", "0.02", "keyup", "Alt_L"], "mouse-empty-alt.png"),
    ]

    def setUp(self):
        super().setUp()
        window = self.start_overlay(noclick=self.IDLE, onclick=self.PRESSED)
        self.wait_for_picture(window, "mouse-empty.png")
        left, top = self.x.geometry(window)[:2]
        self.recorder = OverlayRecorder(self.x, window,
                                        (left, top, SETTINGS["width"], SETTINGS["height"]))
        self.addCleanup(self.recorder.close)

    def shows(self, frame, name):
        picture = self.picture(name)
        return any(not visible_mismatches(shot, 0, 0, picture) for shot in frame.shots)

    def tap_and_record(self, args):
        # Long enough without input for every tick to rest: the press comes out of the blue.
        time.sleep(0.5)
        taps = []
        frames = self.recorder.record(0.6, lambda: taps.append(self.x.popen(["xdotool"] + args)))
        taps[0].wait(10)
        return frames

    def test_every_tap_shows_its_picture_long_enough_to_be_seen(self):
        for args, name in self.TAPS:
            with self.subTest(" ".join(args)):
                frames = self.tap_and_record(args)
                alphas = [f.alpha for f in frames]
                self.assertEqual(alphas, [self.IDLE, self.PRESSED, self.IDLE])
                pressed, released = frames[1], frames[2]
                self.assertTrue(self.shows(pressed, name),
                                f"{name} not seen among {len(pressed.shots)} grabs")
                self.assertGreaterEqual(released.server_ms - pressed.server_ms, self.SHORTEST_MS)
                self.assertTrue(self.shows(released, "mouse-empty.png"), "idle picture after")

    def test_a_press_while_one_is_shown_joins_it_at_once(self):
        # The left tap, then the right one 40 ms later: the left alone, then both together for
        # the right one's full time, so neither is cut short.
        frames = self.tap_and_record(
            ["click", "--delay", "0", "1", "sleep", "0.04", "click", "3"])
        self.assertEqual([f.alpha for f in frames], [self.IDLE, self.PRESSED, self.IDLE])
        pressed = frames[1]
        self.assertTrue(self.shows(pressed, "mouse-left.png"))
        self.assertTrue(self.shows(pressed, "mouse-empty-left-right.png"))
        # The right press comes 40 ms after the left one and stays its own 100 ms; the left one
        # reached the screen a few ms after its press, which the frames count from.
        self.assertGreaterEqual(frames[2].server_ms - pressed.server_ms,
                                40 + self.SHORTEST_MS - 10)


class MissingPicturesTest(SessionTestCase):
    """The program started where there is no img/ folder. The box is read as a screen reader
    reads it, through the accessibility bus, and answered with real clicks."""

    session_bus = True
    FIRST = "img/mouse-empty-left-middle-right.png"  # the first picture loaded
    TAIL = ("\n\nPress OK to ignore and risk data corruption.\n"
            "Press Cancel to kill the program.")

    def text(self, folder, reason, program=None):
        """The box's text; a missing picture is also looked for in the data folder an installed
        copy of the program has, beside the executable's folder."""
        where = f'the working directory "{folder}"'
        if program is not None:
            exe = os.path.realpath(program.exe)
            installed = os.path.join(os.path.dirname(os.path.dirname(exe)), "share",
                                     "veltranepro")
            where += f' and in the installed data folder "{installed}"'
        return f'Unable to open file "{self.FIRST}" (looked in {where}): {reason}.' + self.TAIL

    def start_without_pictures(self, **kw):
        empty = tempfile.mkdtemp(prefix="no-img-", dir=self.x.tmp)
        self.folder = empty
        return self.start_program(cwd=empty, settings=SETTINGS,
                                  env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, **kw)

    def error_box(self, program):
        app = wait_until(lambda: accessible_application(self.x, program.pid), timeout=15,
                         interval=0.2, what="the program on the accessibility bus")
        return wait_until(lambda: app.find("alert message"), timeout=15, interval=0.2,
                          what="the error box's accessible")

    def test_ok_goes_on(self):
        program = self.start_without_pictures()
        window = program.window("VeltranePro")
        box = self.error_box(program)
        self.assertEqual(box.find("label").name,
                         self.text(self.folder, "no such file", program))
        self.x.click(*box.find("push button", "OK").centre())
        wait_until(lambda: window not in self.x.find_windows(name="^VeltranePro$", pid=program.pid),
                   what="the error box to close")
        program.window(TITLE)
        time.sleep(0.5)
        self.assertTrue(program.alive(), "the program ended after OK")
        # The copy goes on with its own settings: no first run faked in the product's file, no
        # Settings window, and the copy's file as it was.
        product = os.path.join(program.config_home, SETTINGS_FOLDER, ".product.ini")
        with open(product) as f:  # the presets' mark is there; nothing of a copy is
            names = {line.partition("=")[0].strip().lower() for line in f}
        self.assertFalse(names & {"firstime", "noclick", "width"}, names)
        self.assertEqual(self.x.find_windows(name="^Settings$", pid=program.pid), [])

    def test_ok_leaves_the_stored_size_and_uses_it(self):
        folder = tempfile.mkdtemp(prefix="one-missing-", dir=self.x.tmp)
        shutil.copytree(os.path.join(os.path.dirname(program_path()), "img"),
                        os.path.join(folder, "img"))
        os.remove(os.path.join(folder, "img", "mouse-right.png"))
        sized = {**SETTINGS, "width": 50, "height": 70}
        program = self.start_program(cwd=folder, settings=sized,
                                     env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        box = self.error_box(program)
        self.assertIn('"img/mouse-right.png"', box.find("label").name)
        self.x.click(*box.find("push button", "OK").centre())
        window = program.overlay(50, 70)
        time.sleep(0.5)  # past the start-up task, which fills the Settings window
        with open(settings_path(program.config_home, program.exe_base)) as f:
            stored = dict(line.strip().split("=", 1) for line in f if "=" in line)
        self.assertEqual((stored["width"], stored["height"]), ("50", "70"))
        self.assertEqual(self.x.geometry(window)[2:], (50, 70 + CAPTION_STRIP))

    def test_cancel_ends_at_once_and_box_is_titled_after_the_executable(self):
        program = self.start_without_pictures(exe_name="Veltrane Copy")
        program.window("Veltrane Copy")
        box = self.error_box(program)
        self.assertEqual(box.find("label").name,
                         self.text(self.folder, "no such file", program))
        self.x.click(*box.find("push button", "Cancel").centre())
        self.assertIsNotNone(program.wait_exit(5), "the program still runs after Cancel")

    def test_a_picture_that_is_there_but_unusable_names_the_reason(self):
        # A PNG whose header claims 5000 x 5000 pixels: the size is known before anything is
        # decoded.
        huge = png_bytes(5000, 5000, 6, b"\0" * 64)
        cases = [("folder", None, "it is a folder, not a picture"),
                 ("damaged", b"\x89PNG\r\n\x1a\nthis is no picture", "the file is damaged ("),
                 ("not a picture", b"this is text, not a picture\n", "the file is not a picture"),
                 ("too big", huge, "the picture is too big (5000 x 5000 pixels)")]
        for name, content, reason in cases:
            with self.subTest(name):
                folder = pictures_with_one_replaced(
                    self.x.tmp, os.path.join(os.path.dirname(program_path()), "img"),
                    os.path.basename(self.FIRST), content)
                program = self.start_program(cwd=folder, settings=SETTINGS,
                                             env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
                label = self.error_box(program).find("label").name
                prefix = self.text(folder, reason)[: -len(self.TAIL) - 1]
                self.assertTrue(label.startswith(prefix.rstrip(".")), label)
                self.assertTrue(label.endswith(self.TAIL), label)
                program.stop()


if __name__ == "__main__":
    unittest.main()
