"""End to end: while a watched button or modifier is held, the strip under the picture names a
key held with it, in white bold text on grey; released, the strip is empty again. Captions are
told apart by their white-pixel patterns on the screen."""

import contextlib
import time
import unittest

from xharness import CAPTION_STRIP, SessionTestCase, wait_until

SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 60, "height": 48}
AWAY = (1100, 900)
WHITE, GREY, BACKGROUND = (255, 255, 255), (128, 128, 128), (0, 0, 0)

# The caption tick runs every 200 ms and needs the modifier seen by the 50 ms input tick first;
# emptying takes up to 400 ms. A loaded 2-core machine gets a generous margin on top.
CAPTION_WAIT = 3.0
# Several caption ticks: a caption that was going to change would have changed by then.
SETTLE = 0.7


class CaptionCase(SessionTestCase):
    """Keys held and let go on a session, and the caption strip read off the screen."""

    scale = 1

    def setUp(self):
        super().setUp()
        self.x.move_pointer(*AWAY)
        self.held = []
        self.addCleanup(self.release_keys)

    @contextlib.contextmanager
    def holding_keys(self, keys, buttons=()):
        for key in keys:
            self.x.run(["xdotool", "keydown", key])
            self.held.append(key)
        try:
            with self.x.holding(buttons):
                yield
        finally:
            self.release_keys(keys)

    def release_keys(self, keys=None):
        for key in reversed(list(keys if keys is not None else self.held)):
            self.x.run(["xdotool", "keyup", key], check=False)
            if key in self.held:
                self.held.remove(key)

    def strip(self):
        """The pixels of the caption strip under the picture, as {(x, y): colour}."""
        shot = self.x.screenshot()
        left, top, width, height = self.x.geometry(self.window)
        rows = CAPTION_STRIP * self.scale
        top += height - rows
        return {(x, y): shot.pixel(left + x, top + y) for y in range(rows) for x in range(width)}

    @staticmethod
    def white(strip):
        return frozenset(at for at, colour in strip.items() if colour == WHITE)

    def steady_caption(self, what):
        """Waits until the caption's white pattern shows on grey, the same twice; returns it."""
        last = {}

        def steady():
            strip = self.strip()
            pattern = self.white(strip)
            same = pattern and GREY in strip.values() and pattern == last.get("pattern")
            last["pattern"] = pattern
            return pattern if same else None
        return wait_until(steady, timeout=CAPTION_WAIT, interval=0.1,
                          what=f"a steady white caption on grey with {what} held")

    def caption(self, keys, buttons=()):
        """The caption's white pattern while these are held; the strip empties after release."""
        with self.holding_keys(keys, buttons):
            pattern = self.steady_caption(keys + list(buttons))
        self.expect_empty_strip(f"after releasing {keys} {buttons}")
        return pattern

    def expect_empty_strip(self, what):
        seen = {}

        def empty():
            seen["colours"] = set(self.strip().values())
            return seen["colours"] == {BACKGROUND}
        wait_until(empty, timeout=CAPTION_WAIT, interval=0.02,
                   what=lambda: f"an empty strip {what}; it shows {seen['colours']}")


class KeyCaptionTest(CaptionCase):

    def setUp(self):
        super().setUp()
        self.program = self.start_program(settings=SETTINGS)
        self.window = self.program.overlay(SETTINGS["width"], SETTINGS["height"])

    def test_caption_shows_while_held_and_empties_on_release(self):
        self.expect_empty_strip("before any press")
        for keys in (["Control_L", "F5"], ["Control_L", "a"], ["Shift_L", "Tab"]):
            with self.subTest(keys=keys):
                with self.holding_keys(keys):
                    pattern = self.steady_caption(keys)
                    strip = self.strip()
                label = [at for at, colour in strip.items() if colour in (WHITE, GREY)]
                # White text on the grey label, 5 pixels in from the window's left edge.
                self.assertEqual(min(x for x, _ in label), 5, "label not at x 5")
                self.assertGreater(list(strip.values()).count(GREY), len(pattern))
                self.expect_empty_strip(f"after releasing {keys}")

    def test_caption_names_the_key_held_with_a_modifier_or_button(self):
        patterns = {keys[1]: self.caption(keys)
                    for keys in (["Control_L", "F5"], ["Control_L", "a"], ["Control_L", "Tab"],
                                 ["Control_L", "Left"])}
        self.assertEqual(len(set(patterns.values())), len(patterns),
                         "two different keys gave the same caption")
        # Which key wins when several are held; Alt and a mouse button trigger it as Ctrl does.
        cases = [(["Control_L", "Tab", "Return"], (), "Tab"),  # Tab comes before Enter
                 (["Control_L", "Left", "F5"], (), "Left"),    # the arrow comes before F-keys
                 (["Control_L", "a", "1"], (), "a"),           # the higher character code wins
                 (["Alt_L", "F5"], (), "F5"),
                 (["F5"], ("middle",), "F5")]
        for keys, buttons, same_as in cases:
            with self.subTest(keys=keys, buttons=buttons):
                self.assertTrue(self.caption(keys, buttons) == patterns[same_as],
                                f"the caption is not the one shown for {same_as}")

    def test_caption_keeps_key_released_while_modifier_stays_held(self):
        with self.holding_keys(["Control_L"]):
            with self.holding_keys(["Tab"]):
                tab = self.steady_caption(["Control_L", "Tab"])
            time.sleep(SETTLE)
            self.assertTrue(self.white(self.strip()) == tab,
                            "the caption changed while Ctrl stayed held")
        self.expect_empty_strip("after releasing Ctrl")


class CaptionFitsTest(CaptionCase):
    """The widest captions of the table under a picture of the default width, at a scale of 1 and
    of 2: each whole in the strip, short of its right and bottom edges."""

    WIDEST = ["BackSpace", "space", "Print", "Home", "Prior", "Next", "Escape", "F12"]

    def test_the_widest_captions_fit_the_strip_at_the_default_width(self):
        default = dict(SETTINGS, width=32, height=48)
        for scale in (1, 2):
            with self.subTest(scale=scale):
                self.scale = scale
                self.program = self.start_program(settings=default,
                                                  env={"QT_SCALE_FACTOR": str(scale)})
                size = (32 * scale, (48 + CAPTION_STRIP) * scale)
                self.window = self.program.window("Veltrane Pro 1.0")
                wait_until(lambda: self.x.geometry(self.window)[2:] == size,
                           what=lambda: f"the overlay {size}, not {self.x.geometry(self.window)}")
                for key in self.WIDEST:
                    pattern = self.caption(["Control_L", key])
                    right = max(x for x, _ in pattern)
                    bottom = max(y for _, y in pattern)
                    self.assertLess(right, size[0] - 1, f"{key}'s caption cut at the right")
                    self.assertLess(bottom, CAPTION_STRIP * scale - 1,
                                    f"{key}'s caption cut at the bottom")
                self.program.stop()


if __name__ == "__main__":
    unittest.main()
