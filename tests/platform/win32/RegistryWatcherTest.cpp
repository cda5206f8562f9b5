#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "PumpMessages.h"
#include "TestRegistryKey.h"
#include "platform/win32/RegistrySettingsStore.h"
#include "platform/win32/RegistryWatcher.h"

namespace vp {
namespace {

// Every test watches below a key of its own, removed afterwards. Its ready handler drains the
// news, as the application's does.
class RegistryWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { base_ = test::TestRegistryKey(); }
    void TearDown() override {
        watcher_.reset();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str());
    }

    void Watch(const std::string& path) {
        watcher_.emplace(path);
        watcher_->SetReadyHandler([this] { news_ |= watcher_->Drain(); });
    }

    // Waits for news of the store and takes it.
    bool HearsNews() {
        const bool heard = test::PumpUntil([this] { return news_ == kWakeStore; });
        news_ = kWakeNone;
        return heard;
    }

    // Another process writes: reg.exe, which comes with Windows and with Wine.
    static DWORD RegAdd(const std::string& key, const std::string& value) {
        std::string command =
            "reg.exe add \"HKCU\\" + key + "\" /v " + value + " /t REG_DWORD /d 7 /f";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                              nullptr, nullptr, &startup, &process))
            return ::GetLastError();
        ::WaitForSingleObject(process.hProcess, 30000);
        DWORD status = 1;
        ::GetExitCodeProcess(process.hProcess, &status);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        return status;
    }

    RegistrySettingsStore store_;
    std::string base_;
    std::optional<RegistryWatcher> watcher_;
    unsigned news_ = kWakeNone;
};

TEST_F(RegistryWatcherTest, AnyWriteBelowTheKeyIsNews) {
    const std::string copy = base_ + "\\VeltranePro\\";
    store_.WriteInt(copy, "width", 32);
    Watch(base_ + "\\");
    EXPECT_EQ(watcher_->Covers(), kWakeStore);
    test::PumpFor(200);
    EXPECT_EQ(news_, kWakeNone);

    store_.WriteInt(base_ + "\\", "presetswritten", 1);
    EXPECT_TRUE(HearsNews()) << "a value in the key";
    store_.WriteInt(copy, "width", 40);
    EXPECT_TRUE(HearsNews()) << "a value in a subkey";
    store_.WriteInt(base_ + "\\Other copy\\", "width", 40);
    EXPECT_TRUE(HearsNews()) << "a new subkey";
    ASSERT_EQ(::RegDeleteKeyValueA(HKEY_CURRENT_USER, copy.c_str(), "width"), ERROR_SUCCESS);
    EXPECT_TRUE(HearsNews()) << "a value removed";
    ASSERT_EQ(RegAdd(copy, "height"), 0u);
    EXPECT_TRUE(HearsNews()) << "another process";
    // Each change told once: quiet again.
    test::PumpFor(200);
    EXPECT_EQ(news_, kWakeNone);
}

TEST_F(RegistryWatcherTest, AKeyMadeLaterOrMadeAgainIsWatched) {
    const std::string product = base_ + "\\Product";
    Watch(product);
    EXPECT_EQ(watcher_->Covers(), kWakeStore);

    store_.WriteInt(product + "\\Copy\\", "width", 1);
    EXPECT_TRUE(HearsNews()) << "made";
    // Deep below the key: heard only once the key itself is watched.
    store_.WriteInt(product + "\\Copy\\", "width", 2);
    EXPECT_TRUE(HearsNews()) << "written once made";

    ASSERT_EQ(::RegDeleteTreeA(HKEY_CURRENT_USER, product.c_str()), ERROR_SUCCESS);
    EXPECT_TRUE(HearsNews()) << "removed";
    store_.WriteInt(product + "\\Copy\\", "width", 3);
    EXPECT_TRUE(HearsNews()) << "made again";
    store_.WriteInt(product + "\\Copy\\", "width", 4);
    EXPECT_TRUE(HearsNews()) << "written once made again";
    EXPECT_EQ(watcher_->Covers(), kWakeStore);
}

// Other programs make and remove their keys beside ours all the time: no news, and the watched
// key's own changes and removal are still heard after them.
TEST_F(RegistryWatcherTest, KeysBesideItAreNoNews) {
    const std::string product = base_ + "\\Product";
    store_.WriteInt(product + "\\", "width", 1);
    Watch(product);
    for (int round = 0; round < 3; ++round) {
        store_.WriteInt(base_ + "\\Beside\\", "width", 1);
        ASSERT_EQ(::RegDeleteTreeA(HKEY_CURRENT_USER, (base_ + "\\Beside").c_str()), ERROR_SUCCESS);
    }
    test::PumpFor(200);
    EXPECT_EQ(news_, kWakeNone);

    store_.WriteInt(product + "\\", "width", 2);
    EXPECT_TRUE(HearsNews()) << "written";
    ASSERT_EQ(::RegDeleteTreeA(HKEY_CURRENT_USER, product.c_str()), ERROR_SUCCESS);
    EXPECT_TRUE(HearsNews()) << "removed";
}

}  // namespace
}  // namespace vp
