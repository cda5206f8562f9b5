#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "platform/win32/RegistrySettingsStore.h"

namespace vp {
namespace {

using test::ScratchFolder;

// Every test writes below a key of its own, removed afterwards.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base_ = "software\\VeltranePro 1.0 tests\\" + std::to_string(::GetCurrentProcessId()) + " " +
                info->name();
        key_ = base_ + "\\VeltranePro\\";  // spelt as the program spells its key
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str()); }

    static bool KeyExists(const std::string& path) {
        HKEY key;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }

    // Subkeys and values directly in the key; -1 each when it cannot be opened.
    static std::pair<long, long> Counts(const std::string& path) {
        HKEY key;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {-1, -1};
        DWORD subkeys = 0, values = 0;
        ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                           nullptr, nullptr, nullptr, nullptr);
        ::RegCloseKey(key);
        return {static_cast<long>(subkeys), static_cast<long>(values)};
    }

    void SetRaw(const std::string& name, DWORD type, const std::vector<BYTE>& data) {
        HKEY key;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(::RegSetValueExA(key, name.c_str(), 0, type, data.data(),
                                   static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }

    RegistrySettingsStore store;
    std::string base_;
    std::string key_;
};

TEST_F(RegistryStoreTest, ValuesRoundTripAsSignedDwords) {
    for (std::int32_t value : {0, 255, -1, 99999, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()}) {
        store.WriteInt(key_, "width", value);
        EXPECT_EQ(store.ReadInt(key_, "width"), value);
    }
    // Stored as the registry's REG_DWORD: four bytes, little-endian.
    store.WriteInt(key_, "noclick", 0x01020304);
    HKEY key;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    BYTE data[8] = {};
    DWORD size = sizeof data;
    EXPECT_EQ(::RegQueryValueExA(key, "noclick", nullptr, &type, data, &size), ERROR_SUCCESS);
    ::RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), (std::vector<BYTE>{4, 3, 2, 1}));
}

TEST_F(RegistryStoreTest, NamesIgnoreLetterCase) {
    store.WriteInt(key_, "height", 48);
    store.WriteInt(key_, "Height", 300);
    EXPECT_EQ(store.ReadInt(key_, "height"), 300);
    EXPECT_EQ(Counts(key_).second, 1);

    std::string upper = key_;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(store.ReadInt(upper, "HEIGHT"), 300);
}

TEST_F(RegistryStoreTest, OnlyAFourByteDwordReads) {
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> data;
    };
    const Case cases[] = {
        {"REG_SZ holding a number", REG_SZ, {'2', '5', '5', 0}},
        {"REG_BINARY of four bytes", REG_BINARY, {255, 0, 0, 0}},
        {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 255}},
        {"REG_QWORD", REG_QWORD, {255, 0, 0, 0, 0, 0, 0, 0}},
        {"REG_DWORD of two bytes", REG_DWORD, {255, 0}},
        {"REG_DWORD of eight bytes", REG_DWORD, {255, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SetRaw("onclick", c.type, c.data);
        EXPECT_EQ(store.ReadInt(key_, "onclick"), ISettingsStore::kFailure) << c.what;
    }
}

TEST_F(RegistryStoreTest, MissingKeyOrValueReadsAsFailureAndCreatesNothing) {
    EXPECT_EQ(store.ReadInt(key_, "width"), ISettingsStore::kFailure);
    EXPECT_FALSE(KeyExists(base_));

    store.WriteInt(key_, "width", 32);
    EXPECT_EQ(store.ReadInt(key_, "height"), ISettingsStore::kFailure);
    EXPECT_EQ(store.ReadInt(key_ + "Other\\", "width"), ISettingsStore::kFailure);
    EXPECT_EQ(Counts(key_), std::make_pair(0L, 1L));
}

TEST_F(RegistryStoreTest, TrailingBackslashNamesTheSameKey) {
    const std::string bare = key_.substr(0, key_.size() - 1);
    store.WriteInt(key_, "width", 40);
    EXPECT_EQ(store.ReadInt(bare, "width"), 40);
    store.WriteInt(bare, "height", 50);
    EXPECT_EQ(store.ReadInt(key_, "height"), 50);
    EXPECT_EQ(Counts(base_).first, 1);
    EXPECT_EQ(Counts(key_), std::make_pair(0L, 2L));
}

TEST_F(RegistryStoreTest, WriteCreatesMissingKeysAbove) {
    store.WriteInt(key_ + "a\\b\\", "firstime", 1);
    EXPECT_EQ(store.ReadInt(key_ + "a\\b\\", "firstime"), 1);
}

TEST_F(RegistryStoreTest, FailedWriteRaisesNamingTheValue) {
    // A key name is at most 255 characters; a path may not start with a backslash.
    for (const std::string& path : {key_ + std::string(256, 'x') + "\\", "\\" + key_}) {
        try {
            store.WriteInt(path, "followpointer", 1);
            ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"followpointer\""), std::string::npos)
                << e.what();
        }
    }
    EXPECT_FALSE(KeyExists(base_));
}

// The read's view is chosen by testing for the folder before every read.
TEST(RegistryStoreView, SixtyFourBitViewExactlyWhenTheFolderExists) {
    ScratchFolder scratch;
    const std::string folder = scratch.Ansi("SysWOW64");
    const std::string file = scratch.Ansi("file");
    std::ofstream(file) << "not a folder";

    RegistrySettingsStore store(folder);
    EXPECT_EQ(store.ReadAccess(), static_cast<REGSAM>(KEY_READ)) << "missing";
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(store.ReadAccess(), static_cast<REGSAM>(KEY_READ | KEY_WOW64_64KEY)) << "folder";
    EXPECT_EQ(RegistrySettingsStore(file).ReadAccess(), static_cast<REGSAM>(KEY_READ)) << "file";

    // Wine's 64-bit prefix has the folder, as 64-bit Windows does.
    EXPECT_EQ(RegistrySettingsStore().ReadAccess(), static_cast<REGSAM>(KEY_READ | KEY_WOW64_64KEY));
}

std::vector<REGSAM> openedWith;
LONG WINAPI RecordingOpen(HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY key) {
    openedWith.push_back(access);
    return ::RegOpenKeyExA(root, path, options, access, key);
}

TEST_F(RegistryStoreTest, ReadOpensThroughTheViewChosenForIt) {
    store.WriteInt(key_, "noclick", 200);
    ScratchFolder scratch;
    const std::string folder = scratch.Ansi("SysWOW64");
    RegistrySettingsStore recorded(folder, RecordingOpen);
    openedWith.clear();

    EXPECT_EQ(recorded.ReadInt(key_, "noclick"), 200);
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(recorded.ReadInt(key_, "noclick"), 200);
    EXPECT_EQ(openedWith, (std::vector<REGSAM>{KEY_READ, KEY_READ | KEY_WOW64_64KEY}));
}

}  // namespace
}  // namespace vp
