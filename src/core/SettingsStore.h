#pragma once

#include <cstdint>
#include <string>

namespace vp {

// Per-user store of named 32-bit integers, grouped under key paths such as
// "software\VeltranePro 1.0\NAME\" (see StoredSettings.h). Key paths and value names compare
// ignoring ASCII case and keep the spelling they were first written with; a trailing "\" names
// the same key. Keys are independent of each other, the product's key and those below it too.
// Nothing is kept between calls: every read sees the last write.
class ISettingsStore {
public:
    static constexpr std::int32_t kFailure = 99999;

    virtual ~ISettingsStore() = default;

    // Never raises and never creates anything: a value that is missing, or there but no 32-bit
    // integer, gives kFailure.
    virtual std::int32_t ReadInt(const std::string& keyPath, const std::string& valueName) = 0;

    // Creates the key if needed. Raises std::runtime_error naming the value, in double quotes,
    // when it cannot be stored; nothing is stored then.
    virtual void WriteInt(const std::string& keyPath, const std::string& valueName,
                          std::int32_t value) = 0;
};

}  // namespace vp
