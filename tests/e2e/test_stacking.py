"""End to end: the overlay stays unmanaged (override-redirect) for its whole life, whatever the
Settings window did and when the window manager restarts, so two copies live side by side without
restacking each other; and nothing of it ever shows over a screen locker, whatever windows come up
below the lock."""

import os
import re
import select
import signal
import subprocess
import sys
import time
import unittest

from e2e_desktop import pointer_to
from xharness import SessionTestCase, stop_process, wait_until

# A first run: the Settings window opens at start-up.
FIRST_RUN = {"firstime": 0, "followpointer": 0, "hideuntilclick": 0,
             "noclick": 255, "onclick": 255, "width": 32, "height": 48}
FOLLOWING = {**FIRST_RUN, "firstime": 1, "followpointer": 1}
LOCK_COLOUR = (40, 0, 60)
HERE = os.path.dirname(os.path.abspath(__file__))


class DesktopCase(SessionTestCase):

    def start_xterm(self, title, *args):
        proc = self.x.popen(["xterm", "-title", title, *args], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        self.addCleanup(stop_process, proc)
        return wait_until(lambda: next(iter(self.x.find_windows(name=f"^{title}$")), None),
                          timeout=15, what=f"the window {title!r}")

    def start_fullscreen_window(self):
        window = self.start_xterm("fullscreen", "-fullscreen", "-bg", "#0000ff")
        wait_until(lambda: self.x.geometry(window) == (0, 0, 1280, 1024), timeout=10,
                   what="the window to go fullscreen")
        self.x.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        return window


class StackingCase(DesktopCase):
    """Subclasses name the window manager."""

    def root_windows(self, name):
        out = self.x.run(["xprop", "-root", name], check=False).stdout
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def override_redirect(self, window):
        out = self.x.run(["xwininfo", "-id", str(window)]).stdout
        return re.search(r"Override Redirect State:\s*(\w+)", out).group(1) == "yes"

    def parent(self, window):
        out = self.x.run(["xwininfo", "-children", "-id", str(window)]).stdout
        return int(re.search(r"Parent window id:\s*(0x[0-9a-f]+)", out).group(1), 16)

    def root(self):
        out = self.x.run(["xwininfo", "-root"]).stdout
        return int(re.search(r"Window id:\s*(0x[0-9a-f]+)", out).group(1), 16)

    def expect_unmanaged(self, overlay, when):
        self.assertTrue(self.override_redirect(overlay), f"not override-redirect {when}")
        self.assertEqual(self.parent(overlay), self.root(), f"framed by the manager {when}")
        self.assertNotIn(overlay, self.root_windows("_NET_CLIENT_LIST"),
                         f"managed by the window manager {when}")

    def first_run(self, **kw):
        """A copy started for the first time, once its Settings window was shown and closed."""
        program = self.start_program(settings=FIRST_RUN, **kw)
        settings = program.window("Settings")
        self.x.run(["wmctrl", "-i", "-c", str(settings)])
        wait_until(lambda: settings not in self.x.find_windows(name="^Settings$"), timeout=10,
                   what="the Settings window to close")
        return program, program.overlay(FIRST_RUN["width"], FIRST_RUN["height"])

    def restart_window_manager(self):
        raise NotImplementedError

    def test_overlay_stays_unmanaged_after_settings_and_a_manager_restart(self):
        pointer_to(self.x, 1100, 900)
        program, overlay = self.first_run()
        self.expect_unmanaged(overlay, "after the Settings window closed")

        # A manager starting afresh gives its windows back to the root and takes them on again.
        witness = self.start_xterm("witness", "-geometry", "20x5+600+600")
        wait_until(lambda: witness in self.root_windows("_NET_CLIENT_LIST"), timeout=10,
                   what="the manager to take on a window")
        watch = self.x.popen(["xev", "-id", str(witness), "-event", "structure"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(watch.stdout.close)
        self.addCleanup(stop_process, watch)
        time.sleep(0.3)  # xev watches once it has started
        self.restart_window_manager()
        reparented = []

        def taken_on_again():
            ready, _, _ = select.select([watch.stdout], [], [], 0.1)
            if ready:
                reparented.append(os.read(watch.stdout.fileno(), 65536).count(b"ReparentNotify"))
            return sum(reparented) >= 2 and witness in self.root_windows("_NET_CLIENT_LIST")
        wait_until(taken_on_again, timeout=20,
                   what="the window manager to start again and take its windows on")
        time.sleep(0.5)  # every window is taken on in the same pass
        self.expect_unmanaged(overlay, "after the window manager restarted")

        self.start_fullscreen_window()
        self.expect_picture_in_front(program, overlay, "of a focused fullscreen window", timeout=5)
        self.assertTrue(program.alive())

    def test_two_copies_at_rest_do_not_restack(self):
        pointer_to(self.x, 1100, 900)
        copies = [self.first_run(exe_name=f"VeltranePro {name}") for name in "AB"]
        time.sleep(1)  # the restacking that closing the Settings windows set off is over

        # Every restack of a window on the screen is a configure notice on the root's children.
        watch = self.x.popen(["xev", "-root", "-event", "substructure"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
        self.addCleanup(watch.stdout.close)
        self.addCleanup(stop_process, watch)
        time.sleep(3)
        stop_process(watch)
        notices = watch.stdout.read().decode(errors="replace").count("ConfigureNotify event")
        self.assertLess(notices, 10, "the copies restack each other at rest")
        for _, overlay in copies:
            self.expect_unmanaged(overlay, "with two copies running")
        self.assertTrue(all(program.alive() for program, _ in copies))


class OpenboxTest(StackingCase):
    window_manager = "openbox"

    def restart_window_manager(self):
        self.x.run(["openbox", "--restart"])


class FluxboxTest(StackingCase):
    window_manager = "fluxbox"

    def restart_window_manager(self):
        # fluxbox takes commands from other programs only when its settings allow it, and reads
        # them again on SIGHUP.
        init = os.path.join(self.x.tmp, "fluxbox-home", ".fluxbox", "init")
        with open(init, "a") as f:
            f.write("\nsession.screen0.allowRemoteActions: true\n")
        fluxbox = next(p for p in self.x._procs if p.args[0] == "fluxbox")  # the session's own
        fluxbox.send_signal(signal.SIGHUP)
        time.sleep(1)
        self.x.run(["fluxbox-remote", "Restart"])


class LockedScreenTest(DesktopCase):
    """A screen locker's window covers the screen above every other window and holds the grabs."""

    window_manager = "openbox"

    def lock_screen(self):
        proc = self.x.popen([sys.executable, os.path.join(HERE, "screen_locker.py"),
                             *map(str, LOCK_COLOUR)], stdout=subprocess.PIPE)
        self.addCleanup(proc.stdout.close)
        self.addCleanup(stop_process, proc)
        self.assertTrue(proc.stdout.readline().startswith(b"locked"),
                        "the locker did not lock the screen")
        return proc

    def open_window(self):
        self.start_xterm("below", "-geometry", "20x5+600+500")

    def shrink_screen(self):
        # Xvfb has one mode of its own; a smaller one is added for the test.
        self.x.run(["xrandr", "--newmode", "small", "60", "1024", "1100", "1200", "1300",
                    "768", "800", "820", "840"])
        self.x.run(["xrandr", "--addmode", "screen", "small"])
        self.addCleanup(self.x.run, ["xrandr", "--output", "screen", "--mode", "1280x1024",
                                     "--fb", "1280x1024"], check=False)
        self.x.run(["xrandr", "--output", "screen", "--mode", "small"])

    def expect_nothing_over_the_lock(self, when):
        shot = self.x.screenshot()
        foreign = [(x, y) for y in range(0, shot.height, 2) for x in range(0, shot.width, 2)
                   if shot.pixel(x, y) != LOCK_COLOUR]
        self.assertEqual(foreign[:5], [], f"something shows on the locked screen {when}")

    def test_nothing_of_the_overlay_shows_over_a_locked_screen(self):
        pointer_to(self.x, 300, 300)
        program = self.start_program(settings=FOLLOWING)
        overlay = program.overlay(FOLLOWING["width"], FOLLOWING["height"])
        # The user locks the screen while a fullscreen window is in front.
        fullscreen = self.start_fullscreen_window()
        self.expect_picture_in_front(program, overlay, "of the fullscreen window", timeout=5)
        locker = self.lock_screen()

        # Windows come up and change below the lock while the pointer moves and Shift+P is held.
        with self.x.holding(("shift",)):
            self.x.run(["xdotool", "keydown", "p"])
            self.addCleanup(self.x.run, ["xdotool", "keyup", "p"], check=False)
            changes = (("when a window came up below it", self.open_window),
                       ("when the screen's size changed", self.shrink_screen))
            for n, (when, change) in enumerate(changes):
                pointer_to(self.x, 500 + 20 * n, 400)
                change()
                time.sleep(0.5)
                self.expect_nothing_over_the_lock(when)
            self.x.run(["xdotool", "keyup", "p"])

        # Unlocked, the overlay is in front of the fullscreen window again.
        stop_process(locker)
        self.x.run(["xdotool", "windowactivate", "--sync", str(fullscreen)], check=False)
        self.expect_picture_in_front(program, overlay, "once the screen is unlocked", timeout=5)
        self.assertTrue(program.alive())


del DesktopCase, StackingCase

if __name__ == "__main__":
    unittest.main()
