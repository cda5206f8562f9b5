"""The Debian package as a user meets it: installed with apt-get on this machine, the program
started from /tmp on a private X server for a first run, then the package removed again.

Needs root (or sudo) and VP_DEB, the package file. Python 3, standard library only."""

import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
os.environ["VP_EXE"] = "/usr/bin/VeltranePro"
from e2e_desktop import read_ini, settings_folder  # noqa: E402
from xharness import (CAPTION_STRIP, TITLE, Program, SessionTestCase, read_png,  # noqa: E402
                      settings_path, visible_mismatches, wait_until)

PACKAGE = "veltranepro"
DATA = "/usr/share/veltranepro"
DESKTOP_ENTRY = "/usr/share/applications/veltranepro.desktop"
METAINFO = "/usr/share/metainfo/org.example.veltrane.pro.metainfo.xml"
FIRST_RUN = {"noclick": "255", "onclick": "255", "followpointer": "1", "width": "32",
             "height": "48", "hideuntilclick": "0", "firstime": "1"}


def as_root(args, **kw):
    command = args if os.geteuid() == 0 else ["sudo", "-n"] + args
    return subprocess.run(command, capture_output=True, text=True, timeout=600, **kw)


def installed_status():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", PACKAGE], capture_output=True,
                            text=True)
    return result.stdout if result.returncode == 0 else "unknown"


class DebianPackageTest(SessionTestCase):

    @classmethod
    def setUpClass(cls):
        deb = os.path.abspath(os.environ["VP_DEB"])
        if installed_status().startswith("install ok"):
            raise RuntimeError(f"{PACKAGE} is installed already; remove it first")
        env = {**os.environ, "DEBIAN_FRONTEND": "noninteractive"}
        result = as_root(["apt-get", "install", "-y", "--no-install-recommends", deb], env=env)
        if result.returncode != 0:
            raise RuntimeError(f"apt-get install failed:\n{result.stdout}\n{result.stderr}")
        listed = subprocess.run(["dpkg-query", "-L", PACKAGE], capture_output=True, text=True,
                                check=True).stdout.split("\n")
        cls.files = [p for p in listed if p and os.path.isfile(p)]
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        # Never leave the package on the machine, whatever failed.
        if installed_status().startswith("install ok"):
            as_root(["apt-get", "remove", "--purge", "-y", PACKAGE],
                    env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})

    def test_1_installed_it_starts_anywhere_and_the_first_run_writes_its_settings(self):
        expected = {"/usr/bin/VeltranePro", DESKTOP_ENTRY, METAINFO,
                    "/usr/share/man/man1/VeltranePro.1.gz",
                    "/usr/share/icons/hicolor/16x16/apps/veltranepro.png",
                    "/usr/share/icons/hicolor/48x48/apps/veltranepro.png",
                    "/usr/share/doc/veltranepro/copyright", DATA + "/img/mouse-empty.png"}
        self.assertEqual(expected - set(self.files), set(), "missing from the package")
        self.assertEqual(len([f for f in self.files if f.startswith(DATA + "/img/")]), 36)
        # Each window system's backend, in the program's own library folder.
        for system in ("x11", "wayland"):
            self.assertTrue(any(re.fullmatch(r"/usr/lib/[^/]+/veltranepro/libveltranepro-%s\.so"
                                             % system, f) for f in self.files),
                            f"the {system} backend is missing from the package")
        version = subprocess.run(["VeltranePro", "--version"], capture_output=True, text=True,
                                 timeout=30)
        self.assertRegex(version.stdout, r"^Veltrane Pro \d+\.\d+")

        # A first run (no settings yet) from a folder with no pictures in it. The overlay follows
        # the pointer, kept in a corner away from the Settings window the first run opens.
        self.x.move_pointer(40, 900)
        program = self.start_program(exe="/usr/bin/VeltranePro", cwd="/tmp")
        overlay = program.overlay(32, 48)
        idle = read_png(DATA + "/img/mouse-empty.png")
        wait_until(lambda: not visible_mismatches(self.x.screenshot(),
                                                  *self.x.geometry(overlay)[:2], idle),
                   timeout=10, interval=0.05, what="the overlay to show the idle picture")
        program.window("Settings")
        path = settings_path(program.config_home, "VeltranePro")
        wait_until(lambda: read_ini(path) == FIRST_RUN if os.path.exists(path) else False,
                   timeout=10, what=lambda: f"the first run's settings in {path}")
        files = settings_folder(program.config_home)
        self.assertIn(".product.ini", files)
        time.sleep(0.5)
        self.assertEqual(self.x.find_windows(name="^VeltranePro$", pid=program.pid), [],
                         "an error box came up")
        program.stop()

    def test_1_the_menu_entry_and_the_software_centre_metadata_pass_their_validators(self):
        # Infos fail too (--strict): the validator only notes a missing content rating, and
        # software centres still want one. Pedantic hints are left to taste.
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--strict", "--explain",
                                 METAINFO], capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # Only errors set the status: any warning or hint fails as well.
        result = subprocess.run(["desktop-file-validate", DESKTOP_ENTRY], capture_output=True,
                                text=True, timeout=60)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

        # The centre finds the program's name, icon and command through the menu entry it names.
        component = ET.parse(METAINFO).getroot()
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"),
                         os.path.basename(DESKTOP_ENTRY))

    def test_2_removed_it_leaves_nothing_behind(self):
        env = {**os.environ, "DEBIAN_FRONTEND": "noninteractive"}
        result = as_root(["apt-get", "remove", "--purge", "-y", PACKAGE], env=env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertFalse(installed_status().startswith("install ok"), installed_status())
        left = [f for f in self.files if os.path.lexists(f)]
        self.assertEqual(left, [], "files of the package are still there")
        for folder in (DATA, "/usr/share/doc/veltranepro"):
            self.assertFalse(os.path.exists(folder), folder)


if __name__ == "__main__":
    unittest.main()
