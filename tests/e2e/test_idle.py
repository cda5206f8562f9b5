"""End to end: while nothing happens the program uses no CPU time, and after such a rest it still
shows every change: a press and its release, a pointer move (by a device or by a warp), and a
settings file written by another copy or in place by an editor. With its wake sources off
(VP_NO_WAKE=1) it polls as it always did."""

import os
import shutil
import tempfile
import time
import unittest

import xlib

from test_click_display import OverlayCase
from xharness import CAPTION_STRIP, settings_path, wait_until, write_settings

# Start-up done (the start-up task, the first size refreshes), the timers have come to rest.
SETTLE = 1.5
# Long enough for many ticks of every timer, had they kept running.
IDLE_SPAN = 4.0
# Changes show within 50 to 400 ms; a loaded 2-core machine gets a generous margin.
REACH = 3.0
TICK = 1 / os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * TICK


class IdleCase(OverlayCase):

    def start_resting(self, env=None, **settings):
        """The overlay, following the pointer, once it has settled."""
        self.program = self.start_program(settings={"firstime": 1, "followpointer": 1,
                                                    "hideuntilclick": 0, "noclick": 255,
                                                    "onclick": 255, "width": 32, "height": 48,
                                                    **settings}, env=env)
        window = self.program.overlay(32, 48)
        self.expect_beside_pointer(window)
        time.sleep(SETTLE)
        return window

    def cpu_while_idle(self):
        before = cpu_seconds(self.program.pid)
        time.sleep(IDLE_SPAN)
        return cpu_seconds(self.program.pid) - before

    def pointer(self):
        out = self.x.run(["xdotool", "getmouselocation", "--shell"]).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def expect_beside_pointer(self, window):
        x, y = self.pointer()
        want = (x + 5, y)
        wait_until(lambda: self.x.geometry(window)[:2] == want, timeout=REACH,
                   what=lambda: f"the overlay at {want}, it is at {self.x.geometry(window)[:2]}")

    def expect_opacity(self, window, alpha, when):
        wait_until(lambda: self.x.opacity(window) == alpha, timeout=REACH,
                   what=lambda: f"opacity {alpha} {when}, is {self.x.opacity(window)}")


class RestingTest(IdleCase):

    def test_uses_no_cpu_while_nothing_happens(self):
        self.start_resting()
        used = self.cpu_while_idle()
        # One clock tick of slack: the kernel charges CPU time in whole ticks.
        self.assertLessEqual(used, TICK + 1e-9, f"{used:.3f} s of CPU in {IDLE_SPAN} s idle")

    def test_press_and_release_after_a_rest(self):
        # Fully opaque: without a compositor, a lower opacity thins the picture out.
        window = self.start_resting()
        for held, name in [(("ctrl",), "mouse-empty-ctrl.png"), (("left",), "mouse-left.png")]:
            with self.subTest(held=held):
                with self.x.holding(held):
                    self.wait_for_picture(window, name, timeout=REACH)
                self.wait_for_picture(window, "mouse-empty.png", timeout=REACH)
                time.sleep(SETTLE)

    def test_opacity_follows_a_press_after_a_rest(self):
        window = self.start_resting(noclick=200, onclick=90)
        for held in (("alt",), ("middle",)):
            with self.subTest(held=held):
                with self.x.holding(held):
                    self.expect_opacity(window, 90, f"with {held} held")
                self.expect_opacity(window, 200, f"after {held} released")
                time.sleep(SETTLE)

    def test_follows_the_pointer_after_a_rest(self):
        window = self.start_resting()
        moves = [["mousemove", "300", "200"],                # a warp, as programs move it
                 ["mousemove_relative", "--", "40", "-25"],  # device motion, as a mouse moves it
                 ["mousemove", "--sync", "900", "700"]]
        for move in moves:
            with self.subTest(move=move):
                self.x.run(["xdotool"] + move)
                self.expect_beside_pointer(window)
                time.sleep(SETTLE)

    def test_settings_written_by_another_copy_or_an_editor_are_seen(self):
        window = self.start_resting()
        path = settings_path(self.program.config_home, self.program.exe_base)

        # Another copy's store writes a new file and renames it over the old one.
        write_settings(self.program.config_home, self.program.exe_base, {"noclick": 120},
                       keep_others=True)
        self.expect_opacity(window, 120, "after another copy stored it")
        time.sleep(SETTLE)

        # An editor rewrites the file in place.
        with open(path) as f:
            text = f.read()
        with open(path, "r+") as f:
            f.truncate(0)
            f.write(text.replace("noclick=120", "noclick=60"))
        self.expect_opacity(window, 60, "after an editor wrote it")
        time.sleep(SETTLE)

        write_settings(self.program.config_home, self.program.exe_base,
                       {"width": 40, "height": 60}, keep_others=True)
        wait_until(lambda: self.x.geometry(window)[2:] == (40, 60 + CAPTION_STRIP),
                   timeout=REACH, what="the overlay at the new size")


