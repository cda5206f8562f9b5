// A later start of a copy reaches the running copy of the same name, and only that one, through a
// socket in a folder of the user's alone; the name never steers the socket's path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/SettingsNames.h"
#include "platform/posix/SettingsRequestSocket.h"

namespace vp::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

TEST(RequestSocketName, IsTheCopysNameFoldedAndEscapedLikeItsSettingsFile) {
    const struct {
        std::string copy;
        std::string socket;
    } cases[] = {
        {"VeltranePro", "veltranepro.settings"},
        {"VeltranePro Demo", "veltranepro demo.settings"},
        // Nothing in a name leaves the folder, hides the file or breaks a line.
        {"../../x", "%2E.%2F..%2Fx.settings"},
        {"a/b\\c%d", "a%2Fb%5Cc%25d.settings"},
        {"\n\x7F", "%0A%7F.settings"},
        {".settings", "%2Esettings.settings"},
        // Only ASCII letters fold, as the settings files' names do.
        {"\xC3\x84pfel", "\xC3\x84pfel.settings"},
        {"", ".settings"},
    };
    for (const auto& c : cases) EXPECT_EQ(RequestSocketNameOf(c.copy), c.socket) << c.copy;
}

TEST(RequestSocketName, LongNamesAreShortenedToNamesOfTheirOwn) {
    const std::string fits(kMaxSocketName - 9, 'n');  // 80 bytes with ".settings"
    EXPECT_EQ(RequestSocketNameOf(fits), fits + ".settings");
    const std::vector<std::string> names = {fits + "n", std::string(300, 'n'),
                                            std::string(299, 'n') + "m", std::string(40, '%'), [] {
                                                std::string s;
                                                for (int i = 0; i < 40; ++i)
                                                    s += "\xC3\xA4";  // "ä", two bytes each
                                                return s;
                                            }()};
    std::vector<std::string> sockets;
    for (const std::string& name : names) {
        const std::string socket = RequestSocketNameOf(name);
        SCOPED_TRACE(socket);
        EXPECT_LE(socket.size(), kMaxSocketName);
        EXPECT_THAT(socket, MatchesRegex(".*%~[0-9a-f]{16}\\.settings"));
        for (const std::string& other : sockets) EXPECT_NE(socket, other);
        sockets.push_back(socket);
    }
    EXPECT_THAT(sockets[0], StartsWith(std::string(50, 'n')));
    // Escapes and characters are not cut apart.
    EXPECT_THAT(sockets[3], MatchesRegex("(%25)+%~.*"));
    EXPECT_THAT(sockets[4], MatchesRegex("(\xC3\xA4)+%~.*"));
    // In any letter case the same copy.
    EXPECT_EQ(RequestSocketNameOf(std::string(300, 'N')), sockets[1]);
}

class SettingsRequestSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vp-run-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        runtime_ = pattern;
    }
    void TearDown() override { fs::remove_all(runtime_); }

    std::string Folder() const { return runtime_ + "/VeltranePro 1.0"; }

    // A datagram of one's own choosing, straight to the copy's socket.
    void SendRaw(const std::string& copy, const std::string& bytes) const {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = Folder() + "/" + RequestSocketNameOf(copy);
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, path.c_str());
        EXPECT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0,
                           reinterpret_cast<const sockaddr*>(&address), sizeof address),
                  static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    std::string runtime_;
};

