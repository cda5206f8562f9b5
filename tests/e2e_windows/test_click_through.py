"""VeltranePro.exe under Wine's X11 driver: an overlay whose opacity shows nothing takes no clicks;
they reach the window below until a press shows the overlay again."""

import os
import subprocess
import threading
import time
import unittest

from wineharness import Program, WineCase, wait_until
from xharness import stop_process

IDLE = {"firstime": 1, "noclick": 0, "onclick": 0, "followpointer": 0, "width": 32,
        "height": 48, "hideuntilclick": 0}
BODY = (15, 24)  # inside the mouse body of every picture: never key colour


class ClickRecorder:
    """A Windows window below the program's that notes the presses it gets (click_recorder.exe,
    built beside the input driver): Wine hands a click that passes a window by to the Windows
    window below, not to an X window."""

    def __init__(self, wine):
        exe = os.path.join(os.path.dirname(os.environ["VP_WIN_DRIVER"]), "click_recorder.exe")
        self.proc = subprocess.Popen(["wine", exe, "0", "30", "1280", "990"], env=wine.env(),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True,
                                     start_new_session=True)
        self.lines = []
        threading.Thread(target=self._read, daemon=True).start()
        wait_until(lambda: "ready" in self.lines, timeout=60, what="the click recorder")

    def _read(self):
        for line in self.proc.stdout:
            self.lines.append(line.strip())

    def close(self):
        stop_process(self.proc)
        self.proc.stdout.close()

    def take(self):
        """Every press that arrived so far, as screen coordinates."""
        return [tuple(int(v) for v in line.split()[1:]) for line in self.lines
                if line.startswith("press ")]


class ClickThroughTest(WineCase):

    def setUp(self):
        self.addCleanup(self.x.release_all)
        self.wine.driver("release", "left", "right", "middle", "shift", "alt", "ctrl")
        self.below = ClickRecorder(self.wine)
        self.addCleanup(self.below.close)

    def start(self, **settings):
        self.wine.write_settings({**IDLE, **settings})
        program = Program(self.wine)
        self.addCleanup(program.stop)
        program.start()
        window = program.overlay(IDLE["width"], IDLE["height"])
        left, top = self.x.geometry(window)[:2]
        return program, window, (left + BODY[0], top + BODY[1])

    def test_a_double_click_on_an_overlay_at_opacity_0_reaches_the_window_below(self):
        program, window, body = self.start()
        place = self.x.geometry(window)[:2]
        time.sleep(0.5)
        self.x.move_pointer(*body)
        self.x.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"])
        self.assertIsNone(program.wait_exit(1), "a double-click on the invisible overlay ended it")
        wait_until(lambda: self.below.take() == [body, body], timeout=5,
                   what=lambda: f"both presses below the overlay, got {self.below.take()}")
        self.assertEqual(self.x.geometry(window)[:2], place)

    def test_hidden_until_a_click_the_overlay_takes_clicks_only_while_shown(self):
        program, window, body = self.start(hideuntilclick=1, noclick=255, onclick=255)
        # Hiding until a click switches following on; switched off again, the overlay stays put.
        self.wine.wine(["wine", "reg", "add", r"HKCU\Software\VeltranePro 1.0\VeltranePro", "/v",
                        "followpointer", "/t", "REG_DWORD", "/d", "0", "/f"])
        time.sleep(1)
        place = self.x.geometry(window)[:2]
        body = (place[0] + BODY[0], place[1] + BODY[1])

        # Shown by a press of Shift, it takes clicks where its picture is.
        # WORKAROUND(Wine): the press is sent through Wine: only that reaches the global key state.
        self.x.move_pointer(*body)
        self.wine.driver("press", "shift")
        try:
            wait_until(lambda: self.x.opacity(window) == 255, what="the overlay shown")
            self.x.run(["xdotool", "click", "1"])
            time.sleep(1)
            self.assertEqual(self.below.take(), [], "a click on the shown picture went through")
        finally:
            self.wine.driver("release", "shift")

        # Hidden again, a press goes to the window below and drags nothing.
        wait_until(lambda: self.x.opacity(window) == 1, what="the overlay hidden again")
        with self.x.holding(("left",)):
            self.x.move_pointer(body[0] + 30, body[1] + 20)
        wait_until(lambda: self.below.take() == [body], timeout=5,
                   what=lambda: f"the press below the overlay, got {self.below.take()}")
        self.assertEqual(self.x.geometry(window)[:2], place, "the press dragged the overlay")
        self.assertIsNone(program.wait_exit(0.5))

if __name__ == "__main__":
    unittest.main()
