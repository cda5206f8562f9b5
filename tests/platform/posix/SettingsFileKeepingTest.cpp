// What a write does to the file it changes, and what it leaves alone: an unchanged value, the
// file's mode and owner, a link to the file kept elsewhere, a byte-order mark, temporary files
// left by a writer that was killed, and the lock file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempConfigHome.h"
#include "platform/posix/FileSettingsStore.h"

namespace vp::testing {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

constexpr std::int32_t kFailure = ISettingsStore::kFailure;

using FileKeepingTest = TempConfigHome;

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

void SetMtime(const std::string& path, std::time_t when) {
    const struct utimbuf times { when, when };
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

TEST_F(FileKeepingTest, WritingTheValueAlreadyStoredTouchesNothing) {
    const std::string path = Folder() + "/K.ini";
    // Names match ignoring case and numbers by value, as a read would take them.
    const std::string text = "# mine\nHeight = 048\r\nnoclick=-7\nwidth=abc\n";
    WriteText(path, text);
    ::chmod(path.c_str(), 0644);
    SetMtime(path, 1000000000);
    const struct stat before = StatOf(path);

    FileSettingsStore store;
    store.WriteInt(Key("k"), "height", 48);
    store.WriteInt(Key("K"), "HEIGHT", 48);
    store.WriteInt(Key("K"), "noclick", -7);

    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(ReadText(path), text);
    // Not even the lock file: a folder that cannot be written to stays usable.
    EXPECT_EQ(List(Folder()), std::vector<std::string>{"K.ini"});

    // A value that is there but unreadable is rewritten like any other change.
    store.WriteInt(Key("K"), "width", 0);
    EXPECT_EQ(ReadText(path), "# mine\nHeight = 048\r\nnoclick=-7\nwidth=0\n");
}

TEST_F(FileKeepingTest, RewriteKeepsTheFilesModeAndOwner) {
    FileSettingsStore store;
    for (const mode_t mode : {0644, 0444, 0640, 0600, 0604}) {
        const std::string name = "M" + std::to_string(mode);
        const std::string path = Folder() + "/" + name + ".ini";
        WriteText(path, "width=1\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        store.WriteInt(Key(name), "width", 2);
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(store.ReadInt(Key(name), "width"), 2);
    }
    // A new file is private.
    store.WriteInt(Key("New"), "width", 2);
    EXPECT_EQ(StatOf(Folder() + "/New.ini").st_mode & 07777, 0600u);

    if (::geteuid() != 0) return;  // only the superuser can hand a file to someone else
    const std::string path = Folder() + "/Owned.ini";
    WriteText(path, "width=1\n");
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
    store.WriteInt(Key("Owned"), "width", 2);
    EXPECT_EQ(StatOf(path).st_uid, 4321u);
    EXPECT_EQ(StatOf(path).st_gid, 8765u);
}

struct LinkCase {
    const char* what;
    std::string key;                                         // the key name; its file is linked
    std::vector<std::pair<std::string, std::string>> links;  // below home: link, its target
    std::string target;                                      // below home: the file at the end
    bool targetExists;
};

TEST_F(FileKeepingTest, ALinkedFileIsWrittenAtItsTargetAndStaysALink) {
    const std::vector<LinkCase> cases = {
        {"relative link",
         "A",
         {{"/VeltranePro 1.0/A.ini", "../dots/a.conf"}},
         "/dots/a.conf",
         true},
        {"chain of links",
         "B",
         {{"/VeltranePro 1.0/B.ini", home_ + "/dots/b-link"}, {"/dots/b-link", "deep/b.conf"}},
         "/dots/deep/b.conf",
         true},
        {"link to a file yet to be made",
         "C",
         {{"/VeltranePro 1.0/C.ini", "../dots/c.conf"}},
         "/dots/c.conf",
         false},
    };
    fs::create_directories(home_ + "/dots/deep");
    fs::create_directories(Folder());
    // Left by a writer killed an hour ago.
    WriteText(home_ + "/dots/.VeltranePro.tmp-Ab3dE9", "x");
    SetMtime(home_ + "/dots/.VeltranePro.tmp-Ab3dE9", std::time(nullptr) - 3600);
    FileSettingsStore store;
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [link, target] : c.links) fs::create_symlink(target, home_ + link);
        const std::string target = home_ + c.target;
        if (c.targetExists) {
            WriteText(target, "# kept in my dotfiles\nwidth=1\n");
            ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        }
        const std::string key = Key(c.key);
        store.WriteInt(key, "width", 40);
        store.WriteInt(key, "height", 50);

        for (const auto& [link, linkTarget] : c.links) {
            EXPECT_TRUE(fs::is_symlink(home_ + link)) << link;
            EXPECT_EQ(fs::read_symlink(home_ + link).string(), linkTarget);
        }
        EXPECT_EQ(store.ReadInt(key, "width"), 40);
        EXPECT_EQ(store.ReadInt(key, "height"), 50);
        EXPECT_THAT(ReadText(target), HasSubstr("width=40\nheight=50\n"));
        EXPECT_EQ(StatOf(target).st_mode & 07777, c.targetExists ? 0644u : 0600u);
    }
    // Temporary files went where the targets are and none is left there.
    for (const std::string dir : {"/dots", "/dots/deep", "/VeltranePro 1.0"})
        for (const std::string& name : List(home_ + dir))
            EXPECT_EQ(name.find("tmp"), std::string::npos) << dir << "/" << name;
}

TEST_F(FileKeepingTest, AByteOrderMarkIsSkippedWhenReadAndKeptWhenWritten) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string path = Folder() + "/K.ini";
    WriteText(path, bom + "firstime=1\nwidth=40\n");
    FileSettingsStore store;
    EXPECT_EQ(store.ReadInt(Key("K"), "firstime"), 1);
    EXPECT_EQ(store.ReadInt(Key("K"), "width"), 40);

