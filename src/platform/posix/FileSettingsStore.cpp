#include "FileSettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "SettingsFileText.h"
#include "SettingsNames.h"

namespace vp {
namespace {

constexpr std::string_view kKeyPrefix = "software\\VeltranePro 1.0\\";
constexpr std::string_view kFolderName = "VeltranePro 1.0";
constexpr std::string_view kSuffix = ".ini";
constexpr std::string_view kProductKeyFile = ".product.ini";
// A settings file holds a handful of lines; anything this big is not ours and is not slurped on
// every timer tick.
constexpr off_t kMaxFileSize = 1 << 20;
// Our own error code next to the errno values, for a key file that is a pipe, device or socket.
constexpr int kNotRegular = -1;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now so that the caller sees the error (a late write-back failure shows up here).
    int Close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// Removes the temporary file unless it was renamed into place.
struct TempFile {
    std::string path;
    bool renamed = false;
    ~TempFile() {
        if (!path.empty() && !renamed) ::unlink(path.c_str());
    }
};

std::string Reason(int err) {
    if (err == kNotRegular) return "not a regular file";
    return std::generic_category().message(err);
}

// "<escaped NAME>.ini" for the key path, or empty when the path names no key. The product's own
// key, above the copies' keys, has a file whose leading dot no escaped NAME can produce.
std::string KeyFileName(std::string_view keyPath) {
    std::string_view name = keyPath;
    // The settings key of an empty executable name ends in two backslashes: the product's key.
    while (!name.empty() && name.back() == '\\') name.remove_suffix(1);
    if (EqualsIgnoringAsciiCase(name, kKeyPrefix.substr(0, kKeyPrefix.size() - 1)))
        return std::string(kProductKeyFile);
    if (name.size() >= kKeyPrefix.size() &&
        EqualsIgnoringAsciiCase(name.substr(0, kKeyPrefix.size()), kKeyPrefix))
        name.remove_prefix(kKeyPrefix.size());
    if (name.empty()) return {};
    return EncodeKeyName(name) + std::string(kSuffix);
}

// Reads a regular file of bounded size. Returns 0 or an error code (errno or kNotRegular).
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

int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// mkdir -p with mode 0700 for every folder it makes. Returns 0 or errno; `failed` names the path.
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

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

}  // namespace

FileSettingsStore::FileSettingsStore() : folder_(DefaultFolder()) {}

FileSettingsStore::FileSettingsStore(std::string folder) : folder_(std::move(folder)) {}

std::string FileSettingsStore::DefaultFolder() {
    // XDG: a relative or empty XDG_CONFIG_HOME is invalid and ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return {};
        base = home + "/.config";
    }
    return base + "/" + std::string(kFolderName);
}

std::optional<std::string> FileSettingsStore::ExistingFileName(
    const std::string& wantedFileName) const {
    struct stat st {};
    if (::lstat((folder_ + "/" + wantedFileName).c_str(), &st) == 0) return wantedFileName;
    DIR* dir = ::opendir(folder_.c_str());
    if (dir == nullptr) return std::nullopt;
    // Several spellings can only come from outside; the lowest in byte order wins every time.
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with('.') || !EqualsIgnoringAsciiCase(name, wantedFileName)) continue;
        if (!best || name < *best) best = std::string(name);
    }
    ::closedir(dir);
    return best;
}

std::string FileSettingsStore::FileFor(const std::string& keyPath) const {
    const std::string wanted = KeyFileName(keyPath);
    if (wanted.empty() || folder_.empty()) return {};
    return folder_ + "/" + ExistingFileName(wanted).value_or(wanted);
}

std::int32_t FileSettingsStore::ReadInt(const std::string& keyPath,
                                          const std::string& valueName) {
    try {
        const std::string path = FileFor(keyPath);
        if (path.empty()) return kFailure;
        std::string text;
        if (ReadRegularFile(path, text) != 0) return kFailure;
        const auto line = FindValueLine(text, EncodeValueName(valueName));
        if (!line) return kFailure;
        return ParseInt32(line->value).value_or(kFailure);
    } catch (...) {
        // Out of memory and the like: a read never fails towards its caller.
        return kFailure;
    }
}

void FileSettingsStore::WriteInt(const std::string& keyPath, const std::string& valueName,
                                    std::int32_t value) {
    const std::string wanted = KeyFileName(keyPath);
    std::string path = folder_ + "/" + wanted;
    // err is taken before any message text is built: building it may change errno.
    const auto fail = [&](std::string_view step, int err, const std::string& where = {}) {
        std::string message = "cannot store the value \"" + valueName + "\" in \"" + path +
                              "\": " + std::string(step);
        if (!where.empty()) message += " \"" + where + "\"";
        throw std::runtime_error(message + ": " + Reason(err));
    };
    if (folder_.empty()) fail("no home folder to keep settings in", ENOENT);
    if (wanted.empty()) fail("the key path names no key", EINVAL, keyPath);

    std::string failedFolder;
    if (const int err = MakeFolders(folder_, failedFolder))
        fail("creating the folder", err, failedFolder);

    const std::string lockPath = folder_ + "/.lock";
    const Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
    if (lock.get() < 0) fail("opening the lock file", errno, lockPath);
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) fail("locking", errno, lockPath);

    // Under the lock: no other writer can create or replace a spelling of this file now.
    path = folder_ + "/" + ExistingFileName(wanted).value_or(wanted);
    std::string text;
    if (const int err = ReadRegularFile(path, text); err != 0 && err != ENOENT)
        fail("reading the current file", err);
    const std::string updated = WithValue(text, EncodeValueName(valueName), value);

    TempFile temp{folder_ + "/.tmp-XXXXXX"};
    Fd out(::mkostemp(temp.path.data(), O_CLOEXEC));
    if (out.get() < 0) {
        const int err = errno;
        temp.path.clear();
        fail("creating a temporary file in the folder", err);
    }
    if (const int err = WriteAll(out.get(), updated)) fail("writing the temporary file", err);
    if (::fsync(out.get()) != 0) fail("flushing the temporary file", errno);
    if (out.Close() != 0) fail("closing the temporary file", errno);
    if (::rename(temp.path.c_str(), path.c_str()) != 0)
        fail("renaming the temporary file over the file", errno);
    temp.renamed = true;

    // Make the rename itself durable; the value is in place already, so errors here don't count.
    const Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace vp
