"""End to end: what the program says when it cannot start or is asked something on the command
line, instead of starting the overlay or aborting in the toolkit."""

import contextlib
import os
import socket
import subprocess
import tempfile
import unittest

from xharness import program_path

USAGE = "Usage: {} [--settings | --help | --version]\n"


class CommandLineTest(unittest.TestCase):

    def run_program(self, args, timeout=30, **env):
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "VP_BACKEND")}
        with tempfile.TemporaryDirectory() as config:
            base["XDG_CONFIG_HOME"] = config
            result = subprocess.run([program_path()] + args, env={**base, **env}, timeout=timeout,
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

    def test_a_display_that_takes_the_connection_and_never_answers_is_named_within_seconds(self):
        # Listening sockets nobody reads from: the kernel takes the connection, nothing answers.
        with tempfile.TemporaryDirectory() as runtime, contextlib.ExitStack() as stack:
            wayland = stack.enter_context(socket.socket(socket.AF_UNIX, socket.SOCK_STREAM))
            wayland.bind(os.path.join(runtime, "wayland-silent"))
            wayland.listen(8)
            x = stack.enter_context(socket.socket(socket.AF_INET, socket.SOCK_STREAM))
            number = next(n for n in range(150, 250) if bindable(x, 6000 + n))
            x.listen(8)
            cases = [({"DISPLAY": f"127.0.0.1:{number}"}, f'The X server at display "127.0.0.1:{number}"'),
                     ({"WAYLAND_DISPLAY": os.path.join(runtime, "wayland-silent"),
                       "XDG_RUNTIME_DIR": runtime},
                      f'The Wayland compositor "{os.path.join(runtime, "wayland-silent")}"')]
            for env, said in cases:
                with self.subTest(env=env):
                    result = self.run_program([], timeout=20, **env)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(said + " accepted the connection but has not answered",
                                  result.stderr)


def bindable(sock, port):
    try:
        sock.bind(("127.0.0.1", port))
        return True
    except OSError:
        return False


if __name__ == "__main__":
    unittest.main()
