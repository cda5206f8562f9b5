#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace vp::test {

// A fresh folder under the temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("vp-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A path inside, in the system's ANSI spelling, as the A functions take it.
    std::string Ansi(const std::string& name = {}) const {
        return (name.empty() ? path_ : path_ / name).string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace vp::test
