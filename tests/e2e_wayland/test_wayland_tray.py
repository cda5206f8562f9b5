"""End to end on a headless sway with swaybar's tray, which has no DBusMenu and asks the program
for its menu through the StatusNotifierItem's ContextMenu call: the menu shows. And
`VeltranePro --settings` shows the running program's Settings window there too."""

import os
import re
import subprocess
import unittest

from wharness import (WaylandTestCase, click_target_path, give_to, stop_process,
                      wait_until)

# Started with these, the program skips its first-run step and shows no Settings window itself.
SETTINGS = {"firstime": 1, "followpointer": 0, "hideuntilclick": 0,
            "noclick": 255, "onclick": 255, "width": 32, "height": 48}
IDLE = "mouse-empty.png"

# A bar with a tray and nothing else; sway starts it as it reads its configuration, with sway's
# environment, so a launcher hands it the session's bus.
BAR = """
bar {
    id vp-tray
    position top
    tray_output *
    swaybar_command %s
}
"""


class SwaybarTrayTest(WaylandTestCase):

    session_bus = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls._start_bar()
        except BaseException:
            cls.wl.stop()
            raise

    @classmethod
    def _start_bar(cls):
        launcher = os.path.join(cls.wl.user_folder("bar"), "swaybar")
        with open(launcher, "w") as f:
            f.write('#!/bin/sh\nDBUS_SESSION_BUS_ADDRESS="%s" exec swaybar "$@"\n'
                    % cls.wl.bus_address)
        os.chmod(launcher, 0o755)
        give_to(cls.wl.user, os.path.dirname(launcher))
        with open(os.path.join(cls.wl.sway_dir, "sway.cfg"), "a") as f:
            f.write(BAR % launcher)
        cls.wl.swaymsg("reload")
        # The program looks for a tray host once, as it starts.
        wait_until(lambda: "org.kde.StatusNotifierWatcher" in cls.bus_names(), timeout=15,
                   interval=0.2, what="swaybar's tray on the session bus")

    @classmethod
    def gdbus(cls, dest, path, method, *args):
        result = cls.wl.user_run(["gdbus", "call", "--session", "--dest", dest,
                                  "--object-path", path, "--method", method, *map(str, args)])
        if result.returncode != 0:
            raise RuntimeError(f"gdbus {method} failed: {result.stderr.strip()}")
        return result.stdout

    @classmethod
    def bus_names(cls):
        return re.findall(r"'([^']*)'", cls.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus.ListNames"))

    def tray_item(self):
        """The bus name of the program's StatusNotifierItem, once the tray shows it."""
        out = self.gdbus("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                         "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher",
                         "RegisteredStatusNotifierItems")
        items = re.findall(r"'([^'/]+)/?[^']*'", out)
        return items[0] if items else None

    def test_the_trays_context_menu_call_shows_the_menu_and_its_items_act(self):
        program = self.start_program(settings=SETTINGS)
        program.overlay_at(self.picture(IDLE))
        item = wait_until(self.tray_item, timeout=15, interval=0.2,
                          what="the program's icon in swaybar's tray")
        # Another program's window has the focus, as when one turns to the tray from work.
        other = self.wl.user_popen([click_target_path()],
                                   env=self.wl.user_env(QT_QPA_PLATFORM="wayland"))
        self.addCleanup(stop_process, other)
        wait_until(lambda: [w for w in self.wl.windows("click target") if w["focused"]],
                   timeout=15, what="the other program's window focused")
        before = {w["id"] for w in program.windows()}
        self.gdbus(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem.ContextMenu", 1270, 5)
        menu = wait_until(lambda: [w for w in program.windows() if w["id"] not in before],
                          timeout=10, interval=0.1, what="the menu to show")[0]
        # Floating at its own size, not stretched over a tile.
        self.assertEqual(menu["type"], "floating_con", menu)
        self.assertEqual((menu["rect"]["width"], menu["rect"]["height"]),
                         (menu["geometry"]["width"], menu["geometry"]["height"]))
        self.assertLess(menu["rect"]["width"], 400)
        self.assertEqual(program.windows("Settings"), [])

        # Its first item, Settings, acts: the menu closes and the Settings window shows.
        # Pointed at as a user does, moving onto it: a menu takes the item under the pointer
        # once the pointer moved over it. A click in the moment the menu maps, before it has
        # taken the pointer, is lost and leaves the menu open, so it is clicked again then.
        rect = menu["rect"]
        x, y = rect["x"] + rect["width"] // 2, rect["y"] + rect["height"] // 8

        def choose_settings():
            self.wl.pointer_to(x - 8, y)
            for _ in range(8):
                self.wl.pointer_by(1, 0)
            self.wl.press()
            self.wl.release()
            try:
                return program.window("Settings", timeout=1)
            except AssertionError:
                self.assertIn(menu["id"], {w["id"] for w in program.windows()},
                              "the menu closed without showing the Settings window")
                return None
        wait_until(choose_settings, timeout=10, interval=0, what="the Settings window")
        wait_until(lambda: menu["id"] not in {w["id"] for w in program.windows()}, timeout=5,
                   what="the menu to close")

    def test_settings_reaches_the_running_program(self):
        program = self.start_program(settings=SETTINGS)
        program.overlay_at(self.picture(IDLE))
        self.assertEqual(program.windows("Settings"), [])
        result = self.wl.user_run([program.exe, "--settings"], env=program.env)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        program.window("Settings")
        self.assertTrue(program.alive())


if __name__ == "__main__":
    unittest.main()