class RestingNewsTest(IdleCase):

    def test_follows_an_xinput2_warp_after_a_rest(self):
        window = self.start_resting()
        for x, y in [(320, 240), (900, 100)]:
            with self.subTest(to=(x, y)):
                xlib.xi_warp_pointer(self.x.display, x, y)
                self.assertEqual(self.pointer(), (x, y), "the warp moved the pointer")
                self.expect_beside_pointer(window)
                time.sleep(SETTLE)

    def test_a_linked_settings_file_edited_where_it_is_kept_is_seen(self):
        window = self.start_resting(noclick=200)
        path = settings_path(self.program.config_home, self.program.exe_base)
        kept = tempfile.mkdtemp(prefix="dotfiles-", dir=self.x.tmp)
        self.addCleanup(shutil.rmtree, kept, ignore_errors=True)
        target = os.path.join(kept, "veltrane.conf")
        shutil.move(path, target)
        os.symlink(target, path)
        time.sleep(SETTLE)

        def edit(old, new, in_place=False):
            with open(target) as f:
                text = f.read().replace(old, new)
            if in_place:
                with open(target, "w") as f:
                    f.write(text)
            else:  # an editor's save: a new file renamed over the old one
                with open(target + ".new", "w") as f:
                    f.write(text)
                os.replace(target + ".new", target)

        edit("noclick=200", "noclick=120")
        self.expect_opacity(window, 120, "after an editor saved the link's target")
        time.sleep(SETTLE)
        edit("noclick=120", "noclick=70", in_place=True)
        self.expect_opacity(window, 70, "after the target was written in place")
        time.sleep(SETTLE)

        # Following turned off there: the overlay stays put from then on.
        edit("followpointer=1", "followpointer=0")
        time.sleep(SETTLE)
        before = self.x.geometry(window)[:2]
        self.x.move_pointer(600, 500)
        time.sleep(SETTLE)
        self.assertEqual(self.x.geometry(window)[:2], before, "it still follows the pointer")

        # The link re-pointed to another file, in yet another folder.
        elsewhere = tempfile.mkdtemp(prefix="elsewhere-", dir=self.x.tmp)
        self.addCleanup(shutil.rmtree, elsewhere, ignore_errors=True)
        moved = os.path.join(elsewhere, "v.ini")
        shutil.copy(target, moved)
        os.symlink(moved, path + ".new")
        os.replace(path + ".new", path)
        time.sleep(SETTLE)
        with open(moved) as f:
            text = f.read()
        with open(moved + ".new", "w") as f:
            f.write(text.replace("followpointer=0", "followpointer=1"))
        os.replace(moved + ".new", moved)
        self.expect_beside_pointer(window)


class PollingTest(IdleCase):

    def test_without_wake_sources_it_polls_and_still_shows_everything(self):
        window = self.start_resting(env={"VP_NO_WAKE": "1"})
        self.assertGreater(self.cpu_while_idle(), 0, "no ticks while polling")
        with self.x.holding(("shift",)):
            self.wait_for_picture(window, "mouse-empty-shift.png", timeout=REACH)
        write_settings(self.program.config_home, self.program.exe_base, {"noclick": 77},
                       keep_others=True)
        self.expect_opacity(window, 77, "after another copy stored it")
        self.x.move_pointer(400, 300)
        self.expect_beside_pointer(window)


if __name__ == "__main__":
    unittest.main()
