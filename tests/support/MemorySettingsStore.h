#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/SettingsStore.h"

namespace vp::test {

// The store in memory, by the rules of the real ones: keys and value names ignore ASCII case and
// keep the spelling first written, and a value that is no number reads as the failure value.
class MemorySettingsStore : public ISettingsStore {
public:
    std::int32_t ReadInt(const std::string& keyPath, const std::string& valueName) override;
    void WriteInt(const std::string& keyPath, const std::string& valueName,
                  std::int32_t value) override;
    // A mutex: threads stand for copies. onLock stands for a copy that held it before us.
    void WithLock(const std::function<void()>& steps) override;

    // Direct access for the tests, same rules; Get raises std::out_of_range for a value that is
    // missing or no number.
    void Set(const std::string& keyPath, const std::string& name, std::int32_t value);
    bool Has(const std::string& keyPath, const std::string& name) const;
    void Erase(const std::string& keyPath, const std::string& name);
    std::int32_t Get(const std::string& keyPath, const std::string& name) const;
    // A value that is there but holds no number, like text in the registry or a damaged line.
    void SetUnreadable(const std::string& keyPath, const std::string& name);

    bool HasKey(const std::string& keyPath) const;
    // The last part of the key's path and its value names, as first written.
    std::string KeyName(const std::string& keyPath) const;
    std::vector<std::string> ValueNames(const std::string& keyPath) const;

    bool failReads = false;
    bool failWrites = false;
    int failWritesAfter = -1;  // >= 0: that many writes succeed, then every write fails
    std::string failWritesOf;  // a value name (any case) whose every write fails
    std::string failCause = "the test store refuses writes";  // the cause failed writes give
    // Runs once the lock is taken, before the steps: what another copy did meanwhile.
    std::function<void()> onLock;
    int lockDepth = 0;
    int writesUnderLock = 0;
    int reads = 0;
    int writes = 0;
    std::vector<std::string> writeLog;  // "name=value" in order, names as the writer spelt them

private:
    struct Value {
        std::string name;
        std::optional<std::int32_t> number;
    };
    struct Key {
        std::string path;
        std::map<std::string, Value> values;
    };

    static std::string Fold(std::string s);
    static std::string Trimmed(std::string keyPath);
    void Put(const std::string& keyPath, const std::string& name,
             std::optional<std::int32_t> number);
    const Value* Find(const std::string& keyPath, const std::string& name) const;

    std::map<std::string, Key> keys_;
    // A copy of the store is a store of its own, with a lock of its own.
    struct Lock {
        std::recursive_mutex mutex;
        Lock() = default;
        Lock(const Lock&) {}
        Lock& operator=(const Lock&) { return *this; }
    } lock_;
};

}  // namespace vp::test
