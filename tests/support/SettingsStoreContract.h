#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/SettingsStore.h"
#include "core/StoredSettings.h"

namespace vp::test {

// What every settings store does, run against each one. A backend type gives, set up by its
// constructor and cleaned up by its destructor:
//   ISettingsStore& Store();
//   std::string ProductKey(); std::string CopyKey(const std::string& exeBaseName);
//   bool KeyExists(const std::string& keyPath);
//   std::string KeyName(const std::string& keyPath);                // as stored; empty if none
//   std::vector<std::string> ValueNames(const std::string& keyPath); // as stored, any order
//   std::vector<std::string> UnreadableForms();  // values that are there but no number
//   void PlantUnreadable(const std::string& keyPath, const std::string& name, std::size_t form);
//   std::string UnwritableKey();  // makes a key that no write reaches, and gives its path

// The program's own keys, for a backend that may use them.
struct ProgramKeys {
    std::string ProductKey() const { return std::string(kProductKey); }
    std::string CopyKey(const std::string& exeBaseName) const { return SettingsKeyOf(exeBaseName); }
};

template <class Backend>
class SettingsStoreContract : public ::testing::Test {
protected:
    static constexpr std::int32_t kFailure = ISettingsStore::kFailure;

    std::int32_t Read(const std::string& key, const std::string& name) {
        return backend.Store().ReadInt(key, name);
    }
    void Write(const std::string& key, const std::string& name, std::int32_t value) {
        backend.Store().WriteInt(key, name, value);
    }
    std::vector<std::string> SortedValueNames(const std::string& key) {
        std::vector<std::string> names = backend.ValueNames(key);
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string WithCase(std::string s, bool upper) {
        for (char& c : s) {
            if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return s;
    }

    Backend backend;
};

TYPED_TEST_SUITE_P(SettingsStoreContract);

TYPED_TEST_P(SettingsStoreContract, AMissingValueReadsAsTheFailureValueAndTheReadCreatesNothing) {
    const std::string copy = this->backend.CopyKey("VeltranePro");
    EXPECT_EQ(this->Read(copy, "width"), this->kFailure);
    EXPECT_EQ(this->Read(this->backend.ProductKey(), "presetswritten"), this->kFailure);
    EXPECT_FALSE(this->backend.KeyExists(copy));

    this->Write(copy, "width", 32);
    EXPECT_EQ(this->Read(copy, "height"), this->kFailure);
    for (const std::string& other : {copy + "Other\\", this->backend.CopyKey("VeltranePro 2")}) {
        EXPECT_EQ(this->Read(other, "width"), this->kFailure) << other;
        EXPECT_FALSE(this->backend.KeyExists(other)) << other;
    }
    EXPECT_EQ(this->backend.ValueNames(copy), std::vector<std::string>{"width"});
}

TYPED_TEST_P(SettingsStoreContract, EveryNumberReadsBackAsWrittenAndTheLastWriteWins) {
    const std::string copy = this->backend.CopyKey("VeltranePro");
    for (const std::int32_t value : {0, 1, -1, 255, 99999, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()}) {
        this->Write(copy, "width", value);
        EXPECT_EQ(this->Read(copy, "width"), value);
    }
    EXPECT_EQ(this->backend.ValueNames(copy), std::vector<std::string>{"width"});
}

TYPED_TEST_P(SettingsStoreContract, AValueThatIsNoNumberReadsAsTheFailureValueUntilWrittenOver) {
    const std::string copy = this->backend.CopyKey("VeltranePro");
    const std::vector<std::string> forms = this->backend.UnreadableForms();
    ASSERT_FALSE(forms.empty());
    for (std::size_t i = 0; i < forms.size(); ++i) {
        this->backend.PlantUnreadable(copy, "onclick", i);
        EXPECT_EQ(this->Read(copy, "onclick"), this->kFailure) << forms[i];
        this->Write(copy, "onclick", 200);
        EXPECT_EQ(this->Read(copy, "onclick"), 200) << forms[i];
    }
}

// The start-up task writes "height" and the Settings window "Height": both reach one value, under
// the name that came first.
TYPED_TEST_P(SettingsStoreContract, ValueNamesIgnoreAsciiCaseAndKeepTheSpellingFirstWritten) {
    const std::string lowerFirst = this->backend.CopyKey("VeltranePro");
    this->Write(lowerFirst, "height", 48);
    this->Write(lowerFirst, "Height", 100);
    EXPECT_EQ(this->Read(lowerFirst, "HEIGHT"), 100);
    EXPECT_EQ(this->backend.ValueNames(lowerFirst), std::vector<std::string>{"height"});

    const std::string upperFirst = this->backend.CopyKey("VeltranePro 2");
    this->Write(upperFirst, "Height", 15);
    this->Write(upperFirst, "height", 48);
    EXPECT_EQ(this->Read(upperFirst, "height"), 48);
    EXPECT_EQ(this->backend.ValueNames(upperFirst), std::vector<std::string>{"Height"});
}

TYPED_TEST_P(SettingsStoreContract, KeyPathsIgnoreAsciiCaseAndATrailingBackslash) {
    const std::string key = this->backend.CopyKey("VeltranePro 2");
    const std::string bare = key.substr(0, key.size() - 1);
    this->Write(key, "width", 77);
    for (const std::string& path : {bare, this->WithCase(key, true), this->WithCase(bare, false)})
        EXPECT_EQ(this->Read(path, "width"), 77) << path;

    this->Write(this->WithCase(key, true), "height", 5);
    this->Write(bare, "noclick", 1);
    EXPECT_EQ(this->Read(key, "height"), 5);
    EXPECT_EQ(this->Read(key, "noclick"), 1);
    EXPECT_EQ(this->backend.KeyName(key), "VeltranePro 2");
    EXPECT_EQ(this->SortedValueNames(key),
              (std::vector<std::string>{"height", "noclick", "width"}));
}

// Copies whose names start alike, and the product's key above them all.
TYPED_TEST_P(SettingsStoreContract, KeysAreIndependent) {
    const std::vector<std::string> keys = {
        this->backend.ProductKey(), this->backend.CopyKey("VeltranePro"),
        this->backend.CopyKey("VeltranePro 2"), this->backend.CopyKey("VeltranePro 2 Demo")};
    for (std::size_t i = 0; i < keys.size(); ++i)
        this->Write(keys[i], "width", static_cast<std::int32_t>(10 + i));
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(this->Read(keys[i], "width"), static_cast<std::int32_t>(10 + i)) << keys[i];

    this->Write(keys[0], "presetswritten", 1);
    this->Write(keys[1], "firstime", 1);
    EXPECT_EQ(this->Read(keys[1], "presetswritten"), this->kFailure);
    EXPECT_EQ(this->Read(keys[0], "firstime"), this->kFailure);
}

TYPED_TEST_P(SettingsStoreContract, AWriteThatCannotBeDoneRaisesNamingTheValueAndStoresNothing) {
    const std::string key = this->backend.UnwritableKey();
    // Another value failing the same way has the same cause, which names neither value.
    std::vector<std::string> causes;
    for (const char* name : {"followpointer", "noclick"}) {
        try {
            this->Write(key, name, 1);
            ADD_FAILURE() << name << ": no exception";
        } catch (const SettingsWriteError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + std::string(name) + "\""),
                      std::string::npos)
                << e.what();
            causes.push_back(e.Cause());
        }
    }
    ASSERT_EQ(causes.size(), 2u);
    EXPECT_EQ(causes[0], causes[1]);
    EXPECT_EQ(causes[0].find("followpointer"), std::string::npos) << causes[0];
    EXPECT_EQ(this->Read(key, "followpointer"), this->kFailure);
}

// Two threads stand for two copies: the second waits until the first's steps are done.
TYPED_TEST_P(SettingsStoreContract, StepsUnderTheLockRunOneAtATimeAndMayReadAndWrite) {
    using namespace std::chrono_literals;
    ISettingsStore& store = this->backend.Store();
    const std::string copy = this->backend.CopyKey("VeltranePro");
    std::atomic<bool> entered{false};
    std::atomic<bool> done{false};
    std::thread first([&] {
        store.WithLock([&] {
            entered = true;
            this->Write(copy, "firstime", 1);
            // Taken again inside, as a step that runs other steps would.
            store.WithLock([&] { this->Write(copy, "width", 32); });
            std::this_thread::sleep_for(200ms);
            done = true;
        });
    });
    while (!entered) std::this_thread::yield();
    bool doneBefore = false;
    store.WithLock([&] { doneBefore = done; });
    first.join();
    EXPECT_TRUE(doneBefore);
    EXPECT_EQ(this->Read(copy, "firstime"), 1);
    EXPECT_EQ(this->Read(copy, "width"), 32);

    // What a step raises passes through, and the lock is given up: another thread gets it.
    EXPECT_THROW(store.WithLock([] { throw std::runtime_error("a step failed"); }),
                 std::runtime_error);
    auto taken = std::make_shared<std::atomic<bool>>(false);
    std::thread([&store, taken] { store.WithLock([&] { *taken = true; }); }).detach();
    for (int i = 0; i < 500 && !*taken; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(*taken) << "the lock was kept after a step raised";
}

REGISTER_TYPED_TEST_SUITE_P(SettingsStoreContract,
                            AMissingValueReadsAsTheFailureValueAndTheReadCreatesNothing,
                            EveryNumberReadsBackAsWrittenAndTheLastWriteWins,
                            AValueThatIsNoNumberReadsAsTheFailureValueUntilWrittenOver,
                            ValueNamesIgnoreAsciiCaseAndKeepTheSpellingFirstWritten,
                            KeyPathsIgnoreAsciiCaseAndATrailingBackslash, KeysAreIndependent,
                            AWriteThatCannotBeDoneRaisesNamingTheValueAndStoresNothing,
                            StepsUnderTheLockRunOneAtATimeAndMayReadAndWrite);

}  // namespace vp::test
