#include "platform/win32/RegistrySettingsStore.h"

#include <cstring>
#include <utility>

namespace vp {

namespace {

class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey() {
        if (key_) ::RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::string SystemMessage(LONG code) {
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n ? std::string(text, n) : std::string();
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    if (message.empty()) message = "system error " + std::to_string(code);
    return message;
}

}  // namespace

RegistrySettingsStore::RegistrySettingsStore(std::string wow64Folder, OpenKeyFunction openKey)
    : wow64Folder_(std::move(wow64Folder)), openKey_(openKey) {}

REGSAM RegistrySettingsStore::ReadAccess() const {
    const DWORD attributes = ::GetFileAttributesA(wow64Folder_.c_str());
    const bool is64BitWindows =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return is64BitWindows ? KEY_READ | KEY_WOW64_64KEY : KEY_READ;
}

std::int32_t RegistrySettingsStore::ReadInt(const std::string& keyPath,
                                            const std::string& valueName) {
    OpenKey key;
    if (openKey_(HKEY_CURRENT_USER, keyPath.c_str(), 0, ReadAccess(), key.Out()) != ERROR_SUCCESS)
        return kFailure;
    DWORD type = 0;
    unsigned char data[4];
    DWORD size = sizeof data;
    // A longer value fails with ERROR_MORE_DATA.
    if (::RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, data, &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data)
        return kFailure;
    std::int32_t value;
    std::memcpy(&value, data, sizeof value);  // little-endian, as the registry stores it
    return value;
}

void RegistrySettingsStore::WriteInt(const std::string& keyPath, const std::string& valueName,
                                     std::int32_t value) {
    const auto fail = [&](LONG code) {
        const std::string cause = SystemMessage(code);
        throw SettingsWriteError("cannot store the value \"" + valueName +
                                     "\" in \"HKEY_CURRENT_USER\\" + keyPath + "\": " + cause,
                                 cause);
    };
    OpenKey key;
    const LONG created =
        ::RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, key.Out(), nullptr);
    if (created != ERROR_SUCCESS) fail(created);
    unsigned char data[4];
    std::memcpy(data, &value, sizeof data);
    const LONG set =
        ::RegSetValueExA(key.Get(), valueName.c_str(), 0, REG_DWORD, data, sizeof data);
    if (set != ERROR_SUCCESS) fail(set);
}

void RegistrySettingsStore::WithLock(const std::function<void()>& steps) {
    const HANDLE mutex = ::CreateMutexA(nullptr, FALSE, kLockName);
    if (mutex == nullptr) {
        steps();
        return;
    }
    // A holder that ended without giving it up leaves it abandoned, and ours. One that keeps it
    // (stopped in a debugger, say) must not freeze this thread, which draws the overlay: past two
    // seconds the steps run unlocked, as where there is no lock at all.
    const DWORD waited = ::WaitForSingleObject(mutex, 2000);
    struct Release {
        HANDLE mutex;
        bool held;
        ~Release() {
            if (held) ::ReleaseMutex(mutex);
            ::CloseHandle(mutex);
        }
    } release{mutex, waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED};
    steps();
}

}  // namespace vp
