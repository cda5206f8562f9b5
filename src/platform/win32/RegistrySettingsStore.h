#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/SettingsStore.h"

namespace vp {

// The settings store in the registry below HKEY_CURRENT_USER. Nothing is cached: every call opens
// the key, reads or writes one REG_DWORD value and closes the key again.
class RegistrySettingsStore final : public ISettingsStore {
public:
    using OpenKeyFunction = LONG(WINAPI*)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);

    // The folder whose presence means 64-bit Windows, on whatever drive Windows lives.
    static constexpr const char* kWow64Folder = "c:\\Windows\\SysWOW64";

    // wow64Folder and openKey are there for tests: the folder tested before each read, and the
    // call that opens the key for it.
    explicit RegistrySettingsStore(std::string wow64Folder = kWow64Folder,
                                   OpenKeyFunction openKey = ::RegOpenKeyExA);

    // The access a read opens the key with: KEY_READ, plus KEY_WOW64_64KEY when the folder exists
    // and is a folder. Tested afresh on each call.
    REGSAM ReadAccess() const;

    // Opens with ReadAccess(), never creates. Only a REG_DWORD of exactly four bytes reads; every
    // other outcome gives kFailure.
    std::int32_t ReadInt(const std::string& keyPath, const std::string& valueName) override;
    // RegCreateKeyExA with KEY_ALL_ACCESS in the process's own view, creating missing keys, then a
    // four-byte REG_DWORD. Raises SettingsWriteError when the key cannot be opened or created or
    // the value cannot be set; its cause is the system's reason, the same for every key.
    void WriteInt(const std::string& keyPath, const std::string& valueName,
                  std::int32_t value) override;
    // A named mutex of the session (kLockName). It belongs to a thread and may be taken again by
    // the thread that holds it. It is waited for two seconds at most; the steps then run without.
    void WithLock(const std::function<void()>& steps) override;

    // The product's key with "/" for "\", which a kernel object's name may not hold.
    static constexpr const char* kLockName = "Local\\software/VeltranePro 1.0/";

private:
    std::string wow64Folder_;
    OpenKeyFunction openKey_;
};

}  // namespace vp
