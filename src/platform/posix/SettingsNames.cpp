#include "SettingsNames.h"

namespace vp {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void AppendEscaped(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

std::string EncodeKeyName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\' || c == '%' || IsControl(c) || (i == 0 && c == '.'))
            AppendEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string EncodeValueName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    const std::size_t last = name.empty() ? 0 : name.size() - 1;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool blank = c == ' ' || c == '\t';
        if (c == '%' || c == '=' || IsControl(c) || (i == 0 && (c == '#' || c == ';')) ||
            (blank && (i == 0 || i == last)))
            AppendEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace vp
