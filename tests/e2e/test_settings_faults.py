"""End to end: the settings file when things go wrong while the program stores a value. Killed at
random moments while it stores over and over, the program leaves a file that reads whole, every
value in it, each the old or a new one; a killed write's leftovers do not spoil the next start. On
a full disk a change brings one error box that says so and where, later changes fail unsaid, and
the file stays as it was.

The kills' random delays come from a seed printed at the start; VP_KILL_SEED replays a run."""

import errno
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import xharness
from e2e_desktop import WithTrayHost, choose, docked_icon
from e2e_extra import children_with_role, extents, value_of
from xharness import (SETTINGS_FOLDER, SessionTestCase, accessible_application, read_bytes,
                      wait_until, write_settings)

# Started with these, the program has nothing to store at start-up.
SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 200, "onclick": 255, "width": 32, "height": 48}
A11Y = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
# Long enough for the start-up task (100 ms after start) or an error box to come, with a
# generous margin for a loaded machine.
SETTLE = 1.5

KILLS = 40
# A disk that takes this long to flush a file (fsync is delayed, by strace, before the kernel
# does it): a write then lasts long enough for random kills to land inside it often. The write
# itself is the program's own, unchanged.
FLUSH_DELAY_US = 15000
# Keys that move the focused scroll bar to either end: each press stores a value.
KEY_STREAM = ["Home", "End"] * 150
# How long after the first key the kill may come; the program is still storing then.
KILL_WITHIN = (0.05, 0.5)
TEMP_NAME = re.compile(r"^\.tmp-.{6}$")


def parse_settings(data):
    """The file's values as the program reads them: {lower-case name: number, or None for text
    that is no signed 32-bit number}, and the lines that hold no value."""
    text = data.decode("latin-1")
    if text.startswith("\xef\xbb\xbf"):
        text = text[3:]
    values, others = {}, []
    for line in text.split("\n"):
        trimmed = line.strip(" \t\r")
        name, eq, value = line.partition("=")
        if not eq or trimmed.startswith(("#", ";")):
            others.append(line)
            continue
        value = value.strip(" \t\r")
        number = int(value) if re.fullmatch(r"-?[0-9]+", value) else None
        if number is not None and not -2**31 <= number < 2**31:
            number = None
        values.setdefault(name.strip(" \t\r").lower(), number)
    return values, others



def temp_files(folder):
    return {name for name in os.listdir(folder) if TEMP_NAME.match(name)}


class SlowFlushProgram(xharness.Program):
    """The program run under strace, which holds each of its fsync calls back for a while. The
    seccomp filter (which needs -f) stops the program at fsync only, so the rest runs at speed."""

    def start(self):
        with open(self.log_path, "ab") as log:
            self.tracer = self.session.popen(
                ["strace", "-f", "--seccomp-bpf", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                 "-e", f"inject=fsync:delay_enter={FLUSH_DELAY_US}", "--", self.exe],
                env=self.env, cwd=self.cwd, stdout=log, stderr=subprocess.STDOUT)
        # strace starts the program as its child, after children of its own that try what the
        # kernel offers: the one running the executable is the process the tests see and kill.
        pid = wait_until(self._program_pid, timeout=10, what="the program under strace")
        self.proc = _Pid(pid, self.tracer)
        return self

    def _program_pid(self):
        children = f"/proc/{self.tracer.pid}/task/{self.tracer.pid}/children"
        try:
            with open(children) as f:
                found = f.read().split()
            for pid in found:
                if os.readlink(f"/proc/{pid}/exe") == os.path.realpath(self.exe):
                    return int(pid)
        except OSError:
            pass
        return None

    def kill(self):
        os.kill(self.pid, signal.SIGKILL)
        self.tracer.wait(10)

    def stop(self):
        xharness.stop_process(self.tracer)


