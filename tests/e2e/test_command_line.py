"""End to end: what the program says when it cannot start or is asked something on the command
line, instead of starting the overlay or aborting in the toolkit."""

import os
import subprocess
import tempfile
import unittest

from xharness import program_path

USAGE = "Usage: {} [--settings | --help | --version]\n"


class CommandLineTest(unittest.TestCase):

    def run_program(self, args, **env):
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "VP_BACKEND")}
        with tempfile.TemporaryDirectory() as config:
            base["XDG_CONFIG_HOME"] = config
            result = subprocess.run([program_path()] + args, env={**base, **env}, timeout=30,
                                    capture_output=True, text=True)
            # Nothing was started, so nothing was stored either.
            self.assertEqual(os.listdir(config), [], args)
        return result

    def test_help_and_version_print_and_end(self):
        exe = program_path()
        for args, first_line in ((["--help"], USAGE.format(exe)), (["-h"], USAGE.format(exe)),
                                 (["--version"], "Veltrane Pro 1.0\n")):
            with self.subTest(args=args):
                # Without a display: answering must not need one.
                result = self.run_program(args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(first_line), result.stdout)
                self.assertEqual(result.stderr, "")

    def test_unknown_arguments_are_refused_with_the_usage(self):
        exe = program_path()
        for arg, said in (("--verbose", "unknown option '--verbose'"),
                          ("notes.txt", "unexpected argument 'notes.txt'")):
            with self.subTest(arg=arg):
                result = self.run_program([arg], DISPLAY=":0")
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertTrue(result.stderr.startswith(f"{exe}: {said}\n" + USAGE.format(exe)),
                                result.stderr)

    def test_no_usable_display_is_named_with_its_reason(self):
        cases = [({}, "No X display: DISPLAY is not set."),
                 ({"WAYLAND_DISPLAY": "wayland-0", "VP_BACKEND": "x11"},
                  "VP_BACKEND=x11 asks for X11, but this Wayland session has no X display"),
                 ({"WAYLAND_DISPLAY": "wayland-0"},
                  'Cannot reach the Wayland compositor "wayland-0"'),
                 ({"VP_BACKEND": "gtk"}, "VP_BACKEND=gtk names no window system: use x11 or wayland"),
                 ({"DISPLAY": ":69"}, 'Cannot open X display ":69": no X server accepted'),
                 ({"DISPLAY": "no display"}, 'Cannot open X display "no display": that is not a display name')]
        for env, said in cases:
            with self.subTest(env=env):
                result = self.run_program([], **env)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(said, result.stderr)
                self.assertNotIn("Reinstalling", result.stderr)


if __name__ == "__main__":
    unittest.main()
