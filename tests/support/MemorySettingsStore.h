#pragma once

#include <map>
#include <stdexcept>
#include <vector>

#include "core/SettingsStore.h"

namespace vp::test {

// Keys and value names ignore ASCII case, as the real stores do.
class MemorySettingsStore : public ISettingsStore {
public:
    std::int32_t ReadInt(const std::string& keyPath, const std::string& valueName) override;
    void WriteInt(const std::string& keyPath, const std::string& valueName,
                     std::int32_t value) override;

    // Direct access for the tests, same rules.
    void Set(const std::string& keyPath, const std::string& name, std::int32_t value);
    bool Has(const std::string& keyPath, const std::string& name) const;
    void Erase(const std::string& keyPath, const std::string& name);
    std::int32_t Get(const std::string& keyPath, const std::string& name) const;

    bool failReads = false;
    bool failWrites = false;
    int failWritesAfter = -1;  // >= 0: that many writes succeed, then every write fails
    int reads = 0;
    int writes = 0;
    std::vector<std::string> writeLog;  // "name=value" in order

private:
    static std::string Fold(std::string s);
    static std::string KeyOf(const std::string& keyPath);
    std::map<std::string, std::map<std::string, std::int32_t>> values_;
};

}  // namespace vp::test
