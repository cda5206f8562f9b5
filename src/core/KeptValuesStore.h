#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "SettingsStore.h"

namespace vp {

// The store as the program's rules see it: the platform's store, and the values it could not
// store this run. A failed write keeps its value here, and reads of it give that value until a
// write of it succeeds, so the program runs on with what it meant to store. The first failure of
// each cause is raised, to be reported; once the user has gone on past it (Accept), later writes
// failing for the same cause keep their values without raising again.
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

private:
    // Key paths and value names ignore ASCII case, and a trailing "\" names the same key.
    static std::string SlotOf(const std::string& keyPath, const std::string& valueName);

    ISettingsStore& store_;
    std::map<std::string, std::int32_t> kept_;
    std::set<std::string> accepted_;
};

}  // namespace vp
