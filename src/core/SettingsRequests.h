#pragma once

#include <memory>

namespace vp {

// Requests from later starts of the same copy (`--settings`) to show the Settings window. A
// request carries nothing else: all it can make the copy do is show that window.
class ISettingsRequests {
public:
    virtual ~ISettingsRequests() = default;
    // The descriptor that becomes readable when a request comes.
    virtual int Fd() const = 0;
    // Reads every request that came, without waiting; true when at least one did.
    virtual bool Take() = 0;
};

// Where a backend takes such requests (Linux), it defines these two; the Windows program takes no
// arguments and uses neither.
// Hands the request to the running copy of this executable's name; true when one took it.
bool AskRunningCopyForSettings();
// Takes the requests for this executable's name; none where another running copy of that name
// takes them already, or where the user has no private folder for them.
std::unique_ptr<ISettingsRequests> ListenForSettingsRequests();

}  // namespace vp
