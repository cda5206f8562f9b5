"""End to end: the settings file as the user keeps it. Starting with valid settings changes
nothing, so a read-only folder is fine; a real change keeps the file's mode and a link to where
the file really is; a byte-order mark is no reason to start afresh; every executable name, long or
odd, has a file of its own; leftovers of a killed write are cleared; the lock file is never
followed out of the folder."""

import os
import stat
import subprocess
import tempfile
import time
import unittest

import xharness
from e2e_desktop import pointer_to, read_ini
from xharness import (SETTINGS_FOLDER, TITLE, SessionTestCase, accessible_application,
                      read_bytes, wait_until, write_settings)

# Started with these, the program has nothing to store: no first run, every value in range.
SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}
# The width out of range: the start-up check stores the default picture's width, 32.
NEEDS_WIDTH = {**SETTINGS, "width": 5}
A11Y = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
BOM = b"\xef\xbb\xbf"
# The start-up task runs 100 ms after start; on a loaded machine it gets a generous margin.
STARTUP_WAIT = 1.5


class Program(xharness.Program):
    """A run of the program that can be started through a command that then executes it."""

    launcher = ()

    def start(self):
        with open(self.log_path, "ab") as log:
            self.proc = self.session.popen([*self.launcher, self.exe], env=self.env, cwd=self.cwd,
                                           stdout=log, stderr=subprocess.STDOUT)
        return self


def folder_of(program):
    return os.path.join(program.config_home, SETTINGS_FOLDER)


def file_of(program):
    return os.path.join(folder_of(program), program.exe_base + ".ini")


def write_file(path, data, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if mode is not None:
        os.chmod(path, mode)


def ini_text(values):
    return "".join(f"{name}={value}\n" for name, value in values.items()).encode()



def contents(folder):
    """{file name: bytes} of the regular files in the folder."""
    return {name: read_bytes(os.path.join(folder, name)) for name in os.listdir(folder)
            if os.path.isfile(os.path.join(folder, name))}


class SettingsFileCase(SessionTestCase):

    def program(self, settings=None, config_home=None, **kw):
        """A program not yet started, with the product's once-per-user step done so that only
        the copy's own file is in play. Programs given the same config_home share a folder."""
        program = Program(self.x, **kw)
        self.addCleanup(program.stop)
        if config_home:
            program.config_home = program.env["XDG_CONFIG_HOME"] = config_home
        write_file(os.path.join(folder_of(program), ".product.ini"), b"presetswritten=1\n")
        if settings is not None:
            write_settings(program.config_home, program.exe_base, settings)
        return program

    def started_without_box(self, program, first_run=False):
        """Starts the program and waits until its start-up task is over: the Settings window is
        up on a first run, the overlay otherwise. Fails at once on an error box."""
        program.start()
        wanted = "^Settings$" if first_run else "^" + TITLE + "$"

        def no_box():
            self.assertEqual(self.x.error_boxes(program), [],
                             "an error box came up:\n" + program.log())
            self.assertTrue(program.alive(), program.log())

        def settled():
            no_box()
            return self.x.find_windows(name=wanted, pid=program.pid)
        wait_until(settled, timeout=20, interval=0.1, what=f"a window matching {wanted}")
        time.sleep(STARTUP_WAIT)
        no_box()
        if not first_run:
            self.assertEqual(self.x.find_windows(name="^Settings$", pid=program.pid), [],
                             "the Settings window opened: a first run was faked")
        return program


class StartAndChangeTest(SettingsFileCase):

    def test_valid_settings_in_a_read_only_folder_start_quietly(self):
        program = self.program(settings=SETTINGS)
        path = file_of(program)
        os.utime(path, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))
        before, data = os.stat(path), read_bytes(path)
        folder = folder_of(program)
        os.chmod(folder, 0o555)
        self.addCleanup(os.chmod, folder, 0o755)
        if os.geteuid() == 0:
            # The superuser writes into read-only folders; this run may not.
            program.launcher = ("setpriv", "--inh-caps=-dac_override",
                                "--bounding-set=-dac_override")
        self.started_without_box(program)
        after = os.stat(path)
        self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))
        self.assertEqual(read_bytes(path), data)
        self.assertEqual(sorted(os.listdir(folder)), [".product.ini", program.exe_base + ".ini"])

    def test_a_change_keeps_the_files_mode(self):
        for mode in (0o644, 0o444):
            with self.subTest(mode=oct(mode)):
                program = self.program()
                write_file(file_of(program), ini_text(NEEDS_WIDTH), mode)
                self.started_without_box(program)
                wait_until(lambda: read_ini(file_of(program))["width"] == "32", timeout=5,
                           what="the width to be stored")
                self.assertEqual(stat.S_IMODE(os.stat(file_of(program)).st_mode), mode)
                program.stop()

    def test_a_byte_order_mark_is_no_first_run(self):
        program = self.program()
        data = BOM + ini_text(SETTINGS)
        write_file(file_of(program), data)
        self.started_without_box(program)
        self.assertEqual(read_bytes(file_of(program)), data)

    def test_leftovers_of_a_killed_write_go_with_the_next_change(self):
        program = self.program(settings=NEEDS_WIDTH)
        stale, fresh = (os.path.join(folder_of(program), name)
                        for name in (".tmp-k1ll3d", ".tmp-w0rk1n"))
        write_file(stale, b"noclick=1\n")
        write_file(fresh, b"noclick=2\n")
        an_hour_ago = time.time() - 3600
        os.utime(stale, (an_hour_ago, an_hour_ago))
        self.started_without_box(program)
        wait_until(lambda: read_ini(file_of(program))["width"] == "32", timeout=5,
                   what="the width to be stored")
        self.assertFalse(os.path.exists(stale), "the stale temporary file is still there")
        # A write may still be at work on a recent one.
        self.assertTrue(os.path.exists(fresh))

    def test_a_linked_lock_file_is_not_followed(self):
        program = self.program(settings=NEEDS_WIDTH)
        outside = os.path.join(self.x.tmp, "outside-%d" % id(program))
        os.symlink(outside, os.path.join(folder_of(program), ".lock"))
        data = read_bytes(file_of(program))
        program.start()
        # The width cannot be stored without the lock: the error box says so.
        wait_until(lambda: self.x.error_boxes(program), timeout=20, what="the error box")
        self.assertFalse(os.path.lexists(outside), "the lock file was made outside the folder")
        self.assertEqual(read_bytes(file_of(program)), data)


