#include "SettingsRequestSocket.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "PosixFiles.h"
#include "PosixProcess.h"
#include "SettingsNames.h"
#include "core/ExeBaseName.h"

namespace vp {
namespace {

constexpr char kFolderName[] = "VeltranePro 1.0";
constexpr char kLockFile[] = ".lock";
// The one request there is. Fixed, so that no datagram can ask for anything else.
constexpr std::string_view kRequest = "show settings";

// The folder of the sockets, opened where it is: made under the runtime folder where missing
// (with `create`), and refused when it is a link, no folder, or not the user's alone, as then
// another user could send requests or take the name. -1 where there is none.
int OpenFolder(const std::string& runtimeFolder, bool create) {
    if (runtimeFolder.empty() || runtimeFolder.front() != '/') return -1;
    const Fd runtime(::open(runtimeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (runtime.get() < 0) return -1;
    if (create) ::mkdirat(runtime.get(), kFolderName, 0700);
    const int folder =
        ::openat(runtime.get(), kFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return -1;
    struct stat st {};
    if (::fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0) {
        ::close(folder);
        return -1;
    }
    return folder;
}

// The socket's address through the open folder: short whatever the runtime folder's path is, and
// always in the folder that was checked, even if its path is made to lead elsewhere meanwhile.
bool AddressOf(int folder, const std::string& name, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string path = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool Connect(int socket, const sockaddr_un& address) {
    for (;;) {
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
        if (errno != EINTR) return false;
    }
}

// Whether a copy holds the socket at the address: connecting reaches a bound socket only, and
// sends nothing.
bool Answers(const sockaddr_un& address) {
    const Fd probe(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    return probe.get() >= 0 && Connect(probe.get(), address);
}

// Whoever takes over the name of a socket whose copy is gone does it under the folder's lock, so
// that of two copies started together one removes the old socket and binds, and the other finds
// it answering.
class FolderLock {
public:
    explicit FolderLock(int folder)
        : fd_(::openat(folder, kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (fd_.get() >= 0)
            while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
    }

private:
    Fd fd_;
};

}  // namespace

std::unique_ptr<SettingsRequestSocket> SettingsRequestSocket::Listen(
    const std::string& runtimeFolder, std::string_view copy) {
    const vp::Fd folderFd(OpenFolder(runtimeFolder, true));
    const int folder = folderFd.get();
    if (folder < 0) return nullptr;
    const std::string name = RequestSocketNameOf(copy);
    sockaddr_un address;
    if (!AddressOf(folder, name, address)) return nullptr;
    vp::Fd socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return nullptr;

    const FolderLock lock(folder);
    const auto bind = [&] {
        return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
               0;
    };
    if (!bind()) {
        if (errno != EADDRINUSE || Answers(address)) return nullptr;
        // Left by a copy that was killed. Only a socket is taken away: nothing else of the
        // user's is removed by the name of an executable.
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISSOCK(st.st_mode) || ::unlinkat(folder, name.c_str(), 0) != 0 || !bind())
            return nullptr;
    }
    struct stat bound {};
    if (::fstatat(folder, name.c_str(), &bound, AT_SYMLINK_NOFOLLOW) != 0) return nullptr;
    const int socketFd = socket.get();
    auto listener = std::unique_ptr<SettingsRequestSocket>(
        new SettingsRequestSocket(runtimeFolder, socketFd, name, bound.st_dev, bound.st_ino));
    // The listener's now.
    socket.Release();
    return listener;
}

bool SettingsRequestSocket::Send(const std::string& runtimeFolder, std::string_view copy) {
    const vp::Fd folder(OpenFolder(runtimeFolder, false));
    if (folder.get() < 0) return false;
    sockaddr_un address;
    if (!AddressOf(folder.get(), RequestSocketNameOf(copy), address)) return false;
    const vp::Fd socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || !Connect(socket.get(), address)) return false;
    for (;;) {
        if (::send(socket.get(), kRequest.data(), kRequest.size(), MSG_DONTWAIT) ==
            static_cast<ssize_t>(kRequest.size()))
            return true;
        // A full queue is requests the copy has yet to read: this one would change nothing.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        if (errno != EINTR) return false;
    }
}

SettingsRequestSocket::SettingsRequestSocket(std::string runtimeFolder, int socket,
                                             std::string name, dev_t device, ino_t inode)
    : runtimeFolder_(std::move(runtimeFolder)),
      socket_(socket),
      name_(std::move(name)),
      device_(device),
      inode_(inode) {}

SettingsRequestSocket::~SettingsRequestSocket() {
    // While this socket is bound no other copy takes the name, so what is there is still ours
    // unless someone removed it by hand.
    const vp::Fd folder(OpenFolder(runtimeFolder_, false));
    struct stat st {};
    if (folder.get() >= 0 &&
        ::fstatat(folder.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == device_ && st.st_ino == inode_)
        ::unlinkat(folder.get(), name_.c_str(), 0);
    ::close(socket_);
}

bool SettingsRequestSocket::Take() {
    bool asked = false;
    char datagram[64];
    for (;;) {
        // MSG_TRUNC: the datagram's whole length, so that a longer one never passes as the
        // request.
        const ssize_t n = ::recv(socket_, datagram, sizeof datagram, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0) {
            if (errno == EINTR) continue;
            return asked;
        }
        if (static_cast<std::size_t>(n) == kRequest.size() &&
            std::string_view(datagram, kRequest.size()) == kRequest)
            asked = true;
    }
}

namespace {

std::string RuntimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    return folder ? folder : "";
}

std::string ThisCopy() {
    return ExeBaseNameOf(PosixProcess().ExecutablePath(), PlatformRules{});
}

}  // namespace

bool AskRunningCopyForSettings() {
    const std::string copy = ThisCopy();
    return !copy.empty() && SettingsRequestSocket::Send(RuntimeFolder(), copy);
}

std::unique_ptr<ISettingsRequests> ListenForSettingsRequests() {
    const std::string copy = ThisCopy();
    if (copy.empty()) return nullptr;
    return SettingsRequestSocket::Listen(RuntimeFolder(), copy);
}

}  // namespace vp
