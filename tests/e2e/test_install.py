"""End to end: the installed program started from its menu entry the way a launcher starts it
(dex), in the launcher's own folder, finds its pictures in the installed data folder; a folder of
one's own with an img/ in it still comes first. The prefix has a blank in it, so the entry's
command must be quoted right. The entry's Settings action shows the running program's Settings
window."""

import os
import shlex
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

from xharness import (CAPTION_STRIP, TITLE, Program, SessionTestCase, program_path, read_png,
                      visible_mismatches, wait_until)

SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}


def build_dir():
    """The build folder to install from: VP_BUILD_DIR, else the folder of the executable."""
    folder = os.environ.get("VP_BUILD_DIR") or os.path.dirname(program_path())
    if not os.path.exists(os.path.join(folder, "CMakeCache.txt")):
        raise RuntimeError(f"not a CMake build folder: {folder} (set VP_BUILD_DIR)")
    return folder


def desktop_entry(path):
    entry = {}
    with open(path) as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep:
                entry[key.strip()] = value
    return entry


def desktop_groups(path):
    """The entry's groups ("Desktop Entry", "Desktop Action ..."), each as its keys and values."""
    groups, group = {}, None
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("[") and line.endswith("]"):
                group = groups.setdefault(line[1:-1], {})
            elif group is not None and "=" in line:
                key, _, value = line.partition("=")
                group[key.strip()] = value
    return groups


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError(f"{path} is no PNG file")
    return struct.unpack(">II", head[16:24])


def child_pid(pid):
    """The first child of a process, or None (yet)."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            kids = f.read().split()
    except FileNotFoundError:
        return None
    return int(kids[0]) if kids else None


class InstallTest(SessionTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.prefix = os.path.join(cls.x.tmp, "Veltrane Pro")
            subprocess.run(["cmake", "--install", build_dir(), "--prefix", cls.prefix],
                           check=True, capture_output=True, text=True, timeout=300)
        except BaseException:
            cls.x.stop()
            raise

    def overlay_of(self, pid):
        """The overlay's window once it shows; fails if the error box came up instead."""
        def window(title):
            return self.x.find_windows(name="^" + title + "$", pid=pid)

        def overlay_or_box():
            if window("VeltranePro"):
                return "box"
            found = window(TITLE)
            if found and self.x.geometry(found[0])[2:] == (32, 48 + CAPTION_STRIP):
                return found[0]
            return None
        overlay = wait_until(overlay_or_box, timeout=15, what="the overlay or an error box")
        self.assertNotEqual(overlay, "box", "the error box came up")
        return overlay, window

    def assert_shows(self, overlay, picture):
        wait_until(lambda: not visible_mismatches(self.x.screenshot(),
                                                  *self.x.geometry(overlay)[:2], read_png(picture)),
                   timeout=5, interval=0.05, what=f"the overlay to show {picture}")

    def test_menu_entry_starts_the_overlay_with_its_pictures(self):
        entry_path = os.path.join(self.prefix, "share", "applications", "veltranepro.desktop")
        entry = desktop_entry(entry_path)
        self.assertEqual(entry.get("Type"), "Application")
        for size in (16, 32, 48):
            icon = os.path.join(self.prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps",
                                entry.get("Icon", "?") + ".png")
            self.assertEqual(png_size(icon), (size, size))

        # The launcher runs in a folder of its own, with no img/ in it.
        elsewhere = tempfile.mkdtemp(prefix="launcher-", dir=self.x.tmp)
        installed = os.path.join(self.prefix, "bin", "VeltranePro")
        program = Program(self.x, exe=installed, cwd=elsewhere, settings=SETTINGS)
        self.addCleanup(program.stop)
        with open(program.log_path, "ab") as log:
            program.proc = self.x.popen(["dex", "--wait", entry_path], env=program.env,
                                        cwd=elsewhere, stdout=log, stderr=subprocess.STDOUT)
        def started():
            # dex forks before it execs: until then its child is still the launcher itself.
            pid = child_pid(program.proc.pid)
            try:
                return pid if pid and os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(installed) else None
            except OSError:
                return None
        pid = wait_until(started, timeout=15, what="dex to start the installed program")
        self.assertEqual(os.readlink(f"/proc/{pid}/cwd"), elsewhere)

        overlay, window = self.overlay_of(pid)
        self.assert_shows(overlay, os.path.join(self.prefix, "share", "veltranepro", "img",
                                                "mouse-empty.png"))
        time.sleep(0.5)  # the start-up task runs 100 ms after start
        self.assertEqual(window("VeltranePro"), [], "an error box came up after start")

    def test_the_entrys_settings_action_shows_the_running_programs_settings_window(self):
        entry_path = os.path.join(self.prefix, "share", "applications", "veltranepro.desktop")
        result = subprocess.run(["desktop-file-validate", entry_path], capture_output=True,
                                text=True, timeout=60)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        groups = desktop_groups(entry_path)
        self.assertEqual(groups["Desktop Entry"].get("Actions"), "Settings;")
        action = groups["Desktop Action Settings"]
        self.assertEqual(action.get("Name"), "Settings")

        elsewhere = tempfile.mkdtemp(prefix="launcher-", dir=self.x.tmp)
        installed = os.path.join(self.prefix, "bin", "VeltranePro")
        program = self.start_program(exe=installed, cwd=elsewhere, settings=SETTINGS)
        self.overlay_of(program.pid)
        self.assertEqual(self.x.find_windows(name="^Settings$", pid=program.pid), [])
        # As a launcher runs it: the command line split as the entry quotes it.
        result = subprocess.run(shlex.split(action["Exec"]), env=program.env, cwd=elsewhere,
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        program.window("Settings")

    def test_pictures_in_the_working_directory_come_first(self):
        # A folder of one's own whose idle picture is another one: that one shows.
        own = tempfile.mkdtemp(prefix="own-img-", dir=self.x.tmp)
        os.mkdir(os.path.join(own, "img"))
        installed_img = os.path.join(self.prefix, "share", "veltranepro", "img")
        mine = os.path.join(own, "img", "mouse-empty.png")
        shutil.copy(os.path.join(installed_img, "mouse-left.png"), mine)
        program = self.start_program(exe=os.path.join(self.prefix, "bin", "VeltranePro"),
                                     cwd=own, settings=SETTINGS)
        overlay, window = self.overlay_of(program.pid)
        self.assert_shows(overlay, mine)
        time.sleep(0.5)
        self.assertEqual(window("VeltranePro"), [], "an error box came up after start")


if __name__ == "__main__":
    unittest.main()
