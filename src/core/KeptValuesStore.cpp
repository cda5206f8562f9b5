#include "KeptValuesStore.h"

#include <exception>

namespace vp {

namespace {

std::string Folded(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

std::string KeptValuesStore::KeyOf(const std::string& keyPath) {
    std::string key = keyPath;
    while (!key.empty() && key.back() == '\\') key.pop_back();
    return Folded(key);
}

std::string KeptValuesStore::SlotOf(const std::string& keyPath, const std::string& valueName) {
    // No key path holds a NUL: the stores pass them on as C strings.
    return KeyOf(keyPath) + '\0' + Folded(valueName);
}

std::int32_t KeptValuesStore::ReadInt(const std::string& keyPath, const std::string& valueName) {
    if (kept_.empty()) return store_.ReadInt(keyPath, valueName);
    const auto kept = kept_.find(SlotOf(keyPath, valueName));
    const std::int32_t stored = store_.ReadInt(keyPath, valueName);
    if (kept == kept_.end()) return stored;
    // A read that fails tells nothing newer.
    if (stored == kept->second.storeHeld || stored == kFailure) return kept->second.value;
    kept_.erase(kept);
    return stored;
}

void KeptValuesStore::WriteInt(const std::string& keyPath, const std::string& valueName,
                               std::int32_t value) {
    std::string cause;
    std::string message;
    try {
        store_.WriteInt(keyPath, valueName, value);
        if (kept_.empty() && failedCauses_.empty()) return;
        kept_.erase(SlotOf(keyPath, valueName));
        // What stood in the way here is gone: should it come back, it is reported again.
        if (const auto failed = failedCauses_.find(KeyOf(keyPath)); failed != failedCauses_.end()) {
            for (const std::string& c : failed->second) accepted_.erase(c);
            failedCauses_.erase(failed);
        }
        return;
    } catch (const SettingsWriteError& e) {
        cause = e.Cause();
        message = e.what();
    } catch (const std::exception& e) {
        // A store that tells no cause: each message is its own.
        cause = message = e.what();
    }
    kept_[SlotOf(keyPath, valueName)] = Kept{value, store_.ReadInt(keyPath, valueName)};
    failedCauses_[KeyOf(keyPath)].insert(cause);
    if (!Accepted(cause)) throw SettingsWriteError(message, cause);
}

}  // namespace vp
