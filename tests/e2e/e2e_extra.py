"""Helpers shared by the following, Settings window and key caption tests: the settings file
read back as the program left it, and what a screen reader can ask of a widget beyond its name."""

import ast
import os
import re

from xharness import settings_path


def read_settings(config_home, exe_base):
    """The settings file as {lower-case name: text}; names compare ignoring case."""
    values = {}
    with open(settings_path(config_home, exe_base)) as f:
        for line in f:
            name, sep, value = line.partition("=")
            if sep and not line.lstrip().startswith("#"):
                values[name.strip().lower()] = value.strip()
    return values


def remove_settings(config_home, exe_base, names):
    """Drops these values from the file (replaced by a rename, as write_settings does)."""
    path = settings_path(config_home, exe_base)
    wanted = {name.lower() for name in names}
    with open(path) as f:
        lines = [line for line in f.read().splitlines()
                 if line.partition("=")[0].strip().lower() not in wanted]
    with open(path + ".new", "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(path + ".new", path)


def _call(node, method, *args):
    return node.session.run(["gdbus", "call", "--address", node.address, "--dest", node.bus_name,
                             "--object-path", node.path, "--method", method,
                             *map(str, args)]).stdout.strip()


def _unwrap(out):
    """gdbus prints '(<value>,)' for a property and '(value,)' for a result."""
    return ast.literal_eval(re.fullmatch(r"\(<?(.*?)>?,\)", out, re.S).group(1))


def text_of(node):
    """The text an edit box shows."""
    count = _unwrap(_call(node, "org.freedesktop.DBus.Properties.Get",
                          "org.a11y.atspi.Text", "CharacterCount"))
    return _unwrap(_call(node, "org.a11y.atspi.Text.GetText", 0, count))


def value_of(node):
    """The position of a scroll bar."""
    return int(_unwrap(_call(node, "org.freedesktop.DBus.Properties.Get",
                             "org.a11y.atspi.Value", "CurrentValue")))


def extents(node):
    """(x, y, width, height) on the screen."""
    return _unwrap(_call(node, "org.a11y.atspi.Component.GetExtents", 0))


def children_with_role(node, role):
    """The node's children of this role, in the order the window holds them."""
    return [child for child in node.children() if child.role == role]
