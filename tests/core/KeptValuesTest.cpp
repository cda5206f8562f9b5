// The values the program could not store, as its rules read them back, and which failures are
// shown: on the store in memory, whose failures the test switches on and off.
#include <gtest/gtest.h>

#include "MemorySettingsStore.h"
#include "core/KeptValuesStore.h"

namespace vp::test {
namespace {

const std::string kKey = "software\\VeltranePro 1.0\\VeltranePro\\";
const std::string kOtherKey = "software\\VeltranePro 1.0\\VeltranePro 2\\";
const std::string kCause = "the lock is held";

struct Kept {
    MemorySettingsStore store;
    KeptValuesStore kept{store};

    // A write that fails; true when it raised (to be shown).
    bool FailedWrite(const std::string& key, const char* name, std::int32_t value) {
        store.failWrites = true;
        store.failCause = kCause;
        bool raised = false;
        try {
            kept.WriteInt(key, name, value);
        } catch (const SettingsWriteError& e) {
            EXPECT_EQ(e.Cause(), kCause);
            raised = true;
        }
        store.failWrites = false;
        return raised;
    }
};

TEST(KeptValues, AValueNotStoredIsReadBackUntilTheStoreHoldsANewerOne) {
    struct Case {
        const char* what;
        std::function<void(MemorySettingsStore&)> meanwhile;
        std::int32_t read;
    };
    const Case cases[] = {
        {"nothing changed", [](MemorySettingsStore&) {}, 70},
        {"a read that fails", [](MemorySettingsStore& s) { s.failReads = true; }, 70},
        {"the same old value written again",
         [](MemorySettingsStore& s) { s.Set(kKey, "noclick", 200); }, 70},
        {"a newer value from outside", [](MemorySettingsStore& s) { s.Set(kKey, "NoClick", 150); },
         150},
        {"the value it could not store, from outside",
         [](MemorySettingsStore& s) { s.Set(kKey, "noclick", 70); }, 70},
    };
    for (const Case& c : cases) {
        Kept k;
        k.store.Set(kKey, "noclick", 200);
        EXPECT_TRUE(k.FailedWrite(kKey, "noclick", 70)) << c.what;
        EXPECT_EQ(k.kept.ReadInt(kKey, "NOCLICK"), 70) << c.what;
        c.meanwhile(k.store);
        EXPECT_EQ(k.kept.ReadInt(kKey, "noclick"), c.read) << c.what;
        k.store.failReads = false;
        // Once the newer value was seen, it is what the store holds that counts.
        if (c.read == 150) {
            k.store.Set(kKey, "noclick", 200);
            EXPECT_EQ(k.kept.ReadInt(kKey, "noclick"), 200) << c.what;
            EXPECT_FALSE(k.kept.Keeps(kKey, "noclick"));
        }
    }
}

TEST(KeptValues, AValueMissingWhenItFailedIsKeptUntilOneIsStored) {
    Kept k;
    EXPECT_TRUE(k.FailedWrite(kKey, "firstime", 1));
    EXPECT_TRUE(k.kept.Keeps(kKey, "firstime"));
    EXPECT_EQ(k.kept.ReadInt(kKey, "firstime"), 1);
    k.store.Set(kKey, "firstime", 0);
    EXPECT_EQ(k.kept.ReadInt(kKey, "firstime"), 0);
}

TEST(KeptValues, AFailureThatComesBackAfterASuccessIsShownAgain) {
    Kept k;
    EXPECT_TRUE(k.FailedWrite(kKey, "noclick", 70));
    k.kept.Accept(kCause);
    // While it lasts, once.
    EXPECT_FALSE(k.FailedWrite(kKey, "onclick", 80));
    EXPECT_FALSE(k.FailedWrite(kKey, "noclick", 71));
    // A success elsewhere says nothing of what stood in the way here.
    k.kept.WriteInt(kOtherKey, "noclick", 5);
    EXPECT_FALSE(k.FailedWrite(kKey, "noclick", 72));
    // A success where it failed: it is gone, and when it comes back it is shown again.
    k.kept.WriteInt(kKey, "noclick", 73);
    EXPECT_FALSE(k.kept.Keeps(kKey, "noclick"));
    EXPECT_TRUE(k.kept.Keeps(kKey, "onclick"));
    EXPECT_FALSE(k.kept.Accepted(kCause));
    EXPECT_TRUE(k.FailedWrite(kKey, "noclick", 74));
    k.kept.Accept(kCause);
    EXPECT_FALSE(k.FailedWrite(kKey, "noclick", 75));
    EXPECT_EQ(k.kept.ReadInt(kKey, "noclick"), 75);
}

}  // namespace
}  // namespace vp::test
