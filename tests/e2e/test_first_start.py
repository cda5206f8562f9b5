"""End to end: the first run of a copy writes its defaults and opens the Settings window; the first
start for a user writes the three preset copies' settings and opens the welcome page once; later
starts change nothing. The Settings window is read as a screen reader reads it."""

import os
import time
import unittest

from e2e_desktop import (FIRST_START_ADDRESS, opened, read_ini, settings_folder,
                         settings_shown)
from xharness import (SETTINGS_FOLDER, TITLE, Program, SessionTestCase, UnprivilegedProgram,
                      accessible_application, settings_path, wait_until)

A11Y = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
IDLE_SIZE = {"width": "32", "height": "48"}  # the idle picture's own size
DEFAULTS = {"noclick": "255", "onclick": "255", "followpointer": "1", **IDLE_SIZE,
            "hideuntilclick": "0", "firstime": "1"}
PRESETS = {
    "VeltranePro 1": {"noclick": "100", "onclick": "255", "followpointer": "1", **IDLE_SIZE,
                      "hideuntilclick": "0"},
    "VeltranePro 2": {"noclick": "100", "onclick": "255", "followpointer": "1", **IDLE_SIZE,
                      "hideuntilclick": "1"},
    "VeltranePro 3": {"noclick": "255", "onclick": "255", "followpointer": "0", **IDLE_SIZE,
                      "hideuntilclick": "0"},
}


def as_shown(values):
    """What the Settings window must show for these stored values."""
    number = lambda name: (values[name], int(values[name]))
    return {**{name: number(name) for name in ("noclick", "onclick", "width", "height")},
            "followpointer": values["followpointer"] == "1",
            "hideuntilclick": values["hideuntilclick"] == "1"}