class NamesTest(SettingsFileCase):

    def test_long_names_have_files_of_their_own(self):
        # 250 characters; with each "%" written as three bytes, "<name>.ini" passes 255 bytes.
        # The two differ in their last character only.
        names = [("Veltrane at 50% and 100% " + "x" * 250)[:249] + end for end in "12"]
        config_home = None
        for name in names:
            with self.subTest(end=name[-1]):
                program = self.program(exe_name=name, config_home=config_home)
                config_home = program.config_home
                self.started_without_box(program, first_run=True)
                program.stop()
        folder = folder_of(program)
        files = sorted(f for f in os.listdir(folder) if f.endswith(".ini") and f != ".product.ini")
        self.assertEqual(len(files), 2, files)
        for file in files:
            self.assertLessEqual(len(file.encode()), 255)
            self.assertTrue(file.startswith("Veltrane at 50%2"), file)
            self.assertEqual(read_ini(os.path.join(folder, file)).get("firstime"), "1", file)

    def test_names_with_backslashes_share_no_file(self):
        # Each copy starts beside an older one whose file its name came near: the new copy
        # must have a first run of its own and leave that file alone.
        cases = [("VeltranePro\\", "VeltranePro.ini"), ("\\", ".product.ini")]
        for name, other in cases:
            with self.subTest(name=name):
                program = self.program(exe_name=name)
                write_file(os.path.join(folder_of(program), other),
                           ini_text({**SETTINGS, "presetswritten": 1}))
                before = contents(folder_of(program))
                self.started_without_box(program, first_run=True)
                after = contents(folder_of(program))
                self.assertEqual(after[other], before[other])
                own = {f for f in set(after) - set(before) if f.endswith(".ini")}
                self.assertEqual(len(own), 1, sorted(after))
                wait_until(lambda: read_ini(os.path.join(folder_of(program), *own)).get(
                    "firstime") == "1", timeout=5, what="the first run to be marked")
                program.stop()


