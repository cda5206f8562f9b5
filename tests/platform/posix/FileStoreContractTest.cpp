#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "SettingsStoreContract.h"
#include "TempConfigHome.h"
#include "platform/posix/FileSettingsStore.h"

namespace vp::test {
namespace {

using vp::testing::ScopedEnv;

std::string MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vp-contract-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + pattern);
    return pattern;
}

}  // namespace

// The store in a configuration folder of its own.
class FileBackend : public ProgramKeys {
public:
    ~FileBackend() { std::filesystem::remove_all(home_); }

    ISettingsStore& Store() { return store_; }

    bool KeyExists(const std::string& key) const {
        std::error_code ignored;  // a name too long for the system is no file either
        return std::filesystem::exists(store_.FileFor(key), ignored);
    }
    std::string KeyName(const std::string& key) const {
        return KeyExists(key) ? std::filesystem::path(store_.FileFor(key)).stem().string() : "";
    }
    std::vector<std::string> ValueNames(const std::string& key) const {
        std::vector<std::string> names;
        std::ifstream file(store_.FileFor(key));
        for (std::string line; std::getline(file, line);)
            if (!line.empty() && line[0] != '#') names.push_back(line.substr(0, line.find('=')));
        return names;
    }

    std::vector<std::string> UnreadableForms() const {
        return {"abc", "12abc", "0x10", "2147483648", "-2147483649", ""};
    }
    void PlantUnreadable(const std::string& key, const std::string& name, std::size_t form) {
        std::filesystem::create_directories(store_.Folder());
        std::ofstream(store_.FileFor(key), std::ios::trunc)
            << name << "=" << UnreadableForms()[form] << "\n";
    }

    // A folder where the key's file would go.
    std::string UnwritableKey() {
        const std::string key = CopyKey("Unwritable");
        std::filesystem::create_directories(store_.FileFor(key));
        return key;
    }

private:
    std::string home_ = MakeTempFolder();
    ScopedEnv xdg_{"XDG_CONFIG_HOME", home_};
    FileSettingsStore store_;  // after xdg_: it finds its folder when made
};

INSTANTIATE_TYPED_TEST_SUITE_P(File, SettingsStoreContract, FileBackend);

}  // namespace vp::test
