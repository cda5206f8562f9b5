#include "ExeBaseName.h"

namespace vp {

std::string ExeBaseNameOf(const std::string& path, const PlatformRules& rules) {
    std::string name;
    for (char c : path) {
        name += c;
        if (c == rules.pathSeparator) name.clear();
    }
    const auto drop = static_cast<std::size_t>(rules.executableSuffixLength);
    if (name.size() <= drop) return {};
    name.resize(name.size() - drop);
    return name;
}

std::string PlatformPath(const std::string& windowsPath, const PlatformRules& rules) {
    std::string path = windowsPath;
    for (char& c : path)
        if (c == '\\') c = rules.pathSeparator;
    return path;
}

}  // namespace vp