class LinkedFileTest(SettingsFileCase):

    session_bus = True

    def test_a_linked_file_stays_a_link_and_its_target_takes_the_change(self):
        program = self.program(env=A11Y)
        dotfiles = tempfile.mkdtemp(prefix="dotfiles-", dir=self.x.tmp)
        target = os.path.join(dotfiles, "veltrane.ini")
        write_file(target, b"# kept with my dotfiles\n", 0o640)
        os.makedirs(folder_of(program), exist_ok=True)
        os.symlink(target, file_of(program))

        # A first run stores the defaults; then the user turns following off.
        self.started_without_box(program, first_run=True)
        app = wait_until(lambda: accessible_application(self.x, program.pid), timeout=15,
                         interval=0.2, what="the program on the accessibility bus")
        box = wait_until(lambda: app.find("check box", "Follow Mouse Pointer", depth=8), timeout=15,
                         interval=0.2, what="the Follow Mouse Pointer check box")
        x, y = box.centre()
        pointer_to(self.x, x, y)
        # Following, the overlay sits right of the pointer: it must not take the click.
        overlay = program.window(TITLE)
        wait_until(lambda: self.x.geometry(overlay)[:2] == (x + 5, y), timeout=5,
                   what="the overlay to follow the pointer")
        self.x.run(["xdotool", "click", "1"])
        wait_until(lambda: read_ini(target).get("followpointer") == "0", timeout=5,
                   what=lambda: f"followpointer 0 in the target, it holds {read_ini(target)}")

        self.assertTrue(os.path.islink(file_of(program)), "the link was replaced by a file")
        self.assertEqual(os.readlink(file_of(program)), target)
        with open(target) as f:
            self.assertEqual(f.readline(), "# kept with my dotfiles\n")
        self.assertEqual(read_ini(target)["firstime"], "1")
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o640)
        self.assertEqual([f for f in os.listdir(dotfiles) if f != "veltrane.ini"], [])


class UnstorableTest(SettingsFileCase):

    session_bus = True

    def test_a_dangling_link_brings_one_box_and_ok_runs_at_full_size(self):
        program = self.program(env=A11Y)
        gone = os.path.join(self.x.tmp, "gone-%d" % id(program), "kept")
        os.makedirs(folder_of(program), exist_ok=True)
        os.symlink(os.path.join(gone, "veltrane.ini"), file_of(program))
        program.start()
        app = wait_until(lambda: accessible_application(self.x, program.pid), timeout=15,
                         interval=0.2, what="the program on the accessibility bus")
        box = wait_until(lambda: app.find("alert message"), timeout=15, interval=0.2,
                         what="the error box")
        self.assertIn(f'the folder "{gone}" does not exist', box.find("label").name)
        self.x.click(*box.find("push button", "OK").centre())

        # A first run: its defaults cannot be stored either, and are used without another box.
        window = program.overlay(32, 48)
        program.window("Settings")
        time.sleep(STARTUP_WAIT)
        self.assertEqual(self.x.error_boxes(program), [], "another error box came up")
        self.assertTrue(program.alive(), program.log())
        self.assertEqual(self.x.geometry(window)[2:], (32, 48 + xharness.CAPTION_STRIP))
        self.assertFalse(os.path.lexists(gone))

    def test_a_lock_held_elsewhere_brings_the_box_and_the_overlay_keeps_following(self):
        # Another program took the store's lock and keeps it: the first run's mark cannot be
        # stored. The write gives up after a while and says why, and the overlay, drawn by the
        # same thread, goes on following the pointer.
        settings = {**SETTINGS, "followpointer": 1}
        del settings["firstime"]
        program = self.program(settings=settings, env=A11Y)
        lock = os.path.join(folder_of(program), ".lock")
        holder = self.x.popen(["flock", lock, "sleep", "600"])
        self.addCleanup(xharness.stop_process, holder)
        wait_until(lambda: subprocess.run(["flock", "-n", lock, "true"]).returncode != 0,
                   timeout=5, what="the lock to be taken")
        data = read_bytes(file_of(program))
        program.start()
        app = wait_until(lambda: accessible_application(self.x, program.pid), timeout=15,
                         interval=0.2, what="the program on the accessibility bus")
        box = wait_until(lambda: app.find("alert message"), timeout=20, interval=0.2,
                         what="the error box")
        self.assertIn(f'locking "{lock}": another program has held it for over 2 seconds',
                      box.find("label").name)
        overlay = self.x.find_windows(name="^" + TITLE + "$", pid=program.pid)[0]
        for x, y in [(300, 700), (700, 650)]:
            self.x.move_pointer(x, y)
            wait_until(lambda: self.x.geometry(overlay)[:2] == (x + 5, y), timeout=5,
                       what=lambda: f"the overlay beside the pointer at {x},{y}, it is at "
                                    f"{self.x.geometry(overlay)[:2]}")
        self.assertEqual(read_bytes(file_of(program)), data)


if __name__ == "__main__":
    unittest.main()
