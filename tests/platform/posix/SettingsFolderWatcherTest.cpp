// News of the settings files on a real file system (inotify), written by the store, an editor
// or another program.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "TempConfigHome.h"
#include "platform/posix/FileSettingsStore.h"
#include "platform/posix/SettingsFolderWatcher.h"

namespace vp::testing {
namespace {

namespace fs = std::filesystem;

class SettingsFolderWatcherTest : public TempConfigHome {
protected:
    // What the watcher says after the action, read the way an event loop would.
    static unsigned NewsAfter(SettingsFolderWatcher& watcher, const std::function<void()>& action) {
        action();
        unsigned news = kWakeNone;
        pollfd p{watcher.Fd(), POLLIN, 0};
        while (::poll(&p, 1, 0) == 1) news |= watcher.Drain();
        return news;
    }
    void Store(const std::string& folder, const char* name, int value) {
        FileSettingsStore(folder).WriteInt(Key("VeltranePro"), name, value);
    }
};

TEST_F(SettingsFolderWatcherTest, SettingsFilesChangedAnyWayAreNewsOtherFilesAreNot) {
    const std::string file = Folder() + "/VeltranePro.ini";
    WriteText(file, "width=40\n");
    SettingsFolderWatcher watcher(Folder());
    ASSERT_TRUE(watcher.Available());
    EXPECT_EQ(watcher.Covers(), kWakeStore);

    struct Case {
        const char* what;
        std::function<void()> action;
        unsigned news;
    };
    const Case cases[] = {
        {"nothing", [] {}, kWakeNone},
        {"the store's write (a rename over the file)", [&] { Store(Folder(), "width", 64); },
         kWakeStore},
        {"an editor writing in place", [&] { std::ofstream(file) << "width=50\n"; }, kWakeStore},
        {"appending", [&] { std::ofstream(file, std::ios::app) << "height=70\n"; }, kWakeStore},
        {"made unreadable", [&] { ::chmod(file.c_str(), 0); }, kWakeStore},
        {"removed", [&] { fs::remove(file); }, kWakeStore},
        {"another copy's file", [&] { WriteText(Folder() + "/Other Copy.INI", "x=1\n"); },
         kWakeStore},
        {"the product's file", [&] { WriteText(Folder() + "/.product.ini", "x=1\n"); }, kWakeStore},
        {"the lock file", [&] { WriteText(Folder() + "/.lock", ""); }, kWakeNone},
        {"an editor's swap file", [&] { WriteText(Folder() + "/.VeltranePro.ini.swp", "x"); },
         kWakeNone},
        {"an editor's probe file", [&] { WriteText(Folder() + "/4913", ""); }, kWakeNone},
        {"a folder beside", [&] { fs::create_directories(home_ + "/other"); }, kWakeNone},
    };
    for (const Case& c : cases) EXPECT_EQ(NewsAfter(watcher, c.action), c.news) << c.what;
}

TEST_F(SettingsFolderWatcherTest, AFolderMadeLaterIsWatchedFromItsFirstWriteOn) {
    // Not even the configuration folder exists yet.
    const std::string config = home_ + "/deeper/config";
    const std::string folder = config + "/VeltranePro 1.0";
    SettingsFolderWatcher watcher(folder);
    ASSERT_TRUE(watcher.Available());

    EXPECT_EQ(NewsAfter(watcher, [&] { fs::create_directories(home_ + "/deeper"); }), kWakeNone);
    EXPECT_EQ(NewsAfter(watcher, [&] { Store(folder, "width", 64); }), kWakeStore);
    EXPECT_EQ(NewsAfter(watcher, [&] { Store(folder, "width", 65); }), kWakeStore);
    EXPECT_EQ(NewsAfter(watcher, [&] { WriteText(folder + "/.lock", ""); }), kWakeNone);
}

TEST_F(SettingsFolderWatcherTest, AFolderRemovedOrReplacedIsNewsAndWatchedAgain) {
    Store(Folder(), "width", 40);
    SettingsFolderWatcher watcher(Folder());
    ASSERT_TRUE(watcher.Available());

    EXPECT_EQ(NewsAfter(watcher, [&] { fs::remove_all(Folder()); }), kWakeStore);
    EXPECT_EQ(NewsAfter(watcher, [&] { Store(Folder(), "width", 41); }), kWakeStore);

    // A folder made elsewhere and renamed into place, as a settings sync tool might.
    WriteText(home_ + "/incoming/VeltranePro.ini", "width=90\n");
    EXPECT_EQ(NewsAfter(watcher,
                        [&] {
                            fs::remove_all(Folder());
                            fs::rename(home_ + "/incoming", Folder());
                        }),
              kWakeStore);
    EXPECT_EQ(NewsAfter(watcher, [&] { Store(Folder(), "width", 42); }), kWakeStore);
    // The folder moved away: the old one is no longer watched, the place is.
    EXPECT_EQ(NewsAfter(watcher, [&] { fs::rename(Folder(), home_ + "/gone"); }), kWakeStore);
    EXPECT_EQ(NewsAfter(watcher, [&] { WriteText(home_ + "/gone/VeltranePro.ini", "x=1\n"); }),
              kWakeNone);
    EXPECT_EQ(NewsAfter(watcher, [&] { Store(Folder(), "width", 43); }), kWakeStore);
}

// An editor's save: a new file beside the old one, renamed over it.
void ReplaceText(const std::string& path, const std::string& text) {
    std::ofstream(path + ".new", std::ios::binary) << text;
    fs::rename(path + ".new", path);
}

// A link re-pointed as `ln -sfn` does it: a new link renamed over the old one.
void Repoint(const std::string& link, const std::string& target) {
    fs::create_symlink(target, link + ".new");
    fs::rename(link + ".new", link);
}

TEST_F(SettingsFolderWatcherTest, ALinkedSettingsFileIsWatchedWhereItLives) {
    const std::string kept = home_ + "/dotfiles";
    const std::string link = Folder() + "/VeltranePro.ini";
    WriteText(kept + "/veltrane.conf", "width=40\n");
    fs::create_directories(Folder());
    fs::create_symlink("../dotfiles/veltrane.conf", link);
    SettingsFolderWatcher watcher(Folder());
    ASSERT_TRUE(watcher.Available());

    struct Case {
        const char* what;
        std::function<void()> action;
        unsigned news;
    };
    const std::string other = home_ + "/elsewhere";
    const Case cases[] = {
        {"the store's write through the link", [&] { Store(Folder(), "width", 64); }, kWakeStore},
        {"an editor writing the target in place",
         [&] { std::ofstream(kept + "/veltrane.conf") << "width=50\n"; }, kWakeStore},
        {"an editor replacing the target",
         [&] { ReplaceText(kept + "/veltrane.conf", "width=51\n"); }, kWakeStore},
        {"another file beside the target", [&] { WriteText(kept + "/notes.ini", "x\n"); },
         kWakeNone},
        {"the target removed", [&] { fs::remove(kept + "/veltrane.conf"); }, kWakeStore},
        {"the target back", [&] { WriteText(kept + "/veltrane.conf", "width=52\n"); }, kWakeStore},
        {"the link re-pointed", [&] { Repoint(link, other + "/v.ini"); }, kWakeStore},
        {"its new target made, folder and all", [&] { WriteText(other + "/v.ini", "width=53\n"); },
         kWakeStore},
        {"its new target replaced", [&] { ReplaceText(other + "/v.ini", "width=54\n"); },
         kWakeStore},
        {"the old target", [&] { ReplaceText(kept + "/veltrane.conf", "width=55\n"); }, kWakeNone},
        {"the target's folder removed", [&] { fs::remove_all(other); }, kWakeStore},
        {"the target's folder back", [&] { WriteText(other + "/v.ini", "width=56\n"); },
         kWakeStore},
        {"written again", [&] { std::ofstream(other + "/v.ini") << "width=57\n"; }, kWakeStore},
        {"the link replaced by a plain file", [&] { ReplaceText(link, "width=58\n"); }, kWakeStore},
        {"its former target", [&] { ReplaceText(other + "/v.ini", "width=59\n"); }, kWakeNone},
    };
    for (const Case& c : cases) EXPECT_EQ(NewsAfter(watcher, c.action), c.news) << c.what;
}

TEST_F(SettingsFolderWatcherTest, EveryLinkOfAChainIsFollowed) {
    const std::string link = Folder() + "/VeltranePro.ini";
    const std::string middle = home_ + "/a/middle.ini";
    const std::string last = home_ + "/b/c/last.ini";
    fs::create_directories(Folder());
    fs::create_directories(home_ + "/a");
    fs::create_symlink(middle, link);
    fs::create_symlink("../b/c/last.ini", middle);
    // The end of the chain is not there yet, nor its folder.
    SettingsFolderWatcher watcher(Folder());
    ASSERT_TRUE(watcher.Available());

    EXPECT_EQ(NewsAfter(watcher, [&] { WriteText(last, "width=40\n"); }), kWakeStore);
    EXPECT_EQ(NewsAfter(watcher, [&] { ReplaceText(last, "width=41\n"); }), kWakeStore);
    EXPECT_EQ(NewsAfter(watcher, [&] { Store(Folder(), "width", 64); }), kWakeStore);
    EXPECT_EQ(ReadText(last), "width=64\n") << "the store writes at the chain's end";
    EXPECT_EQ(NewsAfter(watcher, [&] { Repoint(middle, home_ + "/a/plain.ini"); }), kWakeStore);
    EXPECT_EQ(NewsAfter(watcher, [&] { WriteText(home_ + "/a/plain.ini", "width=42\n"); }),
              kWakeStore);
    EXPECT_EQ(NewsAfter(watcher, [&] { ReplaceText(last, "width=43\n"); }), kWakeNone);
}

TEST_F(SettingsFolderWatcherTest, NoAbsoluteFolderNoWatch) {
    for (const char* folder : {"", "relative/VeltranePro 1.0"}) {
        SettingsFolderWatcher watcher(folder);
        EXPECT_FALSE(watcher.Available()) << folder;
        EXPECT_EQ(watcher.Covers(), kWakeNone) << folder;
        EXPECT_EQ(watcher.Fd(), -1) << folder;
        EXPECT_EQ(watcher.Drain(), kWakeNone) << folder;
    }
}

}  // namespace
}  // namespace vp::testing
