#include "SettingsNames.h"

#include <cstdint>

namespace vp {
namespace {

// NAME_MAX of the usual Linux file systems. Fixed rather than asked of the folder, so that a name
// maps to the same file on every call, with or without the folder.
constexpr std::size_t kMaxFileName = 255;
constexpr std::string_view kSuffix = ".ini";
constexpr std::string_view kSocketSuffix = ".settings";
constexpr std::string_view kShortenedMark = "%~";
constexpr std::size_t kHashDigits = 16;

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

void AppendEscaped(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

// 64-bit FNV-1a: stable across runs and builds, and plenty to tell executable names apart.
std::uint64_t FoldedNameHash(std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(FoldAscii(c));
        hash *= 0x100000001b3u;
    }
    return hash;
}

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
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

namespace {

// EncodeKeyName(name) + suffix, shortened as KeyFileNameOf says to at most `limit` bytes.
std::string ShortFileNameOf(std::string_view name, std::string_view suffix, std::size_t limit) {
    std::string stem = EncodeKeyName(name);
    if (stem.size() + suffix.size() <= limit) return stem + std::string(suffix);

    std::size_t keep = limit - suffix.size() - kShortenedMark.size() - kHashDigits;
    // A UTF-8 character is at most four bytes; a name that is no UTF-8 is cut where it falls.
    for (int back = 0; back < 3 && keep > 0 && IsUtf8Continuation(stem[keep]); ++back) --keep;
    // Every "%" in a stem starts a three-byte escape. Looked at last: stray continuation bytes
    // after an escape take the cut back into it.
    if (keep >= 1 && stem[keep - 1] == '%')
        keep -= 1;
    else if (keep >= 2 && stem[keep - 2] == '%')
        keep -= 2;
    stem.resize(keep);

    static constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t hash = FoldedNameHash(name);
    std::string digits(kHashDigits, '0');
    for (std::size_t i = kHashDigits; i-- > 0; hash >>= 4) digits[i] = kHex[hash & 0x0F];
    return stem + std::string(kShortenedMark) + digits + std::string(suffix);
}

}  // namespace

std::string KeyFileNameOf(std::string_view name) {
    return ShortFileNameOf(name, kSuffix, kMaxFileName);
}

std::string RequestSocketNameOf(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = FoldAscii(c);
    return ShortFileNameOf(folded, kSocketSuffix, kMaxSocketName);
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
