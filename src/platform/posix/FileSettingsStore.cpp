#include "FileSettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "PosixFiles.h"
#include "SettingsFileText.h"
#include "SettingsNames.h"

namespace vp {
namespace {

constexpr std::string_view kKeyPrefix = "software\\VeltranePro 1.0\\";
constexpr std::string_view kFolderName = "VeltranePro 1.0";
// Files of the store's own start with a dot, which no escaped key name does.
constexpr std::string_view kProductKeyFile = ".product.ini";
constexpr std::string_view kUnnamedKeyFile = ".unnamed.ini";
constexpr std::string_view kLockFile = ".lock";
constexpr std::string_view kTempPrefix = ".tmp-";
// Beside a settings file kept elsewhere through a link, among files that are not ours.
constexpr std::string_view kForeignTempPrefix = ".VeltranePro.tmp-";
// A temporary file older than this is left over from a writer that was killed; a writer at work
// needs milliseconds.
constexpr std::time_t kStaleAfterSeconds = 5 * 60;
// A writer holds the lock for milliseconds. One that holds it longer (stopped, or another program
// that took it) must not freeze the thread that draws the overlay: past this, the write fails.
constexpr std::chrono::milliseconds kLockWait{2000};
constexpr std::chrono::milliseconds kLockRetry{10};
constexpr std::string_view kLockHeldTooLong = "another program has held it for over 2 seconds";

// Takes the flock on fd, waiting at most `wait`. 0 when taken, else the error; EWOULDBLOCK when
// another holder kept it all the while.
int TakeLockWithin(int fd, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
        const timespec pause{0, std::chrono::nanoseconds(kLockRetry).count()};
        ::nanosleep(&pause, nullptr);
    }
}

// The file name for a key path, or empty when the path names no key. A key path is the product
// key, the name and one "\" that ends it (which may be left off, as in the registry). Everything
// between is the name, backslashes too, so that "NAME" and "NAME\" are copies of their own. The
// product key itself, and the key of an empty name, have files no name can reach. A path that does
// not start with the product key is the name alone.
std::string KeyPathFileName(std::string_view keyPath) {
    const std::string_view productKey = kKeyPrefix.substr(0, kKeyPrefix.size() - 1);
    if (EqualsIgnoringAsciiCase(keyPath, productKey) ||
        EqualsIgnoringAsciiCase(keyPath, kKeyPrefix))
        return std::string(kProductKeyFile);
    std::string_view name = keyPath;
    const bool belowProduct =
        name.size() > kKeyPrefix.size() &&
        EqualsIgnoringAsciiCase(name.substr(0, kKeyPrefix.size()), kKeyPrefix);
    if (belowProduct) name.remove_prefix(kKeyPrefix.size());
    if (name.ends_with('\\')) name.remove_suffix(1);
    // Only a copy whose executable name could not be found has an empty name.
    if (name.empty()) return belowProduct ? std::string(kUnnamedKeyFile) : std::string();
    return KeyFileNameOf(name);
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
    const std::string wanted = KeyPathFileName(keyPath);
    if (wanted.empty() || folder_.empty()) return {};
    return folder_ + "/" + ExistingFileName(wanted).value_or(wanted);
}

std::int32_t FileSettingsStore::ReadInt(const std::string& keyPath, const std::string& valueName) {
    try {
        const std::string path = FileFor(keyPath);
        if (path.empty()) return kFailure;
        std::string text;
        if (ReadRegularFile(path, text) != 0) return kFailure;
        return ReadValue(text, EncodeValueName(valueName)).value_or(kFailure);
    } catch (...) {
        // Out of memory and the like: a read never fails towards its caller.
        return kFailure;
    }
}

bool FileSettingsStore::Holds(const std::string& path, const std::string& encodedName,
                              std::int32_t value) const {
    std::string text;
    return ReadRegularFile(path, text) == 0 && ReadValue(text, encodedName) == value;
}

std::optional<FileSettingsStore::LockFailure> FileSettingsStore::Lock() {
    lockMutex_.lock();
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return std::nullopt;
    }
    std::optional<LockFailure> failure;
    std::string failedFolder;
    // Never through a link: one put here would make us create or lock a file elsewhere.
    const std::string lockPath = folder_ + "/" + std::string(kLockFile);
    if (const int err = MakeFolders(folder_, failedFolder)) {
        failure = LockFailure{"creating the folder", failedFolder, err};
    } else if (const int fd =
                   ::open(lockPath.c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600);
               fd < 0) {
        const int err = errno;
        failure = LockFailure{"opening the lock file", lockPath, err};
    } else {
        // Once a holder has kept it too long, it is only tried until it is free again: a
        // retried write or start-up step would otherwise stop the program again each time.
        const int err = TakeLockWithin(fd, lockHeldElsewhere_ ? decltype(kLockWait){0} : kLockWait);
        lockHeldElsewhere_ = err == EWOULDBLOCK;
        if (err != 0) {
            ::close(fd);
            // Only the lock is waited for: a busy one is one somebody held too long.
            failure = LockFailure{"locking", lockPath, err,
                                  err == EWOULDBLOCK ? kLockHeldTooLong : std::string_view{}};
        } else {
            lockFd_ = fd;
            lockDepth_ = 1;
        }
    }
    if (failure) lockMutex_.unlock();
    return failure;
}

