#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/SettingsStore.h"

namespace vp {

// The settings store as one text file per key in a per-user folder. A key path
// "software\VeltranePro 1.0\NAME\" is the file "<NAME>.ini" (NAME escaped, and shortened when
// long, see SettingsNames.h) holding one "name=value" line per value. Lines it does not understand
// are kept as they are.
//
// Reads take no lock: a write replaces the whole file by rename, so a reader sees the old file or
// the new one. Writes are serialised by flock on ".lock" in the folder, so two running copies
// lose nothing; WithLock holds the same lock across several reads and writes. The lock is waited
// for two seconds at most: a write that cannot have it by then fails and says so, and until it is
// free again, later writes fail at once. Writing the value
// a file already holds leaves everything as it is. A file that is a link is written at the link's
// target, and a rewritten file keeps its mode and owner.
class FileSettingsStore final : public ISettingsStore {
public:
    // $XDG_CONFIG_HOME/VeltranePro 1.0 (~/.config when the variable is unset, empty or relative).
    FileSettingsStore();
    explicit FileSettingsStore(std::string folder);

    // The folder as resolved at construction; empty when no home folder could be found.
    const std::string& Folder() const { return folder_; }

    // The path of the file that holds keyPath: the existing file whatever its letter case, else
    // the name a write would create.
    std::string FileFor(const std::string& keyPath) const;

    std::int32_t ReadInt(const std::string& keyPath, const std::string& valueName) override;
    void WriteInt(const std::string& keyPath, const std::string& valueName,
                  std::int32_t value) override;
    // The steps run unlocked when the lock cannot be had (a read-only folder, or held elsewhere
    // too long): their writes then fail and tell why, and reads and unchanged values need none.
    void WithLock(const std::function<void()>& steps) override;

    static std::string DefaultFolder();

private:
    struct LockFailure {
        std::string_view step;
        std::string where;
        int err;
        // Said instead of the system's text for err, where that would not tell what happened.
        std::string_view why = {};
    };
    // Takes the folder's lock, making the folder if needed; within this process it is taken
    // again by whoever holds it already. Unlock() once for every Lock() that succeeded.
    std::optional<LockFailure> Lock();
    void Unlock();

    // The name inside the folder of the file for keyPath if one exists (any letter case).
    std::optional<std::string> ExistingFileName(const std::string& wantedFileName) const;
    // True when the file at path can be read and holds this value under this name.
    bool Holds(const std::string& path, const std::string& encodedName, std::int32_t value) const;

    std::string folder_;
    // The lock taken by this process: the thread that holds it may take it again, others wait.
    std::recursive_mutex lockMutex_;
    int lockFd_ = -1;
    int lockDepth_ = 0;
    // The last try found the lock held elsewhere past the wait: the next does not wait.
    bool lockHeldElsewhere_ = false;
};

}  // namespace vp
