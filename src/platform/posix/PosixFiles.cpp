#include "PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vp {
namespace {

// A settings file holds a handful of lines; anything this big is not ours and is not slurped on
// every timer tick.
constexpr off_t kMaxFileSize = 1 << 20;
// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
constexpr std::string_view kRandomPart = "XXXXXX";

// Removes the temporary file unless it was renamed into place.
struct TempFile {
    std::string path;
    bool renamed = false;
    ~TempFile() {
        if (!path.empty() && !renamed) ::unlink(path.c_str());
    }
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace

std::string ErrorText(int err) {
    if (err == kNotRegular) return "not a regular file";
    return std::generic_category().message(err);
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

int Fd::Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
}

int ReadRegularFile(const std::string& path, std::string& text) {
    // O_NONBLOCK so that a pipe put in the file's place cannot hang the caller.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return errno;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return kNotRegular;
    if (st.st_size > kMaxFileSize) return EFBIG;
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        text.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<off_t>(text.size()) > kMaxFileSize) return EFBIG;
    }
}

int MakeFolders(const std::string& folder, std::string& failed) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        const std::string part = folder.substr(0, pos);
        if (part.empty() || part.back() == '/') continue;
        if (::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            failed = part;
            return errno;
        }
    }
    if (::stat(folder.c_str(), &st) != 0) {
        failed = folder;
        return errno;
    }
    if (!S_ISDIR(st.st_mode)) {
        failed = folder;
        return ENOTDIR;
    }
    return 0;
}

int FollowLinks(const std::string& path, std::string& target) {
    target = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        // A link's size is its length, except on file systems that report 0 for it.
        std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;  // changed meanwhile
        link.resize(static_cast<std::size_t>(n));
        if (link.empty()) return ENOENT;
        target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
    }
    return ELOOP;
}

std::optional<FileFailure> ReplaceFile(const std::string& path, std::string_view text,
                                       std::string_view tempPrefix) {
    const std::string folder = FolderOf(path);
    TempFile temp{folder + "/" + std::string(tempPrefix) + std::string(kRandomPart)};
    // mkostemp makes the file 0600: private until it takes the old file's bits.
    Fd out(::mkostemp(temp.path.data(), O_CLOEXEC));
    if (out.get() < 0) {
        const int err = errno;
        temp.path.clear();
        return FileFailure{"creating a temporary file in the folder", err};
    }
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        // Only the superuser may give a file away, and others may pass it on only to a group
        // they are in; what cannot be kept stays the writer's own, as a new file would.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const bool kept =
                ::fchown(out.get(), old.st_uid, old.st_gid) == 0 ||
                ::fchown(out.get(), static_cast<uid_t>(-1), old.st_gid) == 0;
        }
        // After the owner: a change of owner clears set-id bits. Those are not copied anyway.
        if (::fchmod(out.get(), old.st_mode & 0777) != 0)
            return FileFailure{"giving the temporary file the file's mode", errno};
    }
    if (const int err = WriteAll(out.get(), text))
        return FileFailure{"writing the temporary file", err};
    if (::fsync(out.get()) != 0) return FileFailure{"flushing the temporary file", errno};
    if (out.Close() != 0) return FileFailure{"closing the temporary file", errno};
    if (::rename(temp.path.c_str(), path.c_str()) != 0)
        return FileFailure{"renaming the temporary file over the file", errno};
    temp.renamed = true;

    // Make the rename itself durable; the value is in place already, so errors here don't count.
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return std::nullopt;
}

void RemoveStaleTemporaryFiles(const std::string& folder, std::string_view tempPrefix,
                               std::time_t before) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != tempPrefix.size() + kRandomPart.size() || !name.starts_with(tempPrefix))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_mtime < before)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace vp