class _Pid:
    """Enough of a Popen for the harness: the program's pid, alive while strace runs it."""

    def __init__(self, pid, tracer):
        self.pid, self.tracer = pid, tracer

    def poll(self):
        return None if os.path.exists(f"/proc/{self.pid}") and self.tracer.poll() is None else 1

    @property
    def returncode(self):
        return self.poll()


class FaultCase(WithTrayHost, SessionTestCase):
    session_bus = True

    def program(self, kind, config_home):
        """A program not yet started that keeps its settings under config_home; it ends with
        the test."""
        program = kind(self.x, env=A11Y)
        program.config_home = program.env["XDG_CONFIG_HOME"] = config_home
        self.addCleanup(program.stop)
        return program

    def prepare(self, program, values):
        folder = os.path.join(program.config_home, SETTINGS_FOLDER)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, ".product.ini"), "w") as f:
            f.write("presetswritten=1\n")
        write_settings(program.config_home, program.exe_base, values)

    def open_settings(self, program):
        """Opens the running program's Settings window from its tray icon once it is up."""
        program.overlay(SETTINGS["width"], SETTINGS["height"])
        icon = wait_until(lambda: docked_icon(self.x, self.panel, program.exe_base), timeout=15,
                          what="the tray icon to dock in the tray host")
        choose(self.x, program, icon, "Settings")
        return program.window("Settings")

    def transparency(self, program):
        """The accessible program and its Transparency group's controls."""
        app = wait_until(lambda: accessible_application(self.x, program.pid), timeout=15,
                         interval=0.2, what="the program on the accessibility bus")
        window = wait_until(lambda: app.find("filler", "Settings"), timeout=15, interval=0.2,
                            what="the Settings window's accessible")
        client = window.find("panel", "Transparency").children()[0]
        return app, client


