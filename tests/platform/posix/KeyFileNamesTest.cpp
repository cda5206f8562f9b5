// Every executable name reaches a file of its own, whatever it is made of and however long.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "TempConfigHome.h"
#include "platform/posix/FileSettingsStore.h"

namespace vp::testing {
namespace {

using ::testing::StartsWith;
constexpr char kProductKey[] = "software\\VeltranePro 1.0\\";
constexpr std::size_t kMaxFileName = 255;

// True when the bytes are well-formed UTF-8 (a cut through a character would not be).
bool IsUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        if (i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

class KeyFileNamesTest : public TempConfigHome {
protected:
    // Writes a different number for each name and checks that each reads back its own.
    static void ExpectFilesOfTheirOwn(FileSettingsStore& store,
                                      const std::vector<std::string>& names) {
        store.WriteInt(kProductKey, "width", -1);
        for (std::size_t i = 0; i < names.size(); ++i)
            store.WriteInt(Key(names[i]), "width", static_cast<std::int32_t>(i));
        EXPECT_EQ(store.ReadInt(kProductKey, "width"), -1);
        std::set<std::string> files;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(store.ReadInt(Key(names[i]), "width"), static_cast<std::int32_t>(i))
                << "[" << names[i] << "]";
            files.insert(store.FileFor(Key(names[i])));
        }
        EXPECT_EQ(files.size(), names.size());
    }
};

TEST_F(KeyFileNamesTest, BackslashesAndTheEmptyNameAreNamesOfTheirOwn) {
    // A key path is the product key, the name and one "\" that ends it: whatever the name holds
    // between them is the name.
    const std::vector<std::string> names = {"VeltranePro",
                                            "VeltranePro\\",
                                            "VeltranePro\\\\",
                                            "\\",
                                            "\\\\",
                                            "\\VeltranePro",
                                            "a\\b",
                                            ""};
    FileSettingsStore store;
    ExpectFilesOfTheirOwn(store, names);
    EXPECT_EQ(List(Folder()),
              (std::vector<std::string>{"%5C%5C.ini", "%5C.ini", "%5CVeltranePro.ini", ".lock",
                                        ".product.ini", ".unnamed.ini", "VeltranePro%5C%5C.ini",
                                        "VeltranePro%5C.ini", "VeltranePro.ini", "a%5Cb.ini"}));
    // Left off, the closing "\" still names the same key.
    EXPECT_EQ(store.ReadInt("software\\VeltranePro 1.0\\VeltranePro", "width"), 0);
}

TEST_F(KeyFileNamesTest, LongNamesAreShortenedToFilesOfTheirOwn) {
    const std::string a250(250, 'a');
    const std::vector<std::string> names = {
        std::string(251, 'n'),        // 255 bytes with ".ini": fits as it is
        std::string(252, 'n'),        // one more does not
        std::string(300, 'n'),        // the same start as the one before
        std::string(299, 'n') + "m",  // differs at the end only
        a250 + "%",                   // the "%" is written as three bytes
        std::string(120, '%'),        // escapes are not cut apart
        [] {                          // nor are characters
            std::string s;
            for (int i = 0; i < 130; ++i) s += "\xC3\xA4";  // "ä"
            return s + "x";
        }(),
        // Stray UTF-8 continuation bytes where the cut falls, after an escape.
        std::string(229, 'n') + "\x01" + std::string(30, '\x80'),
    };
    FileSettingsStore store;
    ExpectFilesOfTheirOwn(store, names);
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 20) + "... (" + std::to_string(name.size()) + " bytes)");
        const std::string file = store.FileFor(Key(name)).substr(Folder().size() + 1);
        EXPECT_LE(file.size(), kMaxFileName);
        if (IsUtf8(name)) {
            EXPECT_TRUE(IsUtf8(file));
        }
        // The start stays readable.
        EXPECT_THAT(file, StartsWith(name.front() == '%' ? "%25%25%25" : name.substr(0, 100)));
    }
    EXPECT_EQ(store.FileFor(Key(std::string(251, 'n'))),
              Folder() + "/" + std::string(251, 'n') + ".ini");
    // The escape the cut fell into is left out whole.
    EXPECT_THAT(store.FileFor(Key(names.back())),
                StartsWith(Folder() + "/" + std::string(229, 'n') + "%~"));

    // A shortened name is still the same name in any letter case, and only that one.
    const std::string upper(300, 'N');
    EXPECT_EQ(store.ReadInt(Key(upper), "width"), 2);
    store.WriteInt(Key(upper), "height", 7);
    EXPECT_EQ(store.ReadInt(Key(std::string(300, 'n')), "height"), 7);
    const auto listed = List(Folder());
    EXPECT_EQ(listed.size(), names.size() + 2);  // with ".lock" and ".product.ini"
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                            [](const std::string& f) { return f.starts_with("NNN"); }),
              0);
}

}  // namespace
}  // namespace vp::testing
