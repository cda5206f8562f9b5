#pragma once

#include <map>
#include <set>
#include <string>

#include "core/WakeSource.h"

namespace vp {

// Tells when a settings file in the store's folder may have changed (inotify): written in place,
// replaced by a rename (as the store itself writes), removed, or the folder itself made, removed
// or replaced. A folder that does not exist yet is waited for from its nearest existing parent.
// Files whose names do not end in ".ini" (the store's lock and temporary files, an editor's
// swap files) are not settings and wake nobody.
//
// A settings file may be a symbolic link to where the user keeps it: the folder the link points
// into is watched too, for the link's target only, and again wherever the link is re-pointed
// (each link of a chain of them; a target's folder that is missing is waited for from its nearest
// existing parent). Links among the folders above a target are followed as they are when the
// watch is placed, not when they change.
//
// Only changes made on this machine are seen: a folder on a network file system written from
// elsewhere reports nothing.
class SettingsFolderWatcher final : public IWakeSource {
public:
    explicit SettingsFolderWatcher(std::string folder);
    ~SettingsFolderWatcher() override;
    SettingsFolderWatcher(const SettingsFolderWatcher&) = delete;
    SettingsFolderWatcher& operator=(const SettingsFolderWatcher&) = delete;

    // Whether inotify works here and the folder or one of its parents is being watched.
    bool Available() const { return fd_ >= 0 && awaitWd_ >= 0; }

    int Fd() const override { return Available() ? fd_ : -1; }
    // kWakeStore while Available().
    unsigned Covers() const override;
    // kWakeStore when a settings file or the folder changed since the last call.
    unsigned Drain() override;

private:
    // (Re)places the watches: on the folder when it exists, and on the folder's parent, or on
    // the nearest existing ancestor while the folder is missing.
    void Arm();
    void ArmFolder();
    void Disarm();
    // (Re)places the watches for the targets of the settings files that are links.
    void WatchLinks();
    void WatchLinkChain(std::string path);
    void WatchEntry(const std::string& dir, const std::string& name);

    std::string folder_;
    int fd_ = -1;
    // On the folder's files; -1 while the folder is missing.
    int folderWd_ = -1;
    // On the directory where the next missing part of the path (or the folder) would appear.
    int awaitWd_ = -1;
    std::string awaitedName_;
    // Whether that is the folder itself rather than a part of the path above it.
    bool awaitsFolder_ = false;
    // Directories on the way of the settings files' links, by watch, with the names in each that
    // a link points to (or that a missing part of a target's path would take). A watch may be
    // the folder's or the awaited one as well: inotify gives one watch per directory.
    std::map<int, std::set<std::string>> linkWatches_;
};

}  // namespace vp
