"""End to end: while the session is locked nothing of the overlay shows and no key is read, and at
the unlock it comes back as it was. The lock is learnt from the desktop's services (stand-ins for
the screen saver services on a private session bus and for the login manager on a private system
bus), from the X server's screen saver, and from a locker that tells nobody but covers every
monitor with windows of its own."""

import os
import re
import subprocess
import sys
import time
import unittest

from e2e_desktop import pointer_to
from xharness import TITLE, SessionTestCase, stop_process, wait_until

FOLLOWING = {"firstime": 1, "followpointer": 1, "hideuntilclick": 0,
             "noclick": 255, "onclick": 255, "width": 32, "height": 48}
LOCK_COLOUR = (40, 0, 60)
HERE = os.path.dirname(os.path.abspath(__file__))


def lock_services_path():
    path = os.environ.get("VP_LOCK_SERVICES") or os.path.join(
        os.environ.get("VP_BUILD_DIR", os.path.join(HERE, "..", "..", "build")),
        "tests", "e2e", "vp_lock_services")
    if not os.access(path, os.X_OK):
        raise RuntimeError("stand-in services not built: " + path)
    return path


class LockServices:
    """The stand-in services, told on stdin what to announce."""

    def __init__(self, session, env, *services):
        self.proc = session.popen([lock_services_path(), *services], env=env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().strip()
        if line != "ready":
            stop_process(self.proc)
            raise RuntimeError(f"the stand-in services did not start ({line!r})")

    def say(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        assert self.proc.stdout.readline().strip() == "ok"

    def stop(self):
        self.proc.stdin.close()
        self.proc.stdout.close()
        stop_process(self.proc)


class LockCase(SessionTestCase):

    def lock_screen(self, *args):
        proc = self.x.popen([sys.executable, os.path.join(HERE, "screen_locker.py"),
                             *map(str, LOCK_COLOUR), *args], stdout=subprocess.PIPE)
        self.addCleanup(proc.stdout.close)
        self.addCleanup(stop_process, proc)
        self.assertTrue(proc.stdout.readline().startswith(b"locked"),
                        "the locker did not lock the screen")
        return proc

    def mapped(self, window):
        out = self.x.run(["xwininfo", "-id", str(window)], check=False).stdout
        return "IsViewable" in out or "IsUnviewable" in out

    def expect_mapped(self, window, mapped, when):
        wait_until(lambda: self.mapped(window) == mapped, timeout=10,
                   what=f"the overlay {'shown' if mapped else 'hidden'} {when}")

    def foreign_pixels(self):
        shot = self.x.screenshot()
        return [(x, y) for y in range(0, shot.height, 2) for x in range(0, shot.width, 2)
                if shot.pixel(x, y) != LOCK_COLOUR]

    def expect_nothing_over_the_lock(self, when):
        # The lock colour fills the screen once the overlay is gone.
        try:
            wait_until(lambda: not self.foreign_pixels(), timeout=5, interval=0.2)
        except Exception:
            pass
        self.assertEqual(self.foreign_pixels()[:5], [],
                         f"something shows on the locked screen {when}")

    def type_shift_p_and_move(self, when):
        """Shift+P held while the pointer moves over the locked screen, which stays clean."""
        with self.x.holding(("shift",)):
            self.x.run(["xdotool", "keydown", "p"])
            self.addCleanup(self.x.run, ["xdotool", "keyup", "p"], check=False)
            for x, y in ((300, 300), (900, 500), (400, 700)):
                pointer_to(self.x, x, y)
                time.sleep(0.4)
                self.expect_nothing_over_the_lock(f"{when}, Shift+P held at {x},{y}")
            self.x.run(["xdotool", "keyup", "p"])


class AnnouncedLockTest(LockCase):
    """The desktop's services announce the lock; the program hears them on the session bus and
    on the system bus."""

    session_bus = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The system bus is a private bus of its own too.
        out = cls.x.run(["dbus-daemon", "--session", "--fork", "--nopidfile",
                         "--print-address=1", "--print-pid=1"]).stdout.split()
        cls.system_bus, cls.system_bus_pid = out[0], int(out[1])

    @classmethod
    def tearDownClass(cls):
        os.kill(cls.system_bus_pid, 15)
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.services = LockServices(self.x, self.x.env(DBUS_SYSTEM_BUS_ADDRESS=self.system_bus),
                                     "--saver", "--gnome", "--login")
        self.addCleanup(self.services.stop)

    def start(self, **kw):
        return self.start_program(settings=FOLLOWING,
                                  env={"DBUS_SYSTEM_BUS_ADDRESS": self.system_bus}, **kw)

    def test_a_managed_fullscreen_locker_that_announces_the_lock_covers_the_overlay(self):
        pointer_to(self.x, 300, 300)
        program = self.start()
        overlay = program.overlay(FOLLOWING["width"], FOLLOWING["height"])
        self.expect_picture_in_front(program, overlay, "before the lock")
        # A locker the window manager takes on, fullscreen with the focus and both grabs, and
        # its daemon's word on the session bus.
        locker = self.lock_screen("--managed")
        self.services.say("saver 1")
        self.type_shift_p_and_move("while locked")
        self.assertFalse(self.mapped(overlay), "the overlay's window is up while locked")

        self.services.say("saver 0")
        stop_process(locker)
        self.expect_picture_in_front(program, overlay, "once the screen is unlocked")
        self.assertTrue(program.alive())

    def test_each_service_hides_the_overlay_while_it_says_locked(self):
        pointer_to(self.x, 300, 300)
        program = self.start()
        overlay = program.overlay(FOLLOWING["width"], FOLLOWING["height"])
        self.expect_picture_in_front(program, overlay, "before the lock")
        for service in ("login", "saver", "gnome"):
            self.services.say(f"{service} 1")
            self.expect_mapped(overlay, False, f"while {service} says locked")
            self.services.say(f"{service} 0")
            self.expect_mapped(overlay, True, f"once {service} says unlocked")
        # Locked by two, it stays hidden until both say unlocked.
        self.services.say("login 1")
        self.services.say("saver 1")
        self.services.say("login 0")
        time.sleep(1)
        self.assertFalse(self.mapped(overlay), "shown while the screen saver still says locked")
        self.services.say("saver 0")
        self.expect_mapped(overlay, True, "once both say unlocked")

    def test_a_copy_started_on_a_locked_session_shows_only_after_the_unlock(self):
        pointer_to(self.x, 300, 300)
        self.services.say("login 1")
        program = self.start(exe_name="VeltranePro Locked")
        window = wait_until(lambda: next(iter(self.x.find_windows(
            name="^" + re.escape(TITLE) + "$", pid=program.pid, visible=False)), None),
            timeout=15, what="the copy's overlay window")
        time.sleep(1.5)
        self.assertFalse(self.mapped(window), "a copy started while locked shows")
        self.services.say("login 0")
        self.expect_mapped(window, True, "once unlocked")


class SilentLockerTest(LockCase):
    """A locker that tells nobody: one override-redirect window per monitor, above every other
    window, with both grabs; and the X server's own screen saver."""

    MONITORS = ("640x1024+0+0", "640x1024+640+0")

    def setUp(self):
        super().setUp()
        self.x.run(["xrandr", "--setmonitor", "left", "640/169x1024/271+0+0", "screen"])
        self.x.run(["xrandr", "--setmonitor", "right", "640/169x1024/271+640+0", "none"])
        self.addCleanup(self.x.run, ["xrandr", "--delmonitor", "right"], check=False)
        self.addCleanup(self.x.run, ["xrandr", "--delmonitor", "left"], check=False)

    def test_windows_covering_every_monitor_cover_the_overlay_and_a_copy_started_then(self):
        pointer_to(self.x, 300, 300)
        program = self.start_program(settings=FOLLOWING)
        overlay = program.overlay(FOLLOWING["width"], FOLLOWING["height"])
        self.expect_picture_in_front(program, overlay, "before the lock")
        locker = self.lock_screen(*self.MONITORS)
        self.type_shift_p_and_move("while locked")
        copy = self.start_program(settings=FOLLOWING, exe_name="VeltranePro Copy")
        wait_until(lambda: self.x.find_windows(name="^" + re.escape(TITLE) + "$", pid=copy.pid,
                                               visible=False), timeout=15,
                   what="the copy's overlay window")
        time.sleep(1.5)
        self.expect_nothing_over_the_lock("once a copy started")
        # Hidden, not only covered: it reads no key either.
        self.assertFalse(self.mapped(overlay), "the overlay's window is up while locked")

        stop_process(locker)
        self.expect_picture_in_front(program, overlay, "once the screen is unlocked")
        copy_overlay = copy.overlay(FOLLOWING["width"], FOLLOWING["height"])
        self.expect_mapped(copy_overlay, True, "for the copy once unlocked")

    def test_one_monitor_covered_is_no_lock(self):
        pointer_to(self.x, 300, 300)
        program = self.start_program(settings=FOLLOWING)
        overlay = program.overlay(FOLLOWING["width"], FOLLOWING["height"])
        self.expect_picture_in_front(program, overlay, "before the other monitor is covered")
        self.lock_screen(self.MONITORS[1])
        # The locker's grab confines the pointer to its own window, so the overlay follows it
        # there, under the locker as under a menu: what shows it is no lock is that the overlay
        # stays up, where a lock takes it down.
        for _ in range(15):
            time.sleep(0.1)
            self.assertTrue(self.mapped(overlay), "the overlay went down with one monitor covered")

    def test_the_servers_screen_saver_hides_the_overlay_while_on(self):
        pointer_to(self.x, 300, 300)
        program = self.start_program(settings=FOLLOWING)
        overlay = program.overlay(FOLLOWING["width"], FOLLOWING["height"])
        self.expect_picture_in_front(program, overlay, "before the screen saver")
        self.x.run(["xset", "s", "activate"])
        self.addCleanup(self.x.run, ["xset", "s", "reset"], check=False)
        self.expect_mapped(overlay, False, "while the screen saver is on")
        self.x.run(["xset", "s", "reset"])
        self.expect_mapped(overlay, True, "once the screen saver is off")


del LockCase

if __name__ == "__main__":
    unittest.main()
