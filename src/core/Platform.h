#pragma once

#include <string>

#include "Picture.h"

namespace vp {

// The error box of the application's top-level handler. Returns true for OK (go on), false for
// Cancel (end the program).
class IErrorBox {
public:
    virtual ~IErrorBox() = default;
    virtual bool Show(const std::string& title, const std::string& text) = 0;
};

// Loads a picture file. Raises PictureLoadError (PictureError.h) when it cannot.
class IPictureLoader {
public:
    virtual ~IPictureLoader() = default;
    virtual PicturePtr LoadFromFile(const std::string& path) = 0;
};

// Opens a web address with the desktop's default handler; failures are silent.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual void Open(const std::string& address) = 0;
};

class IProcess {
public:
    virtual ~IProcess() = default;
    // The running executable's full path as the system reports it.
    virtual std::string ExecutablePath() = 0;
    // Ends the process at once, without unwinding.
    virtual void KillNow() = 0;
};

// What differs between the platforms in how names and paths are spelt.
struct PlatformRules {
    char pathSeparator = '/';
    int executableSuffixLength = 0;  // 4 for ".exe"
    std::string lineEnding = "\n";
    // Where an installed copy keeps its data, relative to the executable's folder ("../share/x"):
    // pictures missing from the working directory are looked for there. "." is the executable's
    // own folder; empty: only the working directory.
    std::string installedDataFolder = {};
    // Whether the system tells a program where the pointer is outside its own windows; where it
    // does not (Wayland), the overlay cannot follow the pointer and stays where it was put.
    bool pointerFollowable = true;
};

}  // namespace vp
