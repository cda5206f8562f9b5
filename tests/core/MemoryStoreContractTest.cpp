#include "MemorySettingsStore.h"
#include "SettingsStoreContract.h"

namespace vp::test {

// The core's tests run on this store, so it must behave as the real ones do.
struct MemoryBackend : ProgramKeys {
    MemorySettingsStore memory;

    ISettingsStore& Store() { return memory; }
    bool KeyExists(const std::string& key) const { return memory.HasKey(key); }
    std::string KeyName(const std::string& key) const { return memory.KeyName(key); }
    std::vector<std::string> ValueNames(const std::string& key) const {
        return memory.ValueNames(key);
    }
    std::vector<std::string> UnreadableForms() const { return {"a value that is no number"}; }
    void PlantUnreadable(const std::string& key, const std::string& name, std::size_t) {
        memory.SetUnreadable(key, name);
    }
    std::string UnwritableKey() {
        memory.failWrites = true;
        return CopyKey("VeltranePro");
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, SettingsStoreContract, MemoryBackend);

}  // namespace vp::test
