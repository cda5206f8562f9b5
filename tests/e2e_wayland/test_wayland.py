"""End to end on Wayland (a private headless sway): the overlay is a layer surface showing the
picture exactly with the key colour cut out; a drag with the left button moves it exactly as far
as the pointer and a double-click ends the program; the key colour and a hidden overlay let
clicks through to the window below; the Settings window is a floating Wayland window with
following greyed out; where no input device can be read the program says what to do and runs on;
and nothing of it shows over swaylock while the session says it is locked."""

import ast
import glob
import os
import select
import shutil
import signal
import subprocess
import time
import unittest

from wharness import (KEY_COLOUR, WaylandTestCase, click_target_path, descendants,
                      find_picture, stop_process, wait_until)

# Started with these, the program skips its first-run step and stays where it was put.
SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}
IDLE = "mouse-empty.png"
# Inside the mouse body of the idle picture at its own size: never key colour.
BODY = (15, 24)
# The click target's colour (tests/e2e_wayland/click_target.cpp).
TARGET_COLOUR = (0, 96, 160)


def key_pixel_near_the_centre(picture):
    """A key-coloured pixel with only key colour around it, as near the picture's middle as
    there is one: a click there must go through, though picture surrounds it."""
    def all_key(x, y):
        return all(0 <= x + dx < picture.width and 0 <= y + dy < picture.height
                   and picture.pixel(x + dx, y + dy)[:3] == KEY_COLOUR
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    candidates = [(x, y) for y in range(picture.height) for x in range(picture.width)
                  if all_key(x, y)]
    cx, cy = picture.width // 2, picture.height // 2
    return min(candidates, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2)


class OverlayTest(WaylandTestCase):

    def start_overlay(self, **settings):
        settings = {**SETTINGS, **settings}
        program = self.start_program(settings=settings)
        picture = self.picture(IDLE, settings["width"], settings["height"])
        return program, picture, program.overlay_at(picture)

    def test_the_idle_picture_shows_exactly_at_the_stored_size_with_the_key_colour_cut(self):
        # find_picture asks for every opaque pixel as it is and black (sway's background)
        # wherever the picture has the key colour.
        for width, height in ((32, 48), (64, 96)):
            with self.subTest(size=(width, height)):
                program, picture, (left, top) = self.start_overlay(width=width, height=height)
                try:
                    # The first frame is the window as designed, before its first size refresh,
                    # as on X11: the designed picture at (68, 40) beside the state picture at its
                    # corner. From the first single sighting on, it shows at one place only.
                    sightings = program.sightings
                    first = next(i for i, seen in enumerate(sightings) if len(seen) == 1)
                    self.assertEqual([seen for seen in sightings[first:] if len(seen) > 1], [],
                                     "the picture on screen twice at once")
                    designed = sorted([(left, top), (left + 68, top + 40)])
                    for seen in sightings[:first]:
                        if len(seen) > 1:
                            self.assertEqual(sorted(seen), designed, "the picture twice at start")
                    shot = self.wl.screenshot()
                    self.assertEqual(find_picture(shot, picture), [(left, top)])
                    self.assertEqual(shot.find_colour(KEY_COLOUR), [],
                                     "key-coloured pixels on the screen")
                finally:
                    program.stop()  # before the next size's program starts

    def drag(self, start, by, steps=5):
        """Presses the left button at `start`, moves the seat's cursor by `by` in steps and
        releases it there."""
        self.wl.pointer_to(*start)
        self.wl.press()
        try:
            for step in range(1, steps + 1):
                self.wl.pointer_by(by[0] * step // steps - by[0] * (step - 1) // steps,
                                   by[1] * step // steps - by[1] * (step - 1) // steps)
                time.sleep(0.03)
        finally:
            self.wl.release()
            self.wl.park_pointer()

    def test_a_left_button_drag_moves_the_overlay_exactly_as_far_as_the_pointer(self):
        program, picture, place = self.start_overlay()
        for by in ((40, 25), (-70, 3), (1, -1)):
            with self.subTest(by=by):
                self.drag((place[0] + BODY[0], place[1] + BODY[1]), by)
                want = (place[0] + by[0], place[1] + by[1])
                seen = {}

                def moved():
                    seen["at"] = find_picture(self.wl.screenshot(), picture)
                    return seen["at"] == [want]
                wait_until(moved, timeout=5, interval=0.05,
                           what=lambda: f"the overlay at {want} after a drag by {by} from "
                                        f"{place}, seen at {seen.get('at')}")
                time.sleep(0.3)  # released, it stays where the drag left it
                self.assertEqual(find_picture(self.wl.screenshot(), picture), [want])
                place = want
        self.assertTrue(program.alive())

    def test_a_double_click_on_the_overlay_ends_the_program_with_status_0(self):
        program, picture, (left, top) = self.start_overlay()
        self.wl.click(left + BODY[0], top + BODY[1], count=2)
        self.assertEqual(program.wait_exit(5), 0, program.log())


class ClickTarget:
    """The window below the overlay: sway tiles it over the whole output; it prints where each
    press reaches it."""

    def __init__(self, session):
        path = click_target_path()
        if not os.access(path, os.X_OK):
            raise RuntimeError("click target not built: " + path)
        self.session = session
        self.proc = session.user_popen([path], env=session.user_env(QT_QPA_PLATFORM="wayland"),
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self._pending = b""
        wait_until(lambda: session.windows("click target"), timeout=15,
                   what="the click target's window")
        wait_until(lambda: session.screenshot().pixel(640, 512) == TARGET_COLOUR, timeout=15,
                   what="the click target drawn over the output")
        self.take()

    def take(self, settle=0.3):
        """The places of the presses that reached the window since the last call."""
        time.sleep(settle)
        while select.select([self.proc.stdout], [], [], 0)[0]:
            chunk = os.read(self.proc.stdout.fileno(), 4096)
            if not chunk:
                break
            self._pending += chunk
        lines, _, self._pending = self._pending.rpartition(b"\n")
        return [tuple(int(v) for v in line.split()[1:3]) for line in lines.split(b"\n")
                if line.startswith(b"clicked ")]


class ClickThroughTest(WaylandTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.below = ClickTarget(cls.wl)
        except BaseException:
            cls.wl.stop()
            raise

    def test_key_colour_and_a_hidden_overlay_let_clicks_through_to_the_window_below(self):
        program = self.start_program(settings=SETTINGS)
        picture = self.picture(IDLE)
        left, top = program.overlay_at(picture, background=TARGET_COLOUR)
        body = (left + BODY[0], top + BODY[1])
        kx, ky = key_pixel_near_the_centre(picture)
        key = (left + kx, top + ky)
        # (where, what reaches the window below)
        for where, through in ((body, []), (key, [key])):
            with self.subTest(shown=True, at=where):
                self.wl.click(*where)
                self.assertEqual(self.below.take(), through)
        self.assertTrue(program.alive())
        program.stop()

        # Hidden until a click, the overlay shows nothing once its first tick has read the
        # settings (before, it shows as designed, as on X11), and every click goes through, a
        # double-click too. Its opacity is then 1 of 255, which is at most one step off what
        # lies below.
        program = self.start_program(settings={**SETTINGS, "hideuntilclick": 1})

        def visible(shot):
            return {colour for colour in (shot.pixel(x, y)
                                          for y in range(top, top + picture.height)
                                          for x in range(left, left + picture.width))
                    if max(abs(a - b) for a, b in zip(colour, TARGET_COLOUR)) > 1}

        # Its first frame comes within the first second; the settings' with its first tick.
        time.sleep(1)
        wait_until(lambda: not visible(self.wl.screenshot()), timeout=5,
                   what="the overlay hidden until a click")
        shown, deadline = {}, time.monotonic() + 3
        while time.monotonic() < deadline:
            shot, since = self.wl.screenshot(), time.monotonic() - (deadline - 3)
            colours = visible(shot)
            if colours:
                shown[round(since, 2)] = sorted(colours)[:4]
        with self.subTest(shown=False, what="nothing on screen"):
            seen = sorted(shown.items())
            if seen:
                self.fail(f"the hidden overlay on screen in {len(seen)} shots: (seconds from its "
                          f"start, colours) first {seen[:2]}, last {seen[-1:]}")
        self.assertTrue(program.alive(), program.log())
        for count in (1, 2):
            with self.subTest(shown=False, clicks=count):
                self.wl.click(*body, count=count)
                self.assertEqual(self.below.take(), [body] * count)
        time.sleep(0.5)
        self.assertTrue(program.alive(), "a double-click on the hidden overlay ended it")


# AT-SPI's state bits (org.a11y.atspi.Accessible.GetState).
ATSPI_STATE_ENABLED = 8
ATSPI_STATE_SHOWING = 25


def states(node):
    out = node._call("org.a11y.atspi.Accessible.GetState")
    low, high = ast.literal_eval(out.replace("uint32 ", ""))[0]
    return {bit for bit in range(64) if (low | high << 32) >> bit & 1}


class DesktopWindowsTest(WaylandTestCase):
    """Windows the program opens besides the overlay, read through the accessibility bus."""

    session_bus = True
    A11Y = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def test_a_first_run_opens_the_settings_window_with_following_greyed_out(self):
        program = self.start_program(env=self.A11Y)  # no settings file: a first run
        window = program.window("Settings")
        self.assertEqual(window["shell"], "xdg_shell", "the Settings window is no Wayland window")
        # Of one size only, as its controls are laid out: sway floats it rather than tiling it
        # over the output.
        self.assertEqual(window["type"], "floating_con", "sway tiles the Settings window")
        self.assertEqual((window["rect"]["width"], window["rect"]["height"]), (387, 313))
        app = program.accessible()
        settings = wait_until(lambda: app.find("filler", "Settings"), timeout=15, interval=0.3,
                              what="the Settings window's accessible")
        follow = settings.find("check box", "Follow Mouse Pointer")
        hide = settings.find("check box", "Hide Until Click")
        self.assertIsNotNone(follow)
        self.assertNotIn(ATSPI_STATE_ENABLED, states(follow), "the Follow box can be ticked")
        self.assertIn(ATSPI_STATE_ENABLED, states(hide))
        note = settings.find("label", "The desktop hides where the pointer is")
        self.assertIsNotNone(note, "no note beside the greyed Follow box")
        self.assertIn(ATSPI_STATE_SHOWING, states(note))

    def test_without_a_readable_input_device_it_says_what_is_the_case_once_and_runs_on(self):
        # The test's user is in no "input" group; CI's machine has no /dev/input at all. Where
        # there is no device, joining the group would not help: it says that none was found.
        devices = glob.glob("/dev/input/event*")
        readable = [d for d in devices
                    if self.wl.user_run(["test", "-r", d]).returncode == 0]
        if readable:
            self.skipTest(f"{self.wl.user} can read input devices here: {readable}")
        if devices:
            key, expected, absent = "usermod", ["usermod -aG input", '"input" group'], "found no"
        else:
            # The box starts its sentence with a capital.
            key, expected, absent = "ound no", ["ound no keyboard or mouse", "/dev/input"], "usermod"
        program = self.start_program(settings=SETTINGS, env=self.A11Y)
        program.overlay_at(self.picture(IDLE))
        wait_until(lambda: key in program.stderr(), timeout=10,
                   what=lambda: f"the message on stderr; it holds:\n{program.stderr()}")
        app = program.accessible()
        box = wait_until(lambda: app.find("alert message"), timeout=15, interval=0.3,
                         what="the error box's accessible")
        text = box.find("label").name
        for said, where in ((program.stderr(), "stderr"), (text, "the error box")):
            with self.subTest(where):
                for words in expected:
                    self.assertIn(words, said)
                self.assertNotIn(absent, said)
        time.sleep(2)
        self.assertEqual(program.stderr().count(key), 1, program.stderr())
        self.assertTrue(program.alive())
        program.overlay_at(self.picture(IDLE))  # still on screen


class SessionLockTest(WaylandTestCase):
    """swaylock on sway 1.7 draws a layer surface of its own (sway has no session-lock protocol)
    and tells nobody: the compositor keeps the overlay, a layer surface too, above it. Started
    through a wrapper that sets the login manager's LockedHint around it, as the README advises,
    the lock is told; here the login manager is a stand-in on a private system bus."""

    LOCK_COLOUR = (0x28, 0x1E, 0x3C)
    WRAPPER = """#!/bin/sh
hint() {
    gdbus call --system --dest org.freedesktop.login1 \\
        --object-path /org/freedesktop/login1/session/auto \\
        --method org.freedesktop.login1.Session.SetLockedHint "$1" >/dev/null
}
hint true
swaylock "$@"
hint false
"""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if not shutil.which("swaylock") or not shutil.which("gdbus"):
            cls.wl.stop()
            raise unittest.SkipTest("needs swaylock and gdbus")
        services = os.environ.get("VP_LOCK_SERVICES")
        if not services or not os.access(services, os.X_OK):
            cls.wl.stop()
            raise RuntimeError("stand-in services not built: " + str(services))
        cls.bus = cls.wl.user_popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--print-address=1"], stdout=subprocess.PIPE)
        cls.system_bus = cls.bus.stdout.readline().decode().strip()
        cls.login = cls.wl.user_popen([services, "--login"],
                                      env=cls.wl.user_env(DBUS_SYSTEM_BUS_ADDRESS=cls.system_bus),
                                      stdout=subprocess.PIPE, stdin=subprocess.PIPE)
        if cls.login.stdout.readline().strip() != b"ready":
            raise RuntimeError("the stand-in login manager did not start")
        cls.wrapper = os.path.join(cls.wl.user_folder("lock"), "lock-session")
        with open(cls.wrapper, "w") as f:
            f.write(cls.WRAPPER)
        os.chmod(cls.wrapper, 0o755)

    @classmethod
    def tearDownClass(cls):
        # The session ends both; their pipes go first.
        for stream in (cls.bus.stdout, cls.login.stdout, cls.login.stdin):
            stream.close()
        super().tearDownClass()

    def overlay_pixels(self):
        shot = self.wl.screenshot()
        return sum(1 for y in range(0, shot.height, 2) for x in range(0, shot.width, 2)
                   if shot.pixel(x, y) != self.LOCK_COLOUR)

    def lock(self):
        locker = self.wl.user_popen(
            [self.wrapper, "-c", "%02x%02x%02x" % self.LOCK_COLOUR],
            env=self.wl.user_env(DBUS_SYSTEM_BUS_ADDRESS=self.system_bus))
        self.addCleanup(stop_process, locker)
        return locker

    def unlock(self, locker):
        # swaylock ends on SIGUSR1 as on the right password; the wrapper then clears the hint.
        for pid in descendants(locker.pid) - {locker.pid}:
            with open(f"/proc/{pid}/comm") as f:
                if f.read().strip() == "swaylock":
                    os.kill(pid, signal.SIGUSR1)
        locker.wait(10)

    def test_nothing_of_the_overlay_shows_over_swaylock_while_the_session_is_locked(self):
        env = {"DBUS_SYSTEM_BUS_ADDRESS": self.system_bus}
        program = self.start_program(settings=SETTINGS, env=env)
        picture = self.picture(IDLE)
        place = program.overlay_at(picture)
        locker = self.lock()
        wait_until(lambda: self.overlay_pixels() == 0, timeout=10, interval=0.2,
                   what=lambda: f"only the lock colour on screen ({self.overlay_pixels()} "
                                "pixels of something else)")
        # A copy started while locked shows nothing either.
        copy = self.start_program(settings=SETTINGS, env=env)
        time.sleep(2)
        self.assertTrue(copy.alive(), copy.log())
        self.assertEqual(self.overlay_pixels(), 0, "something shows over the locked screen")

        # Unlocked, both show where the program was (the copy was put at the same place).
        self.unlock(locker)
        self.assertEqual(program.overlay_at(picture), place)


if __name__ == "__main__":
    unittest.main()