    store.WriteInt(Key("K"), "firstime", 2);
    store.WriteInt(Key("K"), "height", 3);
    EXPECT_EQ(ReadText(path), bom + "firstime=2\nwidth=40\nheight=3\n");

    // Only at the very start is it a mark; elsewhere it is part of a name.
    WriteText(path, "# c\n" + bom + "width=5\n");
    EXPECT_EQ(store.ReadInt(Key("K"), "width"), kFailure);

    // Blanks before a first name that starts with the mark's bytes keep them part of the name,
    // and a rewrite keeps the blanks.
    const std::string markName = bom + "width";
    WriteText(path, "  " + markName + " = 5\r\nwidth=6\n");
    EXPECT_EQ(store.ReadInt(Key("K"), markName), 5);
    store.WriteInt(Key("K"), markName, 7);
    EXPECT_EQ(ReadText(path), "  " + markName + "=7\r\nwidth=6\n");
    EXPECT_EQ(store.ReadInt(Key("K"), markName), 7);
    EXPECT_EQ(store.ReadInt(Key("K"), "width"), 6);
}

TEST_F(FileKeepingTest, AWriteRemovesTemporaryFilesLeftByKilledWriters) {
    fs::create_directories(Folder());
    const std::time_t now = std::time(nullptr);
    // A writer killed an hour ago, one that may still be at work, and things that are not
    // temporary files of ours.
    for (const std::string name : {".tmp-Ab3dE9", ".tmp-fresh1", "my.tmp-Ab3dE9", ".tmp-notes"}) {
        WriteText(Folder() + "/" + name, "x");
        SetMtime(Folder() + "/" + name, name == ".tmp-fresh1" ? now : now - 3600);
    }
    fs::create_directories(Folder() + "/.tmp-folder");
    SetMtime(Folder() + "/.tmp-folder", now - 3600);

    FileSettingsStore store;
    store.WriteInt(Key("K"), "width", 1);
    EXPECT_EQ(List(Folder()), (std::vector<std::string>{".lock", ".tmp-folder", ".tmp-fresh1",
                                                        ".tmp-notes", "K.ini", "my.tmp-Ab3dE9"}));
}

TEST_F(FileKeepingTest, ALinkInPlaceOfTheLockFileIsNotFollowed) {
    fs::create_directories(Folder());
    fs::create_symlink(home_ + "/elsewhere", Folder() + "/.lock");
    FileSettingsStore store;
    try {
        store.WriteInt(Key("K"), "width", 1);
        FAIL() << "the write went through a linked lock file";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("lock file"));
        EXPECT_THAT(e.what(), HasSubstr(Folder() + "/.lock"));
    }
    EXPECT_FALSE(fs::exists(home_ + "/elsewhere"));
    EXPECT_TRUE(fs::is_symlink(Folder() + "/.lock"));
    EXPECT_EQ(store.ReadInt(Key("K"), "width"), kFailure);
}

}  // namespace
}  // namespace vp::testing
