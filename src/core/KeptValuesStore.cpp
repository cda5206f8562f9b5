#include "KeptValuesStore.h"

#include <exception>

namespace vp {

std::string KeptValuesStore::SlotOf(const std::string& keyPath, const std::string& valueName) {
    std::string key = keyPath;
    while (!key.empty() && key.back() == '\\') key.pop_back();
    // No key path holds a NUL: the stores pass them on as C strings.
    std::string slot = key + '\0' + valueName;
    for (char& c : slot)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return slot;
}

std::int32_t KeptValuesStore::ReadInt(const std::string& keyPath, const std::string& valueName) {
    if (!kept_.empty()) {
        const auto kept = kept_.find(SlotOf(keyPath, valueName));
        if (kept != kept_.end()) return kept->second;
    }
    return store_.ReadInt(keyPath, valueName);
}

void KeptValuesStore::WriteInt(const std::string& keyPath, const std::string& valueName,
                               std::int32_t value) {
    std::string cause;
    std::string message;
    try {
        store_.WriteInt(keyPath, valueName, value);
        if (!kept_.empty()) kept_.erase(SlotOf(keyPath, valueName));
        return;
    } catch (const SettingsWriteError& e) {
        cause = e.Cause();
        message = e.what();
    } catch (const std::exception& e) {
        // A store that tells no cause: each message is its own.
        cause = message = e.what();
    }
    kept_[SlotOf(keyPath, valueName)] = value;
    if (!Accepted(cause)) throw SettingsWriteError(message, cause);
}

}  // namespace vp
