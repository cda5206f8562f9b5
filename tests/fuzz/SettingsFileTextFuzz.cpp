// A settings file's text is read, one value in it is set and the result read again, as the file
// store does for a write: the value set reads back, every other value reads as before, and every
// other line stays byte for byte, whatever the file held.
//
// Input: [file text][new name][choice: 1 byte][value: 4 bytes]. With choice's top bit set, the
// name is new: the last (choice & 0x3F) bytes before it. Otherwise it is the name of one of the
// file's value lines (choice modulo their number), so rewriting a line is tried as often as
// adding one.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/posix/SettingsFileText.h"
#include "platform/posix/SettingsNames.h"

namespace {

using vp::EqualsIgnoringAsciiCase;
using vp::fuzz::Require;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file's lines as a reader meets them: after a byte-order mark, split at each '\n'.
struct Lines {
    std::vector<std::string_view> lines;
    bool lastEndsInNewline = false;
};

Lines LinesOf(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    Lines result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        result.lines.push_back(text.substr(0, end));
        result.lastEndsInNewline = end != std::string_view::npos;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return result;
}

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The name of a value line as the format defines it; none for a comment or a line without "=".
std::optional<std::string_view> NameOf(std::string_view line) {
    const std::size_t eq = line.find('=');
    const std::string_view trimmed = Trim(line);
    if (eq == std::string_view::npos || trimmed.starts_with('#') || trimmed.starts_with(';'))
        return std::nullopt;
    return Trim(line.substr(0, eq));
}

std::vector<std::string_view> ValueNames(const Lines& lines) {
    std::vector<std::string_view> names;
    for (const std::string_view line : lines.lines)
        if (const auto name = NameOf(line)) names.push_back(*name);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto value = input.ConsumeIntegral<std::int32_t>();
    const auto choice = input.ConsumeIntegral<std::uint8_t>();
    std::string text = input.ConsumeRemainingBytesAsString();

    std::string name;
    if (choice & 0x80) {
        const std::size_t length = std::min<std::size_t>(choice & 0x3F, text.size());
        name = text.substr(text.size() - length);
        text.resize(text.size() - length);
    }
    const Lines before = LinesOf(text);
    const std::vector<std::string_view> names = ValueNames(before);
    if (!(choice & 0x80) && !names.empty()) name = names[choice % names.size()];

    const std::string encoded = vp::EncodeValueName(name);
    const std::string after = vp::WithValue(text, encoded, value);

    Require(vp::ReadValue(after, encoded) == value, "the value written reads back");
    for (const std::string_view other : names)
        if (!EqualsIgnoringAsciiCase(other, encoded))
            Require(vp::ReadValue(after, other) == vp::ReadValue(text, other),
                    "every other value reads as before");

    const Lines written = LinesOf(after);
    std::optional<std::size_t> rewritten;
    for (std::size_t i = 0; i < before.lines.size() && !rewritten; ++i)
        if (const auto lineName = NameOf(before.lines[i]);
            lineName && EqualsIgnoringAsciiCase(*lineName, encoded))
            rewritten = i;

    if (rewritten) {
        // The one line is rewritten in place, its name spelt as it was; nothing else changes.
        Require(after.starts_with(kByteOrderMark) == text.starts_with(kByteOrderMark),
                "a byte-order mark stays as it was");
        Require(written.lines.size() == before.lines.size() &&
                    written.lastEndsInNewline == before.lastEndsInNewline,
                "a rewrite keeps the number of lines");
        for (std::size_t i = 0; i < before.lines.size(); ++i) {
            if (i != *rewritten)
                Require(written.lines[i] == before.lines[i], "lines other than the value's stay");
        }
        const std::string_view oldLine = before.lines[*rewritten];
        const std::string_view newLine = written.lines[*rewritten];
        Require(NameOf(newLine) == NameOf(oldLine) &&
                    newLine.starts_with(oldLine.substr(0, oldLine.find_first_not_of(" \t\r"))),
                "the rewritten line keeps its name as it was, and the blanks before it");
        Require(newLine.ends_with('\r') == oldLine.ends_with('\r'),
                "the rewritten line keeps its ending");
    } else if (!text.empty()) {
        // The file as it was, ended by a line break if it had none, and one line more.
        Require(after.starts_with(text), "a value is added after the file's text, unchanged");
        std::string_view added = std::string_view(after).substr(text.size());
        if (text.back() != '\n') {
            Require(added.starts_with('\n'), "the last line is ended before a new one");
            added.remove_prefix(1);
        }
        Require(!added.empty() && added.find('\n') == added.size() - 1, "one line is added");
    } else {
        // A new file: comment lines, then the value.
        Require(written.lastEndsInNewline && !written.lines.empty(), "a new file ends its line");
        for (std::size_t i = 0; i + 1 < written.lines.size(); ++i)
            Require(written.lines[i].starts_with('#'),
                    "a new file holds only comments and the value");
    }
    return 0;
}
