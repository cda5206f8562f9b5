#pragma once

#include <bitset>
#include <cstddef>

namespace vp {

// Who tells that the session is locked, or that its screen is covered or blanked.
enum class LockSource : std::size_t {
    // The login manager's LockedHint of the session.
    kLoginManager,
    // The desktop's screen saver services (their ActiveChanged news).
    kScreenSaverService,
    kGnomeScreenSaverService,
    // The X server's own screen saver.
    kServerScreenSaver,
    // Unmanaged windows above every other window that together cover every monitor: a locker
    // that tells nobody.
    kScreenCover,
    // The system's own word on the session (Windows' session notifications).
    kSystemSession,
    kCount,
};

// Whether the session is locked: it is while any source says so. The overlay shows nothing and
// reads no key then, as what is typed is a password; sources that never speak count as unlocked.
class SessionLock {
public:
    // Returns whether Locked() changed with this word.
    bool Report(LockSource source, bool locked) {
        const bool was = Locked();
        said_.set(static_cast<std::size_t>(source), locked);
        return Locked() != was;
    }
    bool Locked() const { return said_.any(); }
    bool SaidBy(LockSource source) const { return said_.test(static_cast<std::size_t>(source)); }

private:
    std::bitset<static_cast<std::size_t>(LockSource::kCount)> said_;
};

}  // namespace vp
