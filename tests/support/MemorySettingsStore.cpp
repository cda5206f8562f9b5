#include "MemorySettingsStore.h"

#include <vector>

namespace vp::test {

std::string MemorySettingsStore::Fold(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string MemorySettingsStore::KeyOf(const std::string& keyPath) {
    std::string k = Fold(keyPath);
    while (!k.empty() && k.back() == '\\') k.pop_back();
    return k;
}

std::int32_t MemorySettingsStore::ReadInt(const std::string& keyPath, const std::string& valueName) {
    ++reads;
    if (failReads || !Has(keyPath, valueName)) return kFailure;
    return Get(keyPath, valueName);
}

void MemorySettingsStore::WriteInt(const std::string& keyPath, const std::string& valueName,
                                      std::int32_t value) {
    if (failWrites || (failWritesAfter >= 0 && writes >= failWritesAfter))
        throw std::runtime_error("Failed to write value \"" + valueName + "\"");
    ++writes;
    writeLog.push_back(valueName + "=" + std::to_string(value));
    Set(keyPath, valueName, value);
}

void MemorySettingsStore::Set(const std::string& keyPath, const std::string& name, std::int32_t value) {
    values_[KeyOf(keyPath)][Fold(name)] = value;
}

bool MemorySettingsStore::Has(const std::string& keyPath, const std::string& name) const {
    auto key = values_.find(KeyOf(keyPath));
    return key != values_.end() && key->second.count(Fold(name)) != 0;
}

void MemorySettingsStore::Erase(const std::string& keyPath, const std::string& name) {
    auto key = values_.find(KeyOf(keyPath));
    if (key != values_.end()) key->second.erase(Fold(name));
}

std::int32_t MemorySettingsStore::Get(const std::string& keyPath, const std::string& name) const {
    return values_.at(KeyOf(keyPath)).at(Fold(name));
}

}  // namespace vp::test
