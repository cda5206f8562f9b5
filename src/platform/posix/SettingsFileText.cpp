#include "SettingsFileText.h"

#include <charconv>
#include <system_error>

#include "SettingsNames.h"

namespace vp {
namespace {

constexpr std::string_view kHeader =
    "# VeltranePro 1.0 settings: one name=value line per value, signed 32-bit integers\n";

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<ValueLine> FindValueLine(std::string_view text, std::string_view encodedName) {
    std::size_t begin = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(begin, end - begin);
        const std::string_view trimmed = Trim(line);
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && !trimmed.starts_with('#') &&
            !trimmed.starts_with(';')) {
            const std::string_view name = Trim(line.substr(0, eq));
            if (EqualsIgnoringAsciiCase(name, encodedName))
                return ValueLine{begin, end, name, line.substr(eq + 1)};
        }
        begin = end + 1;
    }
    return std::nullopt;
}

std::optional<std::int32_t> ReadValue(std::string_view text, std::string_view encodedName) {
    const auto line = FindValueLine(text, encodedName);
    if (!line) return std::nullopt;
    return ParseInt32(line->value);
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    text = Trim(text);
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string WithValue(const std::string& text, std::string_view encodedName, std::int32_t value) {
    const std::string number = std::to_string(value);
    if (const auto found = FindValueLine(text, encodedName)) {
        // Up to the name's end as it was: blanks before a name at the file's start may be all
        // that keeps its first bytes from reading as a byte-order mark.
        const std::size_t nameEnd = found->name.data() + found->name.size() - text.data();
        std::string updated = text.substr(0, nameEnd);
        updated.append("=").append(number);
        // A line ended by "\r\n" keeps its ending: an editor's CRLF file stays one.
        if (found->value.ends_with('\r')) updated += '\r';
        updated.append(text, found->end);
        return updated;
    }
    std::string updated = text.empty() ? std::string(kHeader) : text;
    if (updated.back() != '\n') updated += '\n';
    updated.append(encodedName).append("=").append(number).append("\n");
    return updated;
}

}  // namespace vp
