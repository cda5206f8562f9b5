#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vp {

// How key and value names are spelt inside the settings folder. Names come from outside (a key is
// named after the executable's file name), so every byte that could change a path or a line is
// written as %XX; everything else stays as it is, so the files stay readable.

// True when a and b are equal once ASCII letters are folded; other bytes must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The key name as a file name stem: "/", "\", "%", control characters and a leading "." are
// escaped, so the result never leaves the folder and never makes a hidden file.
std::string EncodeKeyName(std::string_view name);

// The file name of a key: EncodeKeyName(name) + ".ini". One that would pass the file-system limit
// of 255 bytes keeps as much of its start as fits (whole escapes and whole UTF-8 characters) and
// ends in "%~", 16 hex digits of a hash of the whole name with ASCII letters folded, and ".ini":
// still the same file in any letter case, and no escaped name contains "%~".
std::string KeyFileNameOf(std::string_view name);

// A socket's name is short: its whole path must fit into an address of 108 bytes.
constexpr std::size_t kMaxSocketName = 80;

// The name of the socket on which the running copy of this executable's name takes requests to
// show its Settings window: the name with ASCII letters folded (one copy, as its settings are one
// key in any letter case), spelt as KeyFileNameOf spells it, with ".settings" in place of ".ini"
// and shortened the same way to at most kMaxSocketName bytes.
std::string RequestSocketNameOf(std::string_view name);

// The value name as the left side of a "name=value" line: "%", "=", control characters, a leading
// "#" or ";" (comment) and leading or trailing blanks (trimmed when read) are escaped.
std::string EncodeValueName(std::string_view name);

}  // namespace vp
