#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>

#include "TempConfigHome.h"
#include "platform/posix/FileSettingsStore.h"

namespace vp::testing {
namespace {

using ::testing::HasSubstr;
constexpr std::int32_t kFailure = ISettingsStore::kFailure;
constexpr char kHeader[] =
    "# VeltranePro 1.0 settings: one name=value line per value, signed 32-bit integers\n";

using StoreTest = TempConfigHome;

TEST_F(StoreTest, ValuesRoundTripAsOneLineEach) {
    FileSettingsStore store;
    const std::string key = Key("VeltranePro 2");
    store.WriteInt(key, "noclick", 200);
    store.WriteInt(key, "width", INT32_MIN);
    store.WriteInt(key, "height", INT32_MAX);
    store.WriteInt(key, "noclick", -1);

    EXPECT_EQ(store.ReadInt(key, "noclick"), -1);
    EXPECT_EQ(store.ReadInt(key, "width"), INT32_MIN);
    EXPECT_EQ(store.ReadInt(key, "height"), INT32_MAX);
    EXPECT_EQ(store.ReadInt(key, "firstime"), kFailure);
    EXPECT_EQ(store.ReadInt(Key("VeltranePro 3"), "noclick"), kFailure);
    // A new store reads what the first one wrote: nothing is kept in memory.
    EXPECT_EQ(FileSettingsStore().ReadInt(key, "width"), INT32_MIN);

    EXPECT_EQ(ReadText(Folder() + "/VeltranePro 2.ini"),
              std::string(kHeader) + "noclick=-1\nwidth=-2147483648\nheight=2147483647\n");
}

TEST_F(StoreTest, WriteCreatesMissingFoldersPrivate) {
    xdg_.Set(home_ + "/a/b");
    FileSettingsStore store;
    store.WriteInt(Key("X"), "width", 32);
    EXPECT_EQ(store.ReadInt(Key("X"), "width"), 32);
    for (const std::string dir : {"/a", "/a/b", "/a/b/VeltranePro 1.0"}) {
        struct stat st {};
        ASSERT_EQ(::stat((home_ + dir).c_str(), &st), 0) << dir;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
}

TEST_F(StoreTest, KeyPathSpellingsReachTheSameFile) {
    FileSettingsStore store;
    store.WriteInt(Key("VeltranePro 2"), "width", 77);
    for (const std::string path :
         {"software\\VeltranePro 1.0\\VeltranePro 2", "SOFTWARE\\veltranepro 1.0\\veltranepro 2\\",
          "Software\\VELTRANEPRO 1.0\\VELTRANEPRO 2", "VeltranePro 2", "veltranepro 2\\"})
        EXPECT_EQ(store.ReadInt(path, "width"), 77) << path;
    store.WriteInt("SOFTWARE\\VELTRANEPRO 1.0\\VELTRANEPRO 2\\", "height", 5);
    EXPECT_EQ(List(Folder()), (std::vector<std::string>{".lock", "VeltranePro 2.ini"}));
}

TEST_F(StoreTest, AFileAlreadyThereInAnotherCaseIsTheKey) {
    WriteText(Folder() + "/veltranepro 2.ini", "Width=10\n");
    FileSettingsStore store;
    EXPECT_EQ(store.ReadInt(Key("VeltranePro 2"), "width"), 10);
    store.WriteInt(Key("VELTRANEPRO 2"), "width", 11);
    store.WriteInt(Key("VeltranePro 2"), "noclick", 12);
    EXPECT_EQ(List(Folder()), (std::vector<std::string>{".lock", "veltranepro 2.ini"}));
    EXPECT_EQ(ReadText(Folder() + "/veltranepro 2.ini"), "Width=11\nnoclick=12\n");
}

struct StoredLine {
    const char* line;
    std::int32_t expected;
};

class StoredLineTest : public TempConfigHome, public ::testing::WithParamInterface<StoredLine> {};

TEST_P(StoredLineTest, ReadsOnlyA32BitDecimal) {
    WriteText(Folder() + "/K.ini", std::string("other=1\n") + GetParam().line + "\n");
    EXPECT_EQ(FileSettingsStore().ReadInt(Key("K"), "width"), GetParam().expected)
        << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredLineTest,
    ::testing::Values(StoredLine{"width=2147483647", INT32_MAX},
                      StoredLine{"width=-2147483648", INT32_MIN}, StoredLine{"width=007", 7},
                      StoredLine{"  width = 42 \r", 42}, StoredLine{"width=abc", kFailure},
                      StoredLine{"width=\"5\"", kFailure}, StoredLine{"width=12abc", kFailure},
                      StoredLine{"width=0x10", kFailure}, StoredLine{"width=+5", kFailure},
                      StoredLine{"width=1 2", kFailure}, StoredLine{"width=", kFailure},
                      StoredLine{"width=-", kFailure}, StoredLine{"width=2147483648", kFailure},
                      StoredLine{"width=-2147483649", kFailure},
                      StoredLine{"width=99999999999999999999", kFailure},
                      StoredLine{"#width=5", kFailure}, StoredLine{"width 5", kFailure}));

TEST_F(StoreTest, WriteKeepsLinesItCannotRead) {
    const std::string path = Folder() + "/K.ini";
    const std::string lines =
        "[section]\nnot a value\nwidth=abc\n#noclick=1\nheight=2147483648\r\n; x=1\ntail";
    WriteText(path, lines);
    FileSettingsStore store;
    EXPECT_EQ(store.ReadInt(Key("K"), "height"), kFailure);

    store.WriteInt(Key("K"), "noclick", 7);
    EXPECT_EQ(ReadText(path), lines + "\nnoclick=7\n");
    store.WriteInt(Key("K"), "width", 5);
    EXPECT_EQ(ReadText(path),
              "[section]\nnot a value\nwidth=5\n#noclick=1\nheight=2147483648\r\n; x=1\ntail\n"
              "noclick=7\n");
    EXPECT_EQ(store.ReadInt(Key("K"), "noclick"), 7);
    EXPECT_EQ(store.ReadInt(Key("K"), "width"), 5);
}

TEST_F(StoreTest, BinaryFileReadsAsFailureAndSurvivesAWrite) {
    std::mt19937 random(12345);
    std::string garbage(4096, '\0');
    for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
    const std::string path = Folder() + "/K.ini";
    WriteText(path, garbage);
    FileSettingsStore store;
    EXPECT_EQ(store.ReadInt(Key("K"), "width"), kFailure);

    store.WriteInt(Key("K"), "width", 32);
    const std::string after = ReadText(path);
    EXPECT_EQ(after.substr(0, garbage.size()), garbage);
    EXPECT_EQ(store.ReadInt(Key("K"), "width"), 32);
}

TEST_F(StoreTest, NonRegularOrHugeFilesReadAsFailure) {
    FileSettingsStore store;
    std::filesystem::create_directories(Folder() + "/Dir.ini");
    ASSERT_EQ(::mkfifo((Folder() + "/Pipe.ini").c_str(), 0600), 0);
    // A value line at the start must not make a huge file readable.
    WriteText(Folder() + "/Huge.ini", "width=5\n" + std::string(2 << 20, '#'));
    for (const std::string name : {"Dir", "Pipe", "Huge"})
        EXPECT_EQ(store.ReadInt(Key(name), "width"), kFailure) << name;
}

TEST_F(StoreTest, ReadCreatesNothing) {
    FileSettingsStore store;
    EXPECT_EQ(store.ReadInt(Key("VeltranePro 2"), "width"), kFailure);
    EXPECT_TRUE(List(home_).empty());

    WriteText(Folder() + "/VeltranePro 2.ini", "width=40\n");
    EXPECT_EQ(store.ReadInt(Key("VeltranePro 2"), "width"), 40);
    EXPECT_EQ(store.ReadInt(Key("VeltranePro 3"), "width"), kFailure);
    EXPECT_EQ(List(Folder()), std::vector<std::string>{"VeltranePro 2.ini"});
    EXPECT_EQ(ReadText(Folder() + "/VeltranePro 2.ini"), "width=40\n");
}

struct FailingWrite {
    const char* what;
    std::function<std::string(const std::string& home)> setUp;  // gives the key name
    const char* file;                                           // below home
    const char* reason;
};

class FailingWriteTest : public TempConfigHome,
                         public ::testing::WithParamInterface<FailingWrite> {};

TEST_P(FailingWriteTest, RaisesNamingValueFileAndReason) {
    const FailingWrite& c = GetParam();
    const std::string name = c.setUp(home_);
    FileSettingsStore store;
    try {
        store.WriteInt(Key(name), "width", 32);
        FAIL() << c.what << ": no exception";
    } catch (const SettingsWriteError& e) {
        EXPECT_THAT(e.what(), HasSubstr("\"width\"")) << c.what;
        EXPECT_THAT(e.what(), HasSubstr(home_ + c.file)) << c.what;
        EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.what;
        EXPECT_THAT(e.Cause(), HasSubstr(c.reason)) << c.what;
    }
    EXPECT_EQ(store.ReadInt(Key(name), "width"), kFailure) << c.what;
    // A failed write leaves no temporary file behind.
    if (std::filesystem::is_directory(Folder())) {
        for (const std::string& entry : List(Folder()))
            EXPECT_FALSE(entry.starts_with(".tmp")) << c.what << ": " << entry;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingWriteTest,
    ::testing::Values(
        FailingWrite{"folder path through a regular file",
                     [](const std::string& home) {
                         std::ofstream(home + "/file") << "x";
                         ::setenv("XDG_CONFIG_HOME", (home + "/file").c_str(), 1);
                         return std::string("K");
                     },
                     "/file/VeltranePro 1.0/K.ini", "Not a directory"},
        FailingWrite{"key file is a folder",
                     [](const std::string& home) {
                         std::filesystem::create_directories(home + "/VeltranePro 1.0/k.ini");
                         return std::string("K");
                     },
                     "/VeltranePro 1.0/k.ini", "Is a directory"},
        FailingWrite{"key file is a link to itself",
                     [](const std::string& home) {
                         std::filesystem::create_directories(home + "/VeltranePro 1.0");
                         std::filesystem::create_symlink("K.ini", home + "/VeltranePro 1.0/K.ini");
                         return std::string("K");
                     },
                     "/VeltranePro 1.0/K.ini", "Too many levels of symbolic links"},
        // The temporary file is made beside the link's target: what is missing is its folder.
        FailingWrite{"link into a folder that is not there",
                     [](const std::string& home) {
                         std::filesystem::create_directories(home + "/VeltranePro 1.0");
                         std::filesystem::create_symlink(home + "/gone/deeper/k.ini",
                                                         home + "/VeltranePro 1.0/K.ini");
                         return std::string("K");
                     },
                     "/VeltranePro 1.0/K.ini", "/gone/deeper\" does not exist"}));

TEST_F(StoreTest, KeyNamesStayInsideTheFolder) {
    struct Case {
        std::string name;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"../x", "%2E.%2Fx.ini"},
        {"..", "%2E..ini"},
        {".", "%2E.ini"},
        {"../../y", "%2E.%2F..%2Fy.ini"},
        {"a/b", "a%2Fb.ini"},
        {"/etc/z", "%2Fetc%2Fz.ini"},
        {"..\\w", "%2E.%5Cw.ini"},
        {".hidden", "%2Ehidden.ini"},
        {"x\ny\x7f", "x%0Ay%7F.ini"},
        {"50%", "50%25.ini"},
        {"a.b ä", "a.b ä.ini"},
    };
    FileSettingsStore store;
    std::vector<std::string> expected = {".lock"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        store.WriteInt(Key(cases[i].name), "width", static_cast<std::int32_t>(i));
        expected.push_back(cases[i].file);
    }
    EXPECT_EQ(List(home_), std::vector<std::string>{"VeltranePro 1.0"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(List(Folder()), expected);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(store.ReadInt(Key(cases[i].name), "width"), static_cast<std::int32_t>(i))
            << cases[i].name;
}

TEST_F(StoreTest, OddValueNamesKeepToTheirOwnLine) {
    const std::vector<std::string> names = {"a=b", "#x", ";y", " pad ", "line\nbreak", "%", ""};
    FileSettingsStore store;
    for (std::size_t i = 0; i < names.size(); ++i)
        store.WriteInt(Key("K"), names[i], static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(store.ReadInt(Key("K"), names[i]), static_cast<std::int32_t>(i))
            << "[" << names[i] << "]";
    EXPECT_EQ(store.ReadInt(Key("K"), "a"), kFailure);
    EXPECT_EQ(store.ReadInt(Key("K"), "pad"), kFailure);
    EXPECT_EQ(ReadText(Folder() + "/K.ini"),
              std::string(kHeader) +
                  "a%3Db=0\n%23x=1\n%3By=2\n%20pad%20=3\nline%0Abreak=4\n"
                  "%25=5\n=6\n");
}

TEST_F(StoreTest, TheProductKeyAboveTheCopiesHasAFileOfItsOwn) {
    FileSettingsStore store;
    store.WriteInt(std::string(kProductKey), "presetswritten", 1);
    EXPECT_EQ(store.ReadInt("SOFTWARE\\VeltranePro 1.0", "presetswritten"), 1);
    // No copy's name reaches it, not even one that looks like its file.
    EXPECT_EQ(store.ReadInt(Key(".product"), "presetswritten"), kFailure);
    // Nor does the key of a copy whose name came out empty: it ends in one "\" more.
    EXPECT_EQ(store.ReadInt("software\\VeltranePro 1.0\\\\", "presetswritten"), kFailure);
}

struct FolderCase {
    std::optional<std::string> xdg;  // below home when relative to it, as given otherwise
    std::string expected;            // below home
};

class DefaultFolderTest : public TempConfigHome,
                          public ::testing::WithParamInterface<FolderCase> {};

TEST_P(DefaultFolderTest, FollowsXdgRules) {
    ScopedEnv home("HOME", home_);
    const auto& xdg = GetParam().xdg;
    xdg_.Set(xdg && xdg->starts_with("/") ? std::optional(home_ + *xdg) : xdg);
    EXPECT_EQ(FileSettingsStore().Folder(), home_ + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultFolderTest,
                         ::testing::Values(FolderCase{"/cfg", "/cfg/VeltranePro 1.0"},
                                           FolderCase{std::nullopt, "/.config/VeltranePro 1.0"},
                                           FolderCase{"", "/.config/VeltranePro 1.0"},
                                           FolderCase{"relative/cfg", "/.config/VeltranePro 1.0"}));

}  // namespace
}  // namespace vp::testing
