"""Tries the portable Windows zip as a user meets it.

VP_ZIP names the zip (scripts/package-windows.sh writes dist/VeltranePro-<version>-win64.zip). It
is unpacked into a fresh folder and VeltranePro.exe is started from there, with that folder as its
working directory as Explorer gives it, under Wine's X11 driver on a private Xvfb with openbox and
a tray host, in a Wine prefix made afresh for the run (half a minute) and removed after it.

    VP_ZIP=$PWD/../../dist/VeltranePro-1.0-win64.zip python3 -m unittest -v try_zip

Needs python3, wine, wine64, xvfb, xauth, openbox, xdotool, x11-utils and trayer.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e_windows"))
from wineharness import TITLE, WineSession, wait_until, xharness  # noqa: E402

EXE = "VeltranePro.exe"
# What the first run of a copy stores (the program's defaults, the default picture's size).
FIRST_RUN = {"noclick": 255, "onclick": 255, "followpointer": 1, "width": 32, "height": 48,
             "hideuntilclick": 0, "firstime": 1}
WELCOME_PAGE = os.environ.get("VP_FIRST_START", "https://veltrane.example.org/pro/welcome")

# The icon's 16 px picture at a few telling places, top row first: (x, y) -> (r, g, b, a).
TRANSPARENT, BLACK, WHITE = (0, 0, 0, 0), (0, 0, 0, 255), (255, 255, 255, 255)
ICON_PIXELS = {(0, 0): TRANSPARENT, (2, 0): BLACK, (2, 1): WHITE, (5, 2): (128, 128, 128, 255),
               (12, 8): (0, 0, 255, 255), (15, 15): TRANSPARENT, (3, 14): BLACK}


def project_version():
    """The version in the top CMakeLists.txt, the only place that gives it."""
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        m = re.search(r"project\(\s*VeltranePro\s+VERSION\s+([0-9.]+)", f.read())
    return m.group(1)


def picture_names():
    """The pictures the program loads, as the state table names them."""
    with open(os.path.join(ROOT, "src", "core", "StateImages.h")) as f:
        return sorted(set(re.findall(r"mouse[a-z-]*\.png", f.read())))


# ---------------------------------------------------------------- the executable's resources

def pe_resources(data):
    """{(type id, resource id): bytes} of a PE file's resources, each in its first language."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    directories = optional + (112 if struct.unpack_from("<H", data, optional)[0] == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} in no section")

    base = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + numbered):
            yield struct.unpack_from("<II", data, base + directory + 16 + 8 * i)

    found = {}
    for kind, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            _, leaf = next(entries(languages & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, base + leaf)
            found[(kind, name)] = data[offset(rva):offset(rva) + size]
    return found


def version_info(block):
    """The fixed file and product version numbers and the strings of a VS_VERSIONINFO."""
    align = lambda pos: (pos + 3) & ~3  # noqa: E731

    def node(at):
        length, value_length, text = struct.unpack_from("<HHH", block, at)
        end = at + 6
        while block[end:end + 2] != b"\0\0":
            end += 2
        key = block[at + 6:end].decode("utf-16-le")
        value_at = align(end + 2)
        value = block[value_at:value_at + (value_length * 2 if text else value_length)]
        children, pos = [], align(value_at + len(value))
        while pos < at + length:
            child = node(pos)
            children.append(child)
            pos = align(pos + child[3])
        if text:
            value = value.decode("utf-16-le").rstrip("\0")
        return key, value, children, length

    key, fixed, children, _ = node(0)
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
        raise ValueError(f"no VS_VERSIONINFO (key {key!r})")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", fixed, 8)
    numbers = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)  # noqa: E731
    strings = {}
    for info_key, _, tables, _ in children:
        if info_key == "StringFileInfo":
            for _, _, entries, _ in tables:
                strings.update((name, value) for name, value, _, _ in entries)
    return numbers(file_ms, file_ls), numbers(product_ms, product_ls), strings


def png_image(png, size):
    """{(x, y): (r, g, b, a)} of an icon's PNG image, checking that it is size x size with alpha."""
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        raise AssertionError(f"the {size} px image is no PNG file")
    width, height, depth, colour = struct.unpack_from(">IIBB", png, 16)
    if (width, height, depth, colour) != (size, size, 8, 6):
        raise AssertionError(f"the {size} px PNG is {width}x{height}, {depth} bits, colour type "
                             f"{colour}; wanted {size}x{size}, 8 bits, RGBA (6)")
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        f.write(png)
        f.flush()
        picture = xharness.read_png(f.name)
    return {(x, y): picture.rows[y][x] if picture.rows[y][x][3] else TRANSPARENT
            for y in range(height) for x in range(width)}