class FirstStartTest(SessionTestCase):

    session_bus = True

    def expect_settings_window(self, program, values):
        """Waits until the program's Settings window is up and shows these values."""
        program.window("Settings")
        app = wait_until(lambda: accessible_application(self.x, program.pid), timeout=15,
                         interval=0.2, what="the program on the accessibility bus")
        want, seen = as_shown(values), {}

        def shows_them():
            seen["now"] = settings_shown(app)
            return seen["now"] == want
        wait_until(shows_them, timeout=10, interval=0.2,
                   what=lambda: f"the Settings window to show {want}, shows {seen.get('now')}")

    def file_values(self, program):
        return read_ini(settings_path(program.config_home, program.exe_base))

    def test_first_run_writes_defaults_and_presets_once(self):
        addresses_before = len(opened(self.x))
        program = self.start_program(env=A11Y)
        # The start-up task ends with the welcome page: all its writes are done by then.
        wait_until(lambda: len(opened(self.x)) > addresses_before, timeout=15,
                   what="the welcome page to be opened")
        self.expect_settings_window(program, DEFAULTS)
        files = settings_folder(program.config_home)
        self.assertEqual(files.get(program.exe_base + ".ini"), DEFAULTS)
        for name, values in PRESETS.items():
            with self.subTest(preset=name):
                self.assertEqual(files.get(name + ".ini"), values)
        self.assertEqual(files.get(".product.ini", {}).get("presetswritten"), "1")
        self.assertEqual(opened(self.x)[addresses_before:], [FIRST_START_ADDRESS])

        # Second start of the same copy for the same user: nothing to do.
        program.stop()
        program.start()
        program.window(TITLE)
        time.sleep(1.0)  # the start-up task runs 100 ms after start
        self.assertEqual(self.x.find_windows(name="^Settings$", pid=program.pid), [],
                         "the Settings window opened on a second start")
        self.assertEqual(settings_folder(program.config_home), files)
        self.assertEqual(opened(self.x)[addresses_before:], [FIRST_START_ADDRESS],
                         "the welcome page was opened again")

    def test_first_start_of_a_preset_copy_shows_its_preset(self):
        for name, values in PRESETS.items():
            with self.subTest(copy=name):
                addresses_before = len(opened(self.x))
                program = self.start_program(exe_name=name, env=A11Y)
                wait_until(lambda: len(opened(self.x)) > addresses_before, timeout=15,
                           what="the welcome page to be opened")
                # The first-run step writes no defaults for a preset name; the presets step
                # supplies the values, and the window shows them.
                self.expect_settings_window(program, values)
                self.assertEqual(self.file_values(program), {**values, "firstime": "1"})
                self.assertEqual(opened(self.x)[addresses_before:], [FIRST_START_ADDRESS])
                program.stop()

    def test_the_page_waits_for_a_start_that_can_store_its_mark(self):
        # A folder where the product's file belongs (the presets can be written, the mark not),
        # or a settings folder that cannot be written: a box says a setting cannot be stored,
        # and the page, which would open again at every start, stays closed. Once the mark can
        # be stored, the page opens, once.
        def product_file_a_folder(folder):
            os.makedirs(os.path.join(folder, ".product.ini"))
            return lambda: os.rmdir(os.path.join(folder, ".product.ini"))

        def read_only_folder(folder):
            os.chmod(folder, 0o555)
            return lambda: os.chmod(folder, 0o755)

        for make in (product_file_a_folder, read_only_folder):
            with self.subTest(make.__name__):
                program = UnprivilegedProgram(self.x, env=A11Y,
                                              settings={"firstime": 1, "width": 32, "height": 48})
                folder = os.path.join(program.config_home, SETTINGS_FOLDER)
                repair = make(folder)
                self.addCleanup(lambda: os.path.isdir(folder) and os.chmod(folder, 0o755))
                try:
                    self.page_waits_for_its_mark(program, folder, repair)
                finally:
                    program.stop()

    def page_waits_for_its_mark(self, program, folder, repair):
        addresses_before = len(opened(self.x))
        for start in range(2):
            program.start()
            app = wait_until(lambda: accessible_application(self.x, program.pid), timeout=15,
                             interval=0.2, what="the program on the accessibility bus")
            box = wait_until(lambda: app.find("alert message"), timeout=15, interval=0.2,
                             what="the error box")
            self.assertIn("store the value", box.find("label").name)
            self.x.click(*box.find("push button", "OK").centre())
            wait_until(lambda: not self.x.error_boxes(program), timeout=5,
                       what="the box to close")
            time.sleep(2.0)  # twenty tries of the start-up task
            self.assertTrue(program.alive(), program.log())
            self.assertEqual(opened(self.x)[addresses_before:], [],
                             f"the welcome page opened at start {start + 1}")
            program.stop()
        repair()
        program.start()
        wait_until(lambda: len(opened(self.x)) > addresses_before, timeout=15,
                   what="the welcome page to be opened")
        time.sleep(1.0)
        self.assertEqual(opened(self.x)[addresses_before:], [FIRST_START_ADDRESS])
        self.assertEqual(read_ini(os.path.join(folder, ".product.ini")), {"presetswritten": "1"})

    def test_two_copies_started_together_open_the_page_once(self):
        # A few tries: two copies racing through the first start may meet by chance only.
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                addresses_before = len(opened(self.x))
                copies = [Program(self.x), Program(self.x)]
                second = copies[1]
                second.config_home = second.env["XDG_CONFIG_HOME"] = copies[0].config_home
                for program in copies:
                    self.addCleanup(program.stop)
                for program in copies:
                    program.start()
                wait_until(lambda: len(opened(self.x)) > addresses_before, timeout=15,
                           what="the welcome page to be opened")
                for program in copies:
                    program.window(TITLE)
                time.sleep(2.0)  # both start-up tasks are over
                self.assertEqual(opened(self.x)[addresses_before:], [FIRST_START_ADDRESS])
                settings = [w for program in copies
                            for w in self.x.find_windows(name="^Settings$", pid=program.pid)]
                self.assertEqual(len(settings), 1, "the Settings window opened in both copies")
                for program in copies:
                    program.stop()


if __name__ == "__main__":
    unittest.main()
