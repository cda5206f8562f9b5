#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "SettingsStore.h"

namespace vp {

// The store as the program's rules see it: the platform's store, and the values it could not
// store this run. A failed write keeps its value here, and reads of it give that value until a
// write of it succeeds or the store holds a newer one (written from outside: another copy, an
// editor), so the program runs on with what it meant to store and still sees what others store.
// The first failure of each cause is raised, to be reported; once the user has gone on past it
// (Accept), later writes failing for the same cause keep their values without raising again,
// until a write to a key where that cause stood in the way succeeds: a failure that comes back
// after that is reported again.
class KeptValuesStore final : public ISettingsStore {
public:
    explicit KeptValuesStore(ISettingsStore& store) : store_(store) {}

    std::int32_t ReadInt(const std::string& keyPath, const std::string& valueName) override;
    // Raises SettingsWriteError, whatever the platform's store raised, unless its cause was
    // accepted.
    void WriteInt(const std::string& keyPath, const std::string& valueName,
                  std::int32_t value) override;
    void WithLock(const std::function<void()>& steps) override { store_.WithLock(steps); }

    void Accept(const std::string& cause) { accepted_.insert(cause); }
    bool Accepted(const std::string& cause) const { return accepted_.count(cause) != 0; }
    // Whether the value's last write failed and its value is kept here.
    bool Keeps(const std::string& keyPath, const std::string& valueName) const {
        return kept_.count(SlotOf(keyPath, valueName)) != 0;
    }

private:
    // Key paths and value names ignore ASCII case, and a trailing "\" names the same key.
    static std::string KeyOf(const std::string& keyPath);
    static std::string SlotOf(const std::string& keyPath, const std::string& valueName);

    struct Kept {
        std::int32_t value;
        // What the store held when the write failed: anything else it holds later is newer.
        std::int32_t storeHeld;
    };

    ISettingsStore& store_;
    std::map<std::string, Kept> kept_;
    std::set<std::string> accepted_;
    // By key: the causes of the writes that failed there since one last succeeded.
    std::map<std::string, std::set<std::string>> failedCauses_;
};

}  // namespace vp