TEST_F(SettingsRequestSocketTest, TheFirstCopyOfANameTakesItsRequestsAndNoOtherCopys) {
    auto listener = SettingsRequestSocket::Listen(runtime_, "VeltranePro");
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(fs::status(Folder()).permissions(), fs::perms::owner_all);
    EXPECT_FALSE(listener->Take());

    // A second copy of the name, in any letter case, leaves the requests to the first.
    EXPECT_EQ(SettingsRequestSocket::Listen(runtime_, "VeltranePro"), nullptr);
    EXPECT_EQ(SettingsRequestSocket::Listen(runtime_, "veltranepro"), nullptr);
    auto demo = SettingsRequestSocket::Listen(runtime_, "VeltranePro Demo");
    ASSERT_NE(demo, nullptr);

    EXPECT_TRUE(SettingsRequestSocket::Send(runtime_, "VeltranePro"));
    EXPECT_TRUE(SettingsRequestSocket::Send(runtime_, "VeltranePro"));
    EXPECT_TRUE(listener->Take());
    EXPECT_FALSE(listener->Take());
    EXPECT_FALSE(demo->Take());
    EXPECT_FALSE(SettingsRequestSocket::Send(runtime_, "VeltranePro 2"));

    // Datagrams that are not the request ask for nothing.
    for (const std::string& bytes :
         {std::string(), std::string("show"), std::string("show settings now"), std::string("quit"),
          std::string(4096, 'x')})
        SendRaw("VeltranePro", bytes);
    EXPECT_FALSE(listener->Take());

    // Gone, it takes its socket along, and a new copy of the name listens again.
    listener.reset();
    EXPECT_FALSE(fs::exists(Folder() + "/veltranepro.settings"));
    EXPECT_FALSE(SettingsRequestSocket::Send(runtime_, "VeltranePro"));
    listener = SettingsRequestSocket::Listen(runtime_, "VeltranePro");
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(SettingsRequestSocket::Send(runtime_, "VeltranePro"));
    EXPECT_TRUE(listener->Take());
}

TEST_F(SettingsRequestSocketTest, ASocketLeftByAKilledCopyIsTakenOverAndNothingElse) {
    // Bound and closed without removing it, as a killed copy leaves it.
    fs::create_directory(Folder());
    fs::permissions(Folder(), fs::perms::owner_all);
    {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (Folder() + "/veltranepro.settings").c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    EXPECT_FALSE(SettingsRequestSocket::Send(runtime_, "VeltranePro"));
    auto listener = SettingsRequestSocket::Listen(runtime_, "VeltranePro");
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(SettingsRequestSocket::Send(runtime_, "VeltranePro"));
    EXPECT_TRUE(listener->Take());

    // A file that is no socket is not removed in its name.
    std::ofstream(Folder() + "/veltranepro demo.settings") << "mine";
    EXPECT_EQ(SettingsRequestSocket::Listen(runtime_, "VeltranePro Demo"), nullptr);
    EXPECT_TRUE(fs::is_regular_file(Folder() + "/veltranepro demo.settings"));
}

TEST_F(SettingsRequestSocketTest, OnlyAFolderOfTheUsersAloneIsUsed) {
    const auto expectUnused = [this](const std::string& runtime) {
        EXPECT_EQ(SettingsRequestSocket::Listen(runtime, "VeltranePro"), nullptr) << runtime;
        EXPECT_FALSE(SettingsRequestSocket::Send(runtime, "VeltranePro")) << runtime;
    };
    expectUnused("");
    expectUnused("relative/run");
    expectUnused(runtime_ + "/missing");

    // Others may enter the folder: they could send requests or take the name.
    fs::create_directory(Folder());
    fs::permissions(Folder(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    expectUnused(runtime_);
    fs::remove(Folder());
    // A link in the folder's place, even to a folder of the user's alone.
    fs::create_directory(runtime_ + "/elsewhere");
    fs::permissions(runtime_ + "/elsewhere", fs::perms::owner_all);
    fs::create_directory_symlink(runtime_ + "/elsewhere", Folder());
    expectUnused(runtime_);
}

TEST_F(SettingsRequestSocketTest, ARuntimeFolderOfAnyPathLengthServes) {
    // Longer than a socket's address may be, with the longest name.
    std::string deep = runtime_;
    while (deep.size() < 200) deep += "/folder-of-some-length";
    fs::create_directories(deep);
    const std::string copy(300, 'n');
    auto listener = SettingsRequestSocket::Listen(deep, copy);
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(SettingsRequestSocket::Send(deep, copy));
    EXPECT_TRUE(listener->Take());
    std::vector<std::string> sockets;
    for (const auto& entry : fs::directory_iterator(deep + "/VeltranePro 1.0"))
        if (entry.is_socket()) sockets.push_back(entry.path().filename().string());
    EXPECT_EQ(sockets, std::vector<std::string>{RequestSocketNameOf(copy)});
}

}  // namespace
}  // namespace vp::testing