class CrashMidWriteTest(FaultCase):

    def test_killed_while_storing_the_file_reads_whole_and_the_next_start_is_clean(self):
        seed = int(os.environ.get("VP_KILL_SEED") or random.SystemRandom().randrange(2**32))
        print(f"\nkill seed {seed} (VP_KILL_SEED={seed} replays it)", file=sys.stderr)
        rng = random.Random(seed)
        config_home = tempfile.mkdtemp(prefix="config-", dir=self.x.tmp)
        folder = os.path.join(config_home, SETTINGS_FOLDER)
        expected = dict(SETTINGS)
        bar_place, window_place = None, None
        in_write, changed = 0, 0
        for run in range(KILLS):
            program = self.program(SlowFlushProgram, config_home)
            if run == 0:
                self.prepare(program, SETTINGS)
            path = os.path.join(folder, program.exe_base + ".ini")
            before = read_bytes(path)
            temps_before = temp_files(folder)
            program.start()
            window = self.open_settings(program)
            self.assertEqual(self.x.error_boxes(program), [], f"an error box at start {run + 1}")
            if self.x.geometry(window) != window_place:
                # The window is centred on its first show: the bar is where it was last run.
                _, group = self.transparency(program)
                bar_place = extents(children_with_role(group, "scroll bar")[0])
                window_place = self.x.geometry(window)
            left, top, width, height = bar_place
            old = expected["noclick"]
            # The click on the bar's left arrow gives it the focus and steps it down by one.
            self.x.click(left + 4, top + height // 2)
            keys = self.x.popen(["xdotool", "key", "--delay", "2", *KEY_STREAM])
            try:
                time.sleep(rng.uniform(*KILL_WITHIN))
                program.kill()
            finally:
                xharness.stop_process(keys)
                self.x.run(["xdotool", "keyup", "Home", "End"], check=False)

            data = read_bytes(path)
            values, others = parse_settings(data)
            where = f"after kill {run + 1} (seed {seed}), the file holds {data!r}"
            self.assertTrue(data.endswith(b"\n"), "torn " + where)
            self.assertEqual(set(values), set(SETTINGS), where)
            self.assertEqual([line for line in others if line.strip()], [], where)
            for name, value in values.items():
                allowed = {expected[name]}
                if name == "noclick":
                    allowed |= {max(old - 1, 0), 0, 255}
                self.assertIn(value, allowed, f"{name} {where}")
            expected = values
            if temp_files(folder) - temps_before:
                in_write += 1
            changed += data != before
        print(f"{KILLS} kills: {in_write} while a temporary file was being written, "
              f"{changed} found the file changed since that run's start", file=sys.stderr)
        # With each flush held back, a good share of the kills land inside a write.
        self.assertGreaterEqual(in_write, KILLS // 8, "too few kills landed inside a write")

        # The temporary files of the killed writes do not trouble the next start, which shows
        # the last stored values and stores nothing.
        last = read_bytes(path)
        program = self.program(xharness.Program, config_home)
        program.start()
        overlay = program.overlay(expected["width"], expected["height"])
        time.sleep(SETTLE)
        self.assertEqual(self.x.error_boxes(program), [], "an error box came up:\n" + program.log())
        self.assertTrue(program.alive(), program.log())
        wait_until(lambda: self.x.opacity(overlay) == expected["noclick"], timeout=5,
                   what=lambda: f"the overlay's idle opacity {expected['noclick']}, it is "
                                f"{self.x.opacity(overlay)}")
        self.assertEqual(read_bytes(path), last)


class FullDiskTest(FaultCase):

    def test_a_change_on_a_full_disk_brings_one_box_naming_the_cause_and_keeps_the_file(self):
        if os.geteuid() != 0:
            self.skipTest("mounting a small file system needs root")
        config_home = tempfile.mkdtemp(prefix="full-", dir=self.x.tmp)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k,mode=0700", "vp-full",
                                  config_home], capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a tmpfs: " + mounted.stderr.strip())
        program = self.program(xharness.Program, config_home)
        try:
            self.change_on_a_full_disk(program)
        finally:
            # The program holds the folder open: it goes before the mount does.
            program.stop()
            if subprocess.run(["umount", config_home]).returncode != 0:
                subprocess.run(["umount", "--lazy", config_home], check=False)

    def change_on_a_full_disk(self, program):
        self.prepare(program, SETTINGS)
        folder = os.path.join(program.config_home, SETTINGS_FOLDER)
        path = os.path.join(folder, program.exe_base + ".ini")
        data = read_bytes(path)
        program.start()
        window = self.open_settings(program)

        filler = subprocess.run(["dd", "if=/dev/zero", "bs=4k",
                                 "of=" + os.path.join(program.config_home, "filler")],
                                capture_output=True, text=True)
        self.assertIn(os.strerror(errno.ENOSPC), filler.stderr)
        self.assertEqual(os.statvfs(program.config_home).f_bavail, 0)

        # The idle opacity typed and set, as a user does.
        app, group = self.transparency(program)
        self.x.click(*children_with_role(group, "text")[0].centre())
        self.x.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"])
        self.x.run(["xdotool", "type", "--delay", "20", "--", "100"])
        self.x.click(*children_with_role(group, "push button")[0].centre())

        box = wait_until(lambda: app.find("alert message"), timeout=15, interval=0.2,
                         what="the error box")
        self.assertIn(f'in "{folder}": {os.strerror(errno.ENOSPC)}', box.find("label").name)
        time.sleep(SETTLE)
        self.assertEqual(len(self.x.error_boxes(program)), 1, "more than one error box")
        self.x.click(*box.find("push button", "OK").centre())
        wait_until(lambda: not self.x.error_boxes(program), timeout=5, what="the box to close")
        # Gone on past the box, the user steps the bar up from the 100 this run keeps: that
        # fails for the same cause, unsaid.
        bar = children_with_role(group, "scroll bar")[0]
        left, top, width, height = extents(bar)
        self.x.click(left + width - 4, top + height // 2)
        wait_until(lambda: value_of(bar) == 101, timeout=5,
                   what=lambda: f"the bar one step up, it stands at {value_of(bar)}")
        time.sleep(SETTLE)
        self.assertEqual(self.x.error_boxes(program), [], "another error box came up")
        self.assertTrue(program.alive(), program.log())
        self.assertIn(window, self.x.find_windows(name="^Settings$", pid=program.pid))
        self.assertEqual(read_bytes(path), data)
        self.assertEqual(temp_files(folder), set(), "a temporary file was left behind")


class LockHeldTest(FaultCase):

    def hold_lock(self, lock):
        holder = self.x.popen(["flock", lock, "sleep", "600"])
        self.addCleanup(xharness.stop_process, holder)
        wait_until(lambda: subprocess.run(["flock", "-n", lock, "true"]).returncode != 0,
                   timeout=5, what="the lock to be taken")
        return holder

    def set_idle_opacity(self, program, app, group, value):
        """Types the idle opacity and clicks Set, as a user does; a box that follows is answered
        with OK. True when a box came."""
        self.x.click(*children_with_role(group, "text")[0].centre())
        self.x.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"])
        self.x.run(["xdotool", "type", "--delay", "20", "--", str(value)])
        self.x.click(*children_with_role(group, "push button")[0].centre())
        # The first write waits two seconds for the lock.
        try:
            box = wait_until(lambda: app.find("alert message"), timeout=6, interval=0.2,
                             what="the error box")
        except AssertionError:
            return False
        self.assertIn("another program has held it", box.find("label").name)
        self.x.click(*box.find("push button", "OK").centre())
        wait_until(lambda: not self.x.error_boxes(program), timeout=5, what="the box to close")
        return True

    def test_a_value_not_stored_gives_way_to_a_newer_one_and_a_failure_back_is_shown(self):
        config_home = tempfile.mkdtemp(prefix="config-", dir=self.x.tmp)
        program = self.program(xharness.Program, config_home)
        self.prepare(program, SETTINGS)
        folder = os.path.join(config_home, SETTINGS_FOLDER)
        lock = os.path.join(folder, ".lock")
        path = os.path.join(folder, program.exe_base + ".ini")
        stored = lambda: parse_settings(read_bytes(path))[0].get("noclick")
        program.start()
        self.open_settings(program)
        app, group = self.transparency(program)
        bar = children_with_role(group, "scroll bar")[0]
        overlay = self.x.find_windows(name="^" + xharness.TITLE + "$", pid=program.pid)[0]

        holder = self.hold_lock(lock)
        self.assertTrue(self.set_idle_opacity(program, app, group, 120))
        wait_until(lambda: value_of(bar) == 120, timeout=5,
                   what=lambda: f"the bar at the 120 this run keeps, it is at {value_of(bar)}")
        self.assertEqual(stored(), SETTINGS["noclick"])
        # Written from outside after the failure: the overlay and the bar take it.
        write_settings(config_home, program.exe_base, {"noclick": 150}, keep_others=True)
        wait_until(lambda: value_of(bar) == 150 and self.x.opacity(overlay) == 150, timeout=5,
                   what=lambda: f"the bar and the overlay at 150, they are at {value_of(bar)} "
                                f"and {self.x.opacity(overlay)}")

        # Once a value is stored again, the lock held again is told again, once while it lasts.
        xharness.stop_process(holder)
        self.assertFalse(self.set_idle_opacity(program, app, group, 151))
        self.assertEqual(stored(), 151)
        self.hold_lock(lock)
        self.assertTrue(self.set_idle_opacity(program, app, group, 152),
                        "no box for the lock held again")
        self.assertFalse(self.set_idle_opacity(program, app, group, 153),
                         "a second box for the same cause")
        self.assertEqual(stored(), 151)
        self.assertTrue(program.alive(), program.log())


if __name__ == "__main__":
    unittest.main()
