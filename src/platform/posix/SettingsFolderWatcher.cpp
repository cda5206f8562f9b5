#include "SettingsFolderWatcher.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

namespace vp {
namespace {

// Inside the folder: anything that can change what a read of a file finds.
constexpr std::uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// In a parent: the awaited entry coming, going or being replaced.
constexpr std::uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The watched directory itself going away.
constexpr std::uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t kGone = kSelfEvents | IN_IGNORED | IN_UNMOUNT;
// Guards against a path that keeps changing under us while the watches are placed.
constexpr int kArmAttempts = 16;

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// "/a/b/c" -> {"/a/b", "c"}; "/c" -> {"/", "c"}.
std::pair<std::string, std::string> Split(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

bool IsSettingsFileName(std::string_view name) {
    constexpr std::string_view kSuffix = ".ini";
    if (name.size() < kSuffix.size()) return false;
    name.remove_prefix(name.size() - kSuffix.size());
    for (std::size_t i = 0; i < kSuffix.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kSuffix[i]) return false;
    }
    return true;
}

}  // namespace

SettingsFolderWatcher::SettingsFolderWatcher(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    // Only an absolute path can be watched from its root down.
    if (folder_.empty() || folder_[0] != '/') return;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) Arm();
}

SettingsFolderWatcher::~SettingsFolderWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

unsigned SettingsFolderWatcher::Covers() const {
    return Available() ? kWakeStore : kWakeNone;
}

void SettingsFolderWatcher::Disarm() {
    if (folderWd_ >= 0) ::inotify_rm_watch(fd_, folderWd_);
    if (awaitWd_ >= 0) ::inotify_rm_watch(fd_, awaitWd_);
    folderWd_ = awaitWd_ = -1;
    awaitedName_.clear();
    awaitsFolder_ = false;
}

void SettingsFolderWatcher::Arm() {
    for (int attempt = 0; attempt < kArmAttempts; ++attempt) {
        Disarm();
        // The deepest directory on the path that exists, and the part below it that does not.
        std::string dir = folder_;
        std::string missing;
        while (!IsDirectory(dir)) {
            if (dir == "/") return;
            std::tie(dir, missing) = Split(dir);
        }
        if (missing.empty()) {
            folderWd_ =
                ::inotify_add_watch(fd_, folder_.c_str(), kFileEvents | kSelfEvents | IN_ONLYDIR);
            if (folderWd_ < 0 && errno != ENOENT && errno != ENOTDIR) return;
            const auto [parent, name] = Split(folder_);
            awaitWd_ =
                ::inotify_add_watch(fd_, parent.c_str(), kEntryEvents | kSelfEvents | IN_ONLYDIR);
            awaitedName_ = name;
            awaitsFolder_ = true;
            if (folderWd_ >= 0 && awaitWd_ >= 0) return;
            if (awaitWd_ < 0 && errno != ENOENT && errno != ENOTDIR) break;
            continue;  // raced with a removal; look again
        }
        awaitWd_ = ::inotify_add_watch(fd_, dir.c_str(), kEntryEvents | kSelfEvents | IN_ONLYDIR);
        awaitedName_ = missing;
        awaitsFolder_ = Split(folder_) == std::pair(dir, missing);
        if (awaitWd_ < 0) {
            if (errno != ENOENT && errno != ENOTDIR) break;
            continue;
        }
        // Made between the look and the watch: no event will tell, so go deeper now.
        if (!Exists(dir + "/" + missing)) return;
    }
    Disarm();
}

unsigned SettingsFolderWatcher::Drain() {
    if (fd_ < 0) return kWakeNone;
    bool changed = false;
    bool rearm = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        if (n <= 0) {
            // The descriptor broke: say so once, then cover nothing, so the ticks poll again.
            Disarm();
            ::close(fd_);
            fd_ = -1;
            return kWakeStore;
        }
        for (std::size_t pos = 0; pos < static_cast<std::size_t>(n);) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + pos);
            pos += sizeof(inotify_event) + e->len;
            const std::string_view name = e->len ? std::string_view(e->name) : std::string_view();
            if (e->mask & IN_Q_OVERFLOW) {
                changed = rearm = true;
            } else if (e->wd == folderWd_) {
                if (e->mask & kGone) rearm = true;
                // A nameless event is about the folder itself (its permissions, say).
                if (name.empty() || IsSettingsFileName(name)) changed = true;
            } else if (e->wd == awaitWd_) {
                if (e->mask & kGone) rearm = true;
                if (name == awaitedName_) {
                    rearm = true;
                    // The folder itself came, went or was replaced; a part above it is no news.
                    if (awaitsFolder_) changed = true;
                }
            }
        }
    }
    if (rearm) {
        const bool hadFolder = folderWd_ >= 0;
        Arm();
        // Made with its files before the watch was in place, or gone with them.
        if ((folderWd_ >= 0) != hadFolder) changed = true;
    }
    return changed ? kWakeStore : kWakeNone;
}

}  // namespace vp