void FileSettingsStore::Unlock() {
    // Closing the descriptor gives up the flock.
    if (--lockDepth_ == 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    lockMutex_.unlock();
}

void FileSettingsStore::WithLock(const std::function<void()>& steps) {
    if (folder_.empty() || Lock()) {
        steps();
        return;
    }
    struct Unlocker {
        FileSettingsStore& store;
        ~Unlocker() { store.Unlock(); }
    } unlock{*this};
    steps();
}

void FileSettingsStore::WriteInt(const std::string& keyPath, const std::string& valueName,
                                 std::int32_t value) {
    const std::string wanted = KeyPathFileName(keyPath);
    const std::string encodedName = EncodeValueName(valueName);
    std::string path = folder_ + "/" + wanted;
    std::string target;
    // The message names the value and the file; the cause, what stood in the way, names no value,
    // and no file unless the failure is the file's own.
    const auto fail = [&](const std::string& cause) {
        std::string message = "cannot store the value \"" + valueName + "\" in \"" + path + "\"";
        if (!target.empty() && target != path) message += " (a link to \"" + target + "\")";
        throw SettingsWriteError(message + ": " + cause, cause);
    };
    // err is taken before any text is built: building it may change errno.
    const auto failed = [](std::string_view step, const std::string& where, int err,
                           std::string_view why = {}) {
        std::string cause(step);
        if (!where.empty()) cause += " \"" + where + "\"";
        return cause + ": " + (why.empty() ? ErrorText(err) : std::string(why));
    };
    if (folder_.empty()) fail(failed("no home folder to keep settings in", {}, ENOENT));
    if (wanted.empty()) fail(failed("the key path names no key", keyPath, EINVAL));

    // The value already stored is not written again, and nothing is created for it: starting
    // with valid settings works in a read-only folder or on a full disk, and leaves the file's
    // time alone. Writers replace the file whole, so the file read is one that was in place at
    // that moment, and this write counts as done then; nothing written later is lost.
    if (Holds(FileFor(keyPath), encodedName, value)) return;

    if (const auto failure = Lock())
        fail(failed(failure->step, failure->where, failure->err, failure->why));
    struct Unlocker {
        FileSettingsStore& store;
        ~Unlocker() { store.Unlock(); }
    } unlock{*this};

    // Under the lock: no other writer can create or replace a spelling of this file now.
    path = folder_ + "/" + ExistingFileName(wanted).value_or(wanted);
    // A settings file may be a link to where the user keeps it: that file is the one replaced,
    // beside itself, and the link stays.
    if (const int err = FollowLinks(path, target)) {
        target.clear();
        fail(failed("following the link", path, err));
    }
    std::string text;
    if (const int err = ReadRegularFile(target, text); err != 0 && err != ENOENT)
        fail(failed("reading the current file", target, err));
    if (ReadValue(text, encodedName) == value) return;

    const bool inFolder = target == path;
    const std::string targetFolder = target.substr(0, target.rfind('/'));
    const std::time_t staleBefore = std::time(nullptr) - kStaleAfterSeconds;
    RemoveStaleTemporaryFiles(folder_, kTempPrefix, staleBefore);
    if (!inFolder) RemoveStaleTemporaryFiles(targetFolder, kForeignTempPrefix, staleBefore);
    const auto failure = ReplaceFile(target, WithValue(text, encodedName, value),
                                     inFolder ? kTempPrefix : kForeignTempPrefix);
    if (!failure) return;
    // The temporary file is made beside the file: a link whose target's folder is gone fails
    // there, and the folder, not the file, is what is missing.
    struct stat st {};
    if (failure->err == ENOENT && ::stat(targetFolder.c_str(), &st) != 0 && errno == ENOENT)
        fail("the folder \"" + targetFolder + "\" does not exist");
    const std::string_view step = failure->step;
    if (step.ends_with("the folder")) fail(failed(step, targetFolder, failure->err));
    if (step.ends_with("the file")) fail(failed(step, target, failure->err));
    fail(failed(std::string(step) + " in", targetFolder, failure->err));
}

}  // namespace vp