def icon_images(resources, group_id=1):
    """The images of an icon group: {size: {(x, y): (r, g, b, a)}} from 32-bit DIBs, checking on
    the way that the 1-bit mask marks exactly the fully transparent pixels, and from PNG files
    for 256 px (a size of 0 in the group's directory), as Windows stores that size."""
    _, kind, count = struct.unpack_from("<HHH", resources[(14, group_id)])
    if kind != 1:
        raise AssertionError(f"resource group {group_id} is of type {kind}, not an icon")
    images = {}
    for i in range(count):
        width, height, _, _, _, bits, _, image_id = struct.unpack_from(
            "<BBBBHHIH", resources[(14, group_id)], 6 + 14 * i)
        dib = resources[(3, image_id)]
        if (width, height) == (0, 0):
            if bits != 32:
                raise AssertionError(f"image {i}: 256 px at {bits} bits")
            images[256] = png_image(dib, 256)
            continue
        header, dib_width, double_height, _, dib_bits = struct.unpack_from("<IiiHH", dib)
        if (bits, dib_bits, dib_width, double_height) != (32, 32, width, 2 * height):
            raise AssertionError(f"image {i}: {width}x{height} at {bits} bits, DIB "
                                 f"{dib_width}x{double_height}/2 at {dib_bits} bits")
        mask_at, stride = header + width * height * 4, (width + 31) // 32 * 4
        pixels = {}
        for y in range(height):
            row = height - 1 - y  # bottom-up
            for x in range(width):
                b, g, r, a = dib[header + (row * width + x) * 4:header + (row * width + x) * 4 + 4]
                masked = bool(dib[mask_at + row * stride + x // 8] & (0x80 >> (x % 8)))
                if masked != (a == 0):
                    raise AssertionError(f"{width} px: mask {masked} at {x},{y} of alpha {a}")
                pixels[(x, y)] = (r, g, b, a) if a else TRANSPARENT
        images[width] = pixels
    return images


# ---------------------------------------------------------------- the test

class FreshWineSession(WineSession):
    """A Wine session whose prefix is made for it, inside the session's temporary folder, which
    goes when the session stops: no earlier run's settings or Wine state can help the program."""

    def __init__(self):
        self.x = xharness.XSession(window_manager=True)
        self.prefix = os.path.join(self.x.tmp, "wine-prefix")


class UnpackedZipTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        given = os.environ.get("VP_ZIP", "")
        if not os.path.isfile(given):
            raise RuntimeError(f"VP_ZIP={given!r} names no zip file (scripts/package-windows.sh "
                               "makes one)")
        cls.zip_path = os.path.abspath(given)
        cls.folder = tempfile.mkdtemp(prefix="vp-zip-")
        with zipfile.ZipFile(cls.zip_path) as z:
            cls.entries = z.namelist()
            z.extractall(cls.folder)
        # Without the program the listing's test says so; the others find no resources.
        cls.resources = {}
        if os.path.isfile(os.path.join(cls.folder, EXE)):
            with open(os.path.join(cls.folder, EXE), "rb") as f:
                cls.resources = pe_resources(f.read())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_holds_the_program_the_readme_and_the_pictures(self):
        files = {name for name in self.entries if not name.endswith("/")}
        expected = {EXE, "README.txt"} | {"img/" + name for name in picture_names()}
        self.assertEqual(len(picture_names()), 36)
        self.assertEqual(files, expected)
        self.assertLessEqual({name for name in self.entries if name.endswith("/")}, {"img/"})
        with open(os.path.join(self.folder, "README.txt"), "rb") as f:
            readme = f.read()
        self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"), "README.txt has bare LFs")

    def test_version_resource_names_the_project_version_and_copyright(self):
        self.assertIn((16, 1), self.resources, f"{EXE} has no version resource")
        version = project_version()
        numbers = tuple(int(n) for n in version.split(".")) + (0,) * (4 - len(version.split(".")))
        file_numbers, product_numbers, strings = version_info(self.resources[(16, 1)])
        self.assertEqual((file_numbers, product_numbers), (numbers, numbers))
        self.assertEqual({name: strings.get(name) for name in
                          ("FileVersion", "ProductVersion", "ProductName", "OriginalFilename",
                           "CompanyName", "LegalCopyright")},
                         {"FileVersion": version, "ProductVersion": version,
                          "ProductName": "Veltrane Pro 1.0", "OriginalFilename": EXE,
                          "CompanyName": "The Veltrane Pro developers",
                          "LegalCopyright": "Copyright \u00a9 2026 The Veltrane Pro developers"})

    def test_manifest_asks_for_themed_controls_per_monitor_dpi_windows_10_and_the_users_rights(self):
        # Resource 1 of type 24: the manifest Windows reads when it starts a program.
        self.assertIn((24, 1), self.resources, f"{EXE} has no application manifest")
        root = ElementTree.fromstring(self.resources[(24, 1)])
        v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
        compat = "{urn:schemas-microsoft-com:compatibility.v1}"
        found = {(e.tag, key): value for e in root.iter() for key, value in e.attrib.items()}
        controls = [e.attrib for e in root.iter(v1 + "assemblyIdentity")
                    if e.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual([(c.get("version"), c.get("publicKeyToken"), c.get("type"))
                          for c in controls], [("6.0.0.0", "6595b64144ccf1df", "win32")])
        self.assertEqual((found.get((v3 + "requestedExecutionLevel", "level")),
                          found.get((v3 + "requestedExecutionLevel", "uiAccess"))),
                         ("asInvoker", "false"))
        # Windows 10 and 11 share one entry.
        self.assertIn("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                      [e.get("Id") for e in root.iter(compat + "supportedOS")])
        settings = {e.tag.split("}")[1]: e.text for e in root.iter()
                    if e.tag.startswith("{http://schemas.microsoft.com/SMI/")}
        self.assertEqual(settings, {"dpiAware": "true/pm", "dpiAwareness": "PerMonitorV2"})

    def test_icon_is_the_tray_picture_at_16_32_48_and_256_pixels(self):
        self.assertIn((14, 1), self.resources, f"{EXE} has no icon 1")
        images = icon_images(self.resources)
        self.assertEqual(sorted(images), [16, 32, 48, 256])
        small = images[16]
        self.assertEqual({at: small[at] for at in ICON_PIXELS}, ICON_PIXELS)
        for size in (32, 48, 256):
            factor = size // 16
            off = [(x, y) for (x, y), seen in images[size].items()
                   if seen != small[(x // factor, y // factor)]]
            self.assertEqual(off[:5], [], f"{size} px differs from the 16 px one scaled")

    def test_first_start_opens_settings_stores_the_defaults_and_quits_from_the_tray(self):
        session = FreshWineSession().start()
        self.addCleanup(session.stop)
        log_path = os.path.join(session.x.tmp, "program.log")
        with open(log_path, "ab") as log:
            program = session.x.popen(["wine", os.path.join(self.folder, EXE)], env=session.env(),
                                      cwd=self.folder, stdout=log, stderr=subprocess.STDOUT)
        self.addCleanup(xharness.stop_process, program)

        def seen():
            titles = [self.window_name(session, w) for w in session.x.find_windows()]
            with open(log_path, errors="replace") as f:
                return f"windows {titles}; program's output: {f.read()[-2000:]!r}"

        windows = {}
        for title in (TITLE, "Settings"):
            windows[title] = wait_until(
                lambda: session.x.find_windows(name="^%s$" % re.escape(title)), timeout=60,
                what=lambda: f"a window titled {title!r}; {seen()}")[0]
        # Its title bar shows the program's icon, which Wine hands to the window manager.
        icon = icon_images(self.resources)[32]
        settings_icon = lambda: self.window_icon(session, windows["Settings"], 32)  # noqa: E731
        wait_until(lambda: settings_icon() == icon,
                   what=lambda: "the icon on the Settings window; its 32 px icon differs at "
                   f"{self.icon_differences(settings_icon(), icon)}")
        # Stored by the start-up task that opened the Settings window; firstime comes last.
        wait_until(lambda: session.read_setting("firstime") == 1,
                   what=lambda: f"firstime stored; {seen()}")
        self.assertEqual({name: session.read_setting(name) for name in FIRST_RUN}, FIRST_RUN)
        # The first start for the user also opens the welcome page, once.
        wait_until(session.opened_pages, what="the welcome page opened")
        self.assertEqual(session.opened_pages(), [WELCOME_PAGE])

        session.choose_from_tray_menu(3)  # Quit
        try:
            status = program.wait(15)
        except subprocess.TimeoutExpired:
            status = f"still running; {seen()}"
        self.assertEqual(status, 0)

    @staticmethod
    def window_icon(session, window, size):
        """The window's _NET_WM_ICON image of this size as icon_images() gives one, or None."""
        out = session.x.run(["xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c",
                             "=$0+", "_NET_WM_ICON"], check=False).stdout
        _, equals, listing = out.partition("=")
        numbers = [int(n) for n in listing.split(",")] if equals else []
        while len(numbers) >= 2:  # width, height, then as many 0xAARRGGBB numbers, rows first
            width, height = numbers[:2]
            argb, numbers = numbers[2:2 + width * height], numbers[2 + width * height:]
            if (width, height) == (size, size):
                return {(i % width, i // width): ((v >> 16) & 255, (v >> 8) & 255, v & 255, v >> 24)
                        if v >> 24 else TRANSPARENT for i, v in enumerate(argb)}
        return None

    @staticmethod
    def icon_differences(seen, wanted):
        if seen is None:
            return "every pixel: there is none"
        return [(at, seen.get(at), wanted[at]) for at in sorted(wanted)
                if seen.get(at) != wanted[at]][:5]

    @staticmethod
    def window_name(session, window):
        return session.x.run(["xdotool", "getwindowname", str(window)], check=False).stdout.strip()


if __name__ == "__main__":
    unittest.main()
