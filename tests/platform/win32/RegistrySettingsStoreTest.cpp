#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "TestRegistryKey.h"
#include "platform/win32/RegistrySettingsStore.h"

namespace vp {
namespace {

using test::ScratchFolder;

// Every test writes below a key of its own, removed afterwards. What every store does is stated in
// SettingsStoreContract.h; these are the registry's own ways.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = test::TestRegistryKey();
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

    RegistrySettingsStore store;
    std::string base_;
    std::string key_;
};

TEST_F(RegistryStoreTest, ValuesAreStoredAsLittleEndianDwords) {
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
    EXPECT_EQ(RegistrySettingsStore().ReadAccess(),
              static_cast<REGSAM>(KEY_READ | KEY_WOW64_64KEY));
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

// Another program keeping the lock (stopped in a debugger, say) holds the steps up two seconds,
// not for good: they then run without it, and their writes still go through.
TEST_F(RegistryStoreTest, ALockHeldElsewhereDelaysTheStepsButDoesNotStopThem) {
    const HANDLE taken = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct Handles {
        HANDLE taken, done;
    } handles{taken, done};
    const HANDLE holder = ::CreateThread(
        nullptr, 0,
        [](LPVOID param) -> DWORD {
            auto* h = static_cast<Handles*>(param);
            const HANDLE mutex = ::CreateMutexA(nullptr, TRUE, RegistrySettingsStore::kLockName);
            ::SetEvent(h->taken);
            ::WaitForSingleObject(h->done, INFINITE);
            ::ReleaseMutex(mutex);
            ::CloseHandle(mutex);
            return 0;
        },
        &handles, 0, nullptr);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(::WaitForSingleObject(taken, 10000), WAIT_OBJECT_0);

    bool ran = false;
    store.WithLock([&] {
        store.WriteInt(key_, "width", 44);
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(store.ReadInt(key_, "width"), 44);

    ::SetEvent(done);
    ::WaitForSingleObject(holder, INFINITE);
    for (const HANDLE h : {holder, taken, done}) ::CloseHandle(h);
}

}  // namespace
}  // namespace vp
