#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/PictureError.h"
#include "core/PictureLookup.h"

namespace vp {
namespace {

// Files by path, each either there or failing for a reason; records the paths asked for.
class FolderLoader : public IPictureLoader {
public:
    std::map<std::string, PictureProblem> failing;
    std::vector<std::string> asked;
    PicturePtr LoadFromFile(const std::string& path) override {
        asked.push_back(path);
        const auto it = failing.find(path);
        if (it == failing.end()) {
            auto picture = std::make_shared<Picture>();
            picture->width = static_cast<int>(asked.size());
            return picture;
        }
        const std::string place = path[0] == '/' ? "" : WorkingDirectoryPlace("/home/u");
        throw PictureLoadError(PictureErrorText(path, std::vector{place}, it->second), it->second,
                               place);
    }
};

const PlatformRules kLinux{'/', 0, "\n", "../share/veltranepro"};
const PlatformRules kWindows{'\\', 4, "\r\n", "."};
constexpr const char* kExe = "/usr/bin/VeltranePro";
constexpr const char* kInstalled = "/usr/share/veltranepro/img/mouse-left.png";

TEST(PictureLookup, TheInstalledDataFolderIsFoundFromTheExecutable) {
    EXPECT_EQ(InstalledDataFolderOf("/usr/bin/VeltranePro", kLinux), "/usr/share/veltranepro");
    EXPECT_EQ(InstalledDataFolderOf("/opt/a b/bin/Copy", kLinux), "/opt/a b/share/veltranepro");
    EXPECT_EQ(InstalledDataFolderOf("/VeltranePro", kLinux), "/share/veltranepro");
    // Windows keeps the pictures beside the program.
    EXPECT_EQ(InstalledDataFolderOf("C:\\Tools\\VeltranePro.exe", kWindows), "C:\\Tools");
    EXPECT_EQ(
        InstalledDataFolderOf("C:\\Tools\\VeltranePro.exe", PlatformRules{'\\', 4, "\r\n", ""}),
        "");
}

TEST(PictureLookup, TheWorkingDirectoryComesFirstAndOnlyAMissingFileIsLookedForAgain) {
    struct Case {
        const char* what;
        std::map<std::string, PictureProblem> failing;
        std::vector<std::string> asked;
        bool loads;
    };
    const Case cases[] = {
        {"found here", {}, {"img/mouse-left.png"}, true},
        {"missing here, found installed",
         {{"img/mouse-left.png", PictureProblem::kMissing}},
         {"img/mouse-left.png", kInstalled},
         true},
        // A file of one's own that cannot be used is reported, not silently replaced.
        {"damaged here",
         {{"img/mouse-left.png", PictureProblem::kDamaged}},
         {"img/mouse-left.png"},
         false},
        {"a folder here",
         {{"img/mouse-left.png", PictureProblem::kFolder}},
         {"img/mouse-left.png"},
         false},
        {"missing here, damaged installed",
         {{"img/mouse-left.png", PictureProblem::kMissing}, {kInstalled, PictureProblem::kDamaged}},
         {"img/mouse-left.png", kInstalled},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderLoader loader;
        loader.failing = c.failing;
        bool loaded = false;
        try {
            loaded = LoadProgramPicture(loader, "img\\mouse-left.png", kExe, kLinux) != nullptr;
        } catch (const PictureLoadError&) {
        }
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(loader.asked, c.asked);
    }
}

TEST(PictureLookup, ErrorsSayWhyAndWhere) {
    FolderLoader loader;
    loader.failing = {{"img/mouse-left.png", PictureProblem::kMissing},
                      {kInstalled, PictureProblem::kMissing}};
    try {
        LoadProgramPicture(loader, "img\\mouse-left.png", kExe, kLinux);
        FAIL() << "no error";
    } catch (const PictureLoadError& e) {
        EXPECT_STREQ(e.what(),
                     "Unable to open file \"img/mouse-left.png\" (looked in the working directory "
                     "\"/home/u\" and in the installed data folder \"/usr/share/veltranepro\"): "
                     "no such file");
    }
    // An installed picture that is there but damaged is named by its full path.
    loader.failing[kInstalled] = PictureProblem::kDamaged;
    try {
        LoadProgramPicture(loader, "img\\mouse-left.png", kExe, kLinux);
        FAIL() << "no error";
    } catch (const PictureLoadError& e) {
        EXPECT_STREQ(e.what(),
                     "Unable to open file \"/usr/share/veltranepro/img/mouse-left.png\": the file "
                     "is damaged");
    }
    // Without an installed data folder only the working directory is named.
    try {
        LoadProgramPicture(loader, "img\\mouse-left.png", "/usr/bin/VeltranePro",
                           PlatformRules{'/', 0, "\n", ""});
        FAIL() << "no error";
    } catch (const PictureLoadError& e) {
        EXPECT_STREQ(e.what(),
                     "Unable to open file \"img/mouse-left.png\" (looked in the working directory "
                     "\"/home/u\"): no such file");
    }
    // On Windows the second place is the program's own folder.
    loader.failing = {{"img\\mouse-left.png", PictureProblem::kMissing},
                      {"C:\\Tools\\img\\mouse-left.png", PictureProblem::kMissing}};
    try {
        LoadProgramPicture(loader, "img\\mouse-left.png", "C:\\Tools\\VeltranePro.exe", kWindows);
        FAIL() << "no error";
    } catch (const PictureLoadError& e) {
        EXPECT_STREQ(e.what(),
                     "Unable to open file \"img\\mouse-left.png\" (looked in the working directory "
                     "\"/home/u\" and in the program's folder \"C:\\Tools\"): no such file");
    }
}

}  // namespace
}  // namespace vp
