#include "PictureLookup.h"

#include "ExeBaseName.h"
#include "PictureError.h"

namespace vp {

std::string InstalledDataFolderOf(const std::string& exePath, const PlatformRules& rules) {
    if (rules.installedDataFolder.empty()) return {};
    const char sep = rules.pathSeparator;
    const std::size_t cut = exePath.rfind(sep);
    std::string folder = cut == std::string::npos ? std::string() : exePath.substr(0, cut);
    if (rules.installedDataFolder == ".") return folder;
    // Each leading ".." takes one folder off; the rest is appended.
    std::string rest = PlatformPath(rules.installedDataFolder, rules);
    const std::string up = std::string("..") + sep;
    while (rest.compare(0, up.size(), up) == 0) {
        rest.erase(0, up.size());
        const std::size_t parent = folder.rfind(sep);
        folder.resize(parent == std::string::npos ? 0 : parent);
    }
    return folder + sep + rest;
}

PicturePtr LoadProgramPicture(IPictureLoader& loader, const std::string& windowsPath,
                              const std::string& exePath, const PlatformRules& rules) {
    const std::string path = PlatformPath(windowsPath, rules);
    const std::string installed = InstalledDataFolderOf(exePath, rules);
    try {
        return loader.LoadFromFile(path);
    } catch (const PictureLoadError& here) {
        if (here.problem != PictureProblem::kMissing || installed.empty()) throw;
        try {
            return loader.LoadFromFile(installed + rules.pathSeparator + path);
        } catch (const PictureLoadError& there) {
            if (there.problem != PictureProblem::kMissing) throw;
            const char* what = rules.installedDataFolder == "." ? "the program's folder"
                                                                : "the installed data folder";
            throw PictureLoadError(
                PictureErrorText(path, {here.place, std::string(what) + " \"" + installed + "\""},
                                 PictureProblem::kMissing),
                PictureProblem::kMissing, here.place);
        }
    }
}

}  // namespace vp
