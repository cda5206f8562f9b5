#include "FileSettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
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

void FileSettingsStore::WriteInt(const std::string& keyPath, const std::string& valueName,
                                 std::int32_t value) {
    const std::string wanted = KeyPathFileName(keyPath);
    const std::string encodedName = EncodeValueName(valueName);
    std::string path = folder_ + "/" + wanted;
    // err is taken before any message text is built: building it may change errno.
    const auto fail = [&](std::string_view step, int err, const std::string& where = {}) {
        std::string message = "cannot store the value \"" + valueName + "\" in \"" + path +
                              "\": " + std::string(step);
        if (!where.empty()) message += " \"" + where + "\"";
        throw std::runtime_error(message + ": " + ErrorText(err));
    };
    if (folder_.empty()) fail("no home folder to keep settings in", ENOENT);
    if (wanted.empty()) fail("the key path names no key", EINVAL, keyPath);

    // The value already stored is not written again, and nothing is created for it: starting
    // with valid settings works in a read-only folder or on a full disk, and leaves the file's
    // time alone. Writers replace the file whole, so the file read is one that was in place at
    // that moment, and this write counts as done then; nothing written later is lost.
    if (Holds(FileFor(keyPath), encodedName, value)) return;

    std::string failedFolder;
    if (const int err = MakeFolders(folder_, failedFolder))
        fail("creating the folder", err, failedFolder);

    // Never through a link: one put here would make us create or lock a file elsewhere.
    const std::string lockPath = folder_ + "/" + std::string(kLockFile);
    const Fd lock(::open(lockPath.c_str(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (lock.get() < 0) fail("opening the lock file", errno, lockPath);
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) fail("locking", errno, lockPath);

    // Under the lock: no other writer can create or replace a spelling of this file now.
    path = folder_ + "/" + ExistingFileName(wanted).value_or(wanted);
    // A settings file may be a link to where the user keeps it: that file is the one replaced,
    // beside itself, and the link stays.
    std::string target;
    if (const int err = FollowLinks(path, target)) fail("following the link", err);
    std::string text;
    if (const int err = ReadRegularFile(target, text); err != 0 && err != ENOENT)
        fail("reading the current file", err);
    if (ReadValue(text, encodedName) == value) return;

    const bool inFolder = target == path;
    const std::time_t staleBefore = std::time(nullptr) - kStaleAfterSeconds;
    RemoveStaleTemporaryFiles(folder_, kTempPrefix, staleBefore);
    if (!inFolder)
        RemoveStaleTemporaryFiles(target.substr(0, target.rfind('/')), kForeignTempPrefix,
                                  staleBefore);
    if (const auto failure = ReplaceFile(target, WithValue(text, encodedName, value),
                                         inFolder ? kTempPrefix : kForeignTempPrefix))
        fail(failure->step, failure->err, inFolder ? std::string() : target);
}

}  // namespace vp
