#include <windows.h>

#include <string>
#include <vector>

#include "SettingsStoreContract.h"
#include "TestRegistryKey.h"
#include "platform/win32/RegistrySettingsStore.h"

namespace vp::test {

namespace {

class OpenedKey {
public:
    explicit OpenedKey(const std::string& path) {
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~OpenedKey() {
        if (key_) ::RegCloseKey(key_);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

bool EqualIgnoringAsciiCase(std::string a, std::string b) {
    for (std::string* s : {&a, &b})
        for (char& c : *s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return a == b;
}

struct RawValue {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
};

// Only a REG_DWORD of four bytes is a number.
const std::vector<RawValue> kUnreadable = {
    {"REG_SZ holding a number", REG_SZ, {'2', '5', '5', 0}},
    {"REG_BINARY of four bytes", REG_BINARY, {255, 0, 0, 0}},
    {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 255}},
    {"REG_QWORD", REG_QWORD, {255, 0, 0, 0, 0, 0, 0, 0}},
    {"REG_DWORD of two bytes", REG_DWORD, {255, 0}},
    {"REG_DWORD of eight bytes", REG_DWORD, {255, 0, 0, 0, 0, 0, 0, 0}},
};

}  // namespace

// The registry below a key of the test's own, which stands for the product's key.
class RegistryBackend {
public:
    ~RegistryBackend() { ::RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str()); }

    ISettingsStore& Store() { return store_; }
    std::string ProductKey() const { return base_ + "\\"; }
    std::string CopyKey(const std::string& exeBaseName) const {
        return base_ + "\\" + exeBaseName + "\\";
    }

    bool KeyExists(const std::string& key) const { return OpenedKey(key).get() != nullptr; }

    std::string KeyName(const std::string& key) const {
        std::string path = key;
        while (!path.empty() && path.back() == '\\') path.pop_back();
        const std::size_t cut = path.rfind('\\');
        const OpenedKey parent(path.substr(0, cut));
        const std::string wanted = path.substr(cut + 1);
        char name[256];
        for (DWORD i = 0; parent.get(); ++i) {
            DWORD size = sizeof name;
            if (::RegEnumKeyExA(parent.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            if (EqualIgnoringAsciiCase(name, wanted)) return name;
        }
        return {};
    }

    std::vector<std::string> ValueNames(const std::string& key) const {
        std::vector<std::string> names;
        const OpenedKey opened(key);
        char name[16384];
        for (DWORD i = 0; opened.get(); ++i) {
            DWORD size = sizeof name;
            if (::RegEnumValueA(opened.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.emplace_back(name, size);
        }
        return names;
    }

    std::vector<std::string> UnreadableForms() const {
        std::vector<std::string> forms;
        for (const RawValue& raw : kUnreadable) forms.emplace_back(raw.what);
        return forms;
    }
    void PlantUnreadable(const std::string& key, const std::string& name, std::size_t form) {
        const RawValue& raw = kUnreadable.at(form);
        HKEY opened;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, &opened, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(::RegSetValueExA(opened, name.c_str(), 0, raw.type, raw.data.data(),
                                   static_cast<DWORD>(raw.data.size())),
                  ERROR_SUCCESS);
        ::RegCloseKey(opened);
    }

    // A key name is at most 255 characters.
    std::string UnwritableKey() const { return CopyKey(std::string(300, 'n')); }

private:
    std::string base_ = TestRegistryKey();
    RegistrySettingsStore store_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Registry, SettingsStoreContract, RegistryBackend);

}  // namespace vp::test
