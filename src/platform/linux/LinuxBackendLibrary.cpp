#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "platform/linux/LinuxBackend.h"

namespace vp {

namespace {

std::string LibraryName(WindowSystem system) {
    return system == WindowSystem::kWayland ? "libveltranepro-wayland.so" : "libveltranepro-x11.so";
}

// The executable's folder, with a trailing slash; "" where it cannot be read.
std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

const LinuxBackend& Load(WindowSystem system) {
    const std::string name = LibraryName(system);
    const std::string folder = ExecutableFolder();
    std::string tried;
    void* handle = nullptr;
    // Full paths first, so that the loader's search path is the last resort, not the first.
    for (const std::string& candidate :
         {folder.empty() ? std::string() : folder + name,
          folder.empty() ? std::string() : folder + VP_INSTALLED_BACKEND_FOLDER "/" + name, name}) {
        if (candidate.empty()) continue;
        if (candidate != name && ::access(candidate.c_str(), F_OK) != 0) continue;
        handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle) break;
        const char* error = ::dlerror();
        tried += std::string("\n  ") + (error ? error : candidate);
    }
    if (!handle)
        throw std::runtime_error("The program's " +
                                 std::string(system == WindowSystem::kWayland ? "Wayland" : "X11") +
                                 " library " + name + " cannot be loaded:" + tried);
    const auto entry = reinterpret_cast<LinuxBackendEntry>(::dlsym(handle, kLinuxBackendEntry));
    const LinuxBackend* backend = entry ? entry() : nullptr;
    if (!backend)
        throw std::runtime_error("The library " + name + " is no backend of this program");
    return *backend;
}

}  // namespace

const LinuxBackend& LoadLinuxBackend(WindowSystem system) {
    // Each loaded once; the libraries stay until the process ends, as their objects may.
    if (system == WindowSystem::kWayland) {
        static const LinuxBackend& wayland = Load(WindowSystem::kWayland);
        return wayland;
    }
    static const LinuxBackend& x11 = Load(WindowSystem::kX11);
    return x11;
}

}  // namespace vp
