"""End to end: `VeltranePro --settings` shows the Settings window of the running copy of the same
executable name, again after it was closed, and starts the program with the window shown where no
copy of that name runs; a copy of another name is not reached."""

import subprocess
import time
import unittest

from xharness import TITLE, Program, SessionTestCase, wait_until

# Started with these, the program skips its first-run step, so no Settings window shows by itself.
SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}


class SettingsRequestTest(SessionTestCase):

    def ask(self, program):
        """Runs the program's executable with --settings as a user would, beside the one that
        runs; returns how it ended."""
        return subprocess.run([program.exe, "--settings"], env=program.env, cwd=program.cwd,
                              capture_output=True, text=True, timeout=30)

    def settings_windows(self, program):
        return self.x.find_windows(name="^Settings$", pid=program.pid)

    def start_with(self, *args, **kw):
        program = Program(self.x, settings=SETTINGS, **kw)
        self.addCleanup(program.stop)
        with open(program.log_path, "ab") as log:
            program.proc = self.x.popen([program.exe, *args], env=program.env, cwd=program.cwd,
                                        stdout=log, stderr=subprocess.STDOUT)
        return program

    def test_the_running_copys_settings_window_shows_each_time_asked(self):
        program = self.start_with()
        program.overlay(32, 48)
        time.sleep(0.5)  # the start-up task has run: it shows no Settings window here
        self.assertEqual(self.settings_windows(program), [])
        for turn in range(2):
            with self.subTest(turn=turn):
                result = self.ask(program)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
                window = program.window("Settings")
                self.x.run(["wmctrl", "-i", "-c", str(window)])
                wait_until(lambda: not self.settings_windows(program), timeout=5,
                           what="the Settings window closed by its close box")
        self.assertTrue(program.alive())
        self.assertEqual(len(self.x.find_windows(name="^" + TITLE + "$")), 1,
                         "another overlay came up")

    def test_where_no_copy_of_the_name_runs_it_starts_with_the_settings_window(self):
        # A copy of another name runs: it is not the one asked.
        demo = self.start_with(exe_name="VeltranePro Demo")
        demo.overlay(32, 48)
        program = self.start_with("--settings")
        program.overlay(32, 48)
        program.window("Settings")
        self.assertEqual(self.settings_windows(demo), [])

        # Now each name reaches its own copy.
        result = self.ask(demo)
        self.assertEqual(result.returncode, 0, result.stderr)
        demo.window("Settings")
        self.assertEqual(len(self.x.find_windows(name="^" + TITLE + "$")), 2)
        self.assertTrue(program.alive() and demo.alive())


if __name__ == "__main__":
    unittest.main()
