#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vp {

// The text of one key's file: "name=value" lines, names escaped by EncodeValueName. Lines
// starting with "#" or ";" and lines without "=" are not values but are kept as they are. A UTF-8
// byte-order mark at the start, as some editors write, is not part of the first line.

struct ValueLine {
    std::size_t begin;       // offset of the line in the text
    std::size_t end;         // offset of its '\n', or the text's size
    std::string_view name;   // as stored, blanks trimmed
    std::string_view value;  // everything after the first '='
};

// The first value line whose name matches encodedName ignoring ASCII case.
std::optional<ValueLine> FindValueLine(std::string_view text, std::string_view encodedName);

// The number on the first value line of that name; none when there is no such line or it holds
// no number.
std::optional<std::int32_t> ReadValue(std::string_view text, std::string_view encodedName);

// A signed 32-bit decimal ("-" allowed, "+" not), blanks around it ignored; nothing else.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// The text with the one value set: the first matching line is rewritten after its name (which
// keeps its letter case and the blanks before it) up to its ending ("\n" or "\r\n"), or a line
// is appended. Every other byte, a byte-order mark too, stays as it was.
std::string WithValue(const std::string& text, std::string_view encodedName, std::int32_t value);

}  // namespace vp
