#pragma once

#include <cstdint>
#include <string>

namespace vp {

// Per-user store of named 32-bit integers, grouped under key paths such as
// "software\VeltranePro 1.0\NAME\". Key and value names compare ignoring ASCII case.
class ISettingsStore {
public:
    static constexpr std::int32_t kFailure = 99999;

    virtual ~ISettingsStore() = default;

    // Never raises and never creates anything: a missing or unreadable value gives kFailure.
    virtual std::int32_t ReadInt(const std::string& keyPath, const std::string& valueName) = 0;

    // Creates the key if needed. Raises std::runtime_error when the value cannot be stored.
    virtual void WriteInt(const std::string& keyPath, const std::string& valueName,
                             std::int32_t value) = 0;
};

}  // namespace vp
