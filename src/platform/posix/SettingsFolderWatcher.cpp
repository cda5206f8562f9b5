#include "SettingsFolderWatcher.h"

#include <dirent.h>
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
// As many links in a row as the kernel follows before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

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

// The link's text, resolved against the link's folder; empty when `path` is no link (any more).
std::string LinkTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return {};
    link.resize(static_cast<std::size_t>(n));
    while (link.size() > 1 && link.back() == '/') link.pop_back();
    return link.front() == '/' ? link : Split(path).first + "/" + link;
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
    for (const auto& [wd, names] : linkWatches_)
        if (wd != folderWd_ && wd != awaitWd_) ::inotify_rm_watch(fd_, wd);
    linkWatches_.clear();
    if (folderWd_ >= 0) ::inotify_rm_watch(fd_, folderWd_);
    if (awaitWd_ >= 0 && awaitWd_ != folderWd_) ::inotify_rm_watch(fd_, awaitWd_);
    folderWd_ = awaitWd_ = -1;
    awaitedName_.clear();
    awaitsFolder_ = false;
}

void SettingsFolderWatcher::Arm() {
    ArmFolder();
    WatchLinks();
}

void SettingsFolderWatcher::WatchLinks() {
    for (const auto& [wd, names] : linkWatches_)
        if (wd != folderWd_ && wd != awaitWd_) ::inotify_rm_watch(fd_, wd);
    linkWatches_.clear();
    if (folderWd_ < 0) return;
    DIR* dir = ::opendir(folder_.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir))
        if (IsSettingsFileName(entry->d_name)) WatchLinkChain(folder_ + "/" + entry->d_name);
    ::closedir(dir);
}

void SettingsFolderWatcher::WatchLinkChain(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::string target = LinkTarget(path);
        if (target.empty()) return;
        const auto [dir, name] = Split(target);
        WatchEntry(dir, name);
        path = std::move(target);
    }
}

void SettingsFolderWatcher::WatchEntry(const std::string& targetDir, const std::string& name) {
    for (int attempt = 0; attempt < kArmAttempts; ++attempt) {
        std::string dir = targetDir;
        std::string awaited = name;
        while (!IsDirectory(dir)) {
            if (dir == "/" || dir.find('/') == std::string::npos) return;
            std::tie(dir, awaited) = Split(dir);
        }
        // Added to whatever watch the directory has already (the folder's, another link's).
        const int wd = ::inotify_add_watch(fd_, dir.c_str(),
                                           kFileEvents | kSelfEvents | IN_ONLYDIR | IN_MASK_ADD);
        if (wd >= 0) {
            linkWatches_[wd].insert(awaited);
            // A missing part made between the look and the watch: no event will tell.
            if (awaited == name || !Exists(dir + "/" + awaited)) return;
        } else if (errno != ENOENT && errno != ENOTDIR) {
            return;
        }
    }
}

void SettingsFolderWatcher::ArmFolder() {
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
    bool relink = false;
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
                continue;
            }
            // One directory can be the folder, the awaited parent and a link's target at once.
            if (e->wd == folderWd_) {
                if (e->mask & kGone) rearm = true;
                // A nameless event is about the folder itself (its permissions, say).
                if (name.empty() || IsSettingsFileName(name)) changed = true;
                // A settings file came or went: it may be a link, or have been one.
                if ((e->mask & kEntryEvents) && IsSettingsFileName(name)) relink = true;
            }
            if (e->wd == awaitWd_) {
                if (e->mask & kGone) rearm = true;
                if (name == awaitedName_) {
                    rearm = true;
                    // The folder itself came, went or was replaced; a part above it is no news.
                    if (awaitsFolder_) changed = true;
                }
            }
            if (const auto link = linkWatches_.find(e->wd); link != linkWatches_.end()) {
                // Gone with its folder: wait for the target from further up.
                if (e->mask & kGone) changed = relink = true;
                if (!name.empty() && link->second.count(std::string(name))) {
                    changed = true;
                    // Came, went or replaced: it may be a link of its own now.
                    if (e->mask & kEntryEvents) relink = true;
                }
            }
        }
    }
    if (rearm) {
        const bool hadFolder = folderWd_ >= 0;
        Arm();
        // Made with its files before the watch was in place, or gone with them.
        if ((folderWd_ >= 0) != hadFolder) changed = true;
    } else if (relink) {
        WatchLinks();
    }
    return changed ? kWakeStore : kWakeNone;
}

}  // namespace vp
