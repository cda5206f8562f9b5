// Names that come from outside become names inside the settings folder: an executable's name
// becomes a file name, a value's name the left side of a line. Whatever the name holds, its file
// is one valid file of the folder and no file of the store's own; names the store tells apart
// never share a file or a line, and names it takes as one (equal but for ASCII letter case) always
// do, as the store finds a file and a line in any letter case. Escapes decode to the name, and a
// shortened file name keeps a readable start of it.
//
// Input: two names, the first ended by a backslash and any other byte ("\\" is a backslash in
// it), the second the rest (FuzzedDataProvider::ConsumeRandomLengthString).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "core/ExeBaseName.h"
#include "core/StoredSettings.h"
#include "platform/posix/FileSettingsStore.h"
#include "platform/posix/SettingsNames.h"

namespace {

using vp::EqualsIgnoringAsciiCase;
using vp::fuzz::Require;

constexpr std::size_t kNameMax = 255;
constexpr std::string_view kSuffix = ".ini";
constexpr std::string_view kShortenedMark = "%~";
constexpr std::size_t kHashDigits = 16;
// No folder: the store then names the file a write would create, and touches nothing.
constexpr std::string_view kFolder = "/nonexistent/VeltranePro fuzz";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes an escaped name stands for; none when a "%" does not start a whole escape.
std::optional<std::string> Decoded(std::string_view escaped) {
    std::string name;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            name += escaped[i];
            continue;
        }
        if (i + 2 >= escaped.size()) return std::nullopt;
        const int high = HexValue(escaped[i + 1]);
        const int low = HexValue(escaped[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return name;
}

bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4;
        else
            return false;
        if (i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// The file the store uses for the settings of the copy run under this executable name.
std::string FileNameOf(const vp::FileSettingsStore& store, std::string_view exeBaseName) {
    const std::string path = store.FileFor(vp::SettingsKeyOf(exeBaseName));
    Require(
        path.size() > kFolder.size() && path.starts_with(kFolder) && path[kFolder.size()] == '/',
        "the file lies in the settings folder");
    return path.substr(kFolder.size() + 1);
}

void CheckFileName(std::string_view name, const std::string& file) {
    Require(!file.empty() && file.size() <= kNameMax, "a file name has 1 to 255 bytes");
    Require(file.find('/') == std::string::npos && file.find('\0') == std::string::npos,
            "a file name holds no '/' and no NUL");
    Require(file != "." && file != "..", "a file name is no link to a folder");
    Require(file.ends_with(kSuffix), "a settings file ends in .ini");
    if (name.empty()) {
        Require(file == ".unnamed.ini", "the empty name has the store's file for it");
        return;
    }
    // The store's own files (the product key, the lock, temporary files) start with a dot.
    Require(file.front() != '.', "a named copy's file is neither hidden nor one of the store's");

    const std::string_view stem = std::string_view(file).substr(0, file.size() - kSuffix.size());
    const std::size_t mark = stem.find(kShortenedMark);
    if (mark == std::string_view::npos) {
        Require(Decoded(stem) == name, "a file name decodes to the name");
        return;
    }
    Require(vp::EncodeKeyName(name).size() + kSuffix.size() > kNameMax,
            "only a name that does not fit is shortened");
    Require(file.size() == mark + kShortenedMark.size() + kHashDigits + kSuffix.size(),
            "a shortened name ends in the mark, the hash and .ini");
    for (const char c : stem.substr(mark + kShortenedMark.size()))
        Require((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'), "the hash is hex digits");
    const std::optional<std::string> start = Decoded(stem.substr(0, mark));
    Require(start.has_value(), "a shortened name keeps whole escapes");
    Require(name.starts_with(*start), "a shortened name keeps the name's start");
    if (IsUtf8(name)) Require(IsUtf8(*start), "a shortened name keeps whole characters");
    // What fits is kept: at most the start of a four-byte character less, or in a name that is
    // no UTF-8, three stray continuation bytes and the start of an escape before them.
    const std::size_t given = IsUtf8(name) ? 3 : 5;
    Require(mark + given >= kNameMax - kSuffix.size() - kShortenedMark.size() - kHashDigits,
            "a shortened name keeps as much as fits");
}

void CheckValueName(std::string_view name, const std::string& encoded) {
    Require(encoded.find_first_of("=\n\r") == std::string::npos, "a value name is one line's name");
    Require(!encoded.starts_with('#') && !encoded.starts_with(';'), "a value name is no comment");
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    Require(encoded.empty() || (!blank(encoded.front()) && !blank(encoded.back())),
            "a value name keeps no blanks a reader would trim");
    Require(Decoded(encoded) == name, "a value name decodes to the name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string a = input.ConsumeRandomLengthString(1024);
    const std::string b = input.ConsumeRemainingBytesAsString();

    // An executable's path gives the name after its last separator.
    const vp::PlatformRules linux;
    const std::string base = vp::ExeBaseNameOf(a, linux);
    Require(a.ends_with(base) && base.find('/') == std::string::npos &&
                (a.find('/') != std::string::npos || base == a),
            "an executable's name is what follows the path's last separator");

    const vp::FileSettingsStore store{std::string(kFolder)};
    const std::string fileA = FileNameOf(store, a);
    const std::string fileB = FileNameOf(store, b);
    CheckFileName(a, fileA);
    CheckFileName(b, fileB);
    const bool sameName = EqualsIgnoringAsciiCase(a, b);
    Require(EqualsIgnoringAsciiCase(fileA, fileB) == sameName,
            "names share a file exactly when the store takes them as one name");

    const std::string valueA = vp::EncodeValueName(a);
    const std::string valueB = vp::EncodeValueName(b);
    CheckValueName(a, valueA);
    CheckValueName(b, valueB);
    Require(EqualsIgnoringAsciiCase(valueA, valueB) == sameName,
            "value names share a line exactly when the store takes them as one name");
    return 0;
}
