#include "MemorySettingsStore.h"

namespace vp::test {

std::string MemorySettingsStore::Fold(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A trailing backslash names the same key.
std::string MemorySettingsStore::Trimmed(std::string keyPath) {
    while (!keyPath.empty() && keyPath.back() == '\\') keyPath.pop_back();
    return keyPath;
}

std::int32_t MemorySettingsStore::ReadInt(const std::string& keyPath,
                                          const std::string& valueName) {
    ++reads;
    const Value* value = Find(keyPath, valueName);
    if (failReads || !value || !value->number) return kFailure;
    return *value->number;
}

void MemorySettingsStore::WriteInt(const std::string& keyPath, const std::string& valueName,
                                   std::int32_t value) {
    if (failWrites || (failWritesAfter >= 0 && writes >= failWritesAfter) ||
        (!failWritesOf.empty() && Fold(failWritesOf) == Fold(valueName)))
        throw SettingsWriteError("Failed to write value \"" + valueName + "\": " + failCause,
                                 failCause);
    ++writes;
    if (lockDepth > 0) ++writesUnderLock;
    writeLog.push_back(valueName + "=" + std::to_string(value));
    Put(keyPath, valueName, value);
}

void MemorySettingsStore::WithLock(const std::function<void()>& steps) {
    const std::lock_guard held(lock_.mutex);
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(lockDepth);
    if (onLock && lockDepth == 1) onLock();
    steps();
}

void MemorySettingsStore::Put(const std::string& keyPath, const std::string& name,
                              std::optional<std::int32_t> number) {
    Key& key = keys_[Fold(Trimmed(keyPath))];
    if (key.path.empty()) key.path = Trimmed(keyPath);
    Value& value = key.values[Fold(name)];
    if (value.name.empty()) value.name = name;
    value.number = number;
}

const MemorySettingsStore::Value* MemorySettingsStore::Find(const std::string& keyPath,
                                                            const std::string& name) const {
    const auto key = keys_.find(Fold(Trimmed(keyPath)));
    if (key == keys_.end()) return nullptr;
    const auto value = key->second.values.find(Fold(name));
    return value == key->second.values.end() ? nullptr : &value->second;
}

void MemorySettingsStore::Set(const std::string& keyPath, const std::string& name,
                              std::int32_t value) {
    Put(keyPath, name, value);
}

void MemorySettingsStore::SetUnreadable(const std::string& keyPath, const std::string& name) {
    Put(keyPath, name, std::nullopt);
}

bool MemorySettingsStore::Has(const std::string& keyPath, const std::string& name) const {
    return Find(keyPath, name) != nullptr;
}

void MemorySettingsStore::Erase(const std::string& keyPath, const std::string& name) {
    const auto key = keys_.find(Fold(Trimmed(keyPath)));
    if (key != keys_.end()) key->second.values.erase(Fold(name));
}

std::int32_t MemorySettingsStore::Get(const std::string& keyPath, const std::string& name) const {
    const Value* value = Find(keyPath, name);
    if (!value || !value->number)
        throw std::out_of_range("no number stored as \"" + name + "\" in \"" + keyPath + "\"");
    return *value->number;
}

bool MemorySettingsStore::HasKey(const std::string& keyPath) const {
    return keys_.count(Fold(Trimmed(keyPath))) != 0;
}

std::string MemorySettingsStore::KeyName(const std::string& keyPath) const {
    const auto key = keys_.find(Fold(Trimmed(keyPath)));
    if (key == keys_.end()) return {};
    const std::string& path = key->second.path;
    return path.substr(path.rfind('\\') + 1);
}

std::vector<std::string> MemorySettingsStore::ValueNames(const std::string& keyPath) const {
    std::vector<std::string> names;
    const auto key = keys_.find(Fold(Trimmed(keyPath)));
    if (key != keys_.end())
        for (const auto& [folded, value] : key->second.values) names.push_back(value.name);
    return names;
}

}  // namespace vp::test
