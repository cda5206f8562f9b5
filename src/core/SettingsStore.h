#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace vp {

// What a store raises when a value cannot be stored. The message names the value; the cause says
// what stood in the way without it (a missing folder, a key without write access), so that writes
// of other values failing the same way give the same cause.
class SettingsWriteError : public std::runtime_error {
public:
    SettingsWriteError(const std::string& message, std::string cause)
        : std::runtime_error(message), cause_(std::move(cause)) {}
    const std::string& Cause() const { return cause_; }

private:
    std::string cause_;
};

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

    // Creates the key if needed. Raises SettingsWriteError naming the value, in double quotes,
    // when it cannot be stored; nothing is stored then.
    virtual void WriteInt(const std::string& keyPath, const std::string& valueName,
                          std::int32_t value) = 0;

    // Runs steps while no other process using the same store runs steps under its lock: what
    // the steps read is what they left, so two copies started together do a once-per-user step
    // once. Reads and writes of this store work inside. What the steps raise passes through,
    // with the lock given up. Where no lock can be had the steps run anyway. A store no other
    // process shares needs none.
    virtual void WithLock(const std::function<void()>& steps) { steps(); }
};

}  // namespace vp
