#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "core/WakeSource.h"
#include "platform/win32/MessageWindow.h"

namespace vp {

// News of the settings: any value written or removed below a key of HKEY_CURRENT_USER, in it or
// in its subkeys, and the key made, removed or made again. A worker thread waits for the
// registry's notices (RegNotifyChangeKeyValue) and hands each on as a message to a window of the
// thread that made the watcher, which calls the ready handler there; so the news comes also while
// a modal loop runs instead of the program's own.
//
// While the key does not exist, the nearest key above it that does is watched for new subkeys,
// and the key itself once it is made.
// WORKAROUND(Wine): the removal of a key is not reported to its own watchers, so the key above
// the one watched is watched for it.
class RegistryWatcher final : public IWakeSource {
public:
    // keyPath below HKEY_CURRENT_USER, e.g. "software\\VeltranePro 1.0"; a trailing backslash is
    // ignored. Returns once the first notice is asked for (or could not be).
    explicit RegistryWatcher(std::string keyPath);
    ~RegistryWatcher() override;
    RegistryWatcher(const RegistryWatcher&) = delete;
    RegistryWatcher& operator=(const RegistryWatcher&) = delete;

    int Fd() const override { return -1; }
    // kWakeStore while the registry takes the requests for notices.
    unsigned Covers() const override;
    unsigned Drain() override;
    void SetReadyHandler(std::function<void()> handler) override { ready_ = std::move(handler); }

private:
    void Run();
    // Opens the key, or the nearest one above it, and asks for one notice of it on `changed_` and
    // one of the key above that on `parentChanged_`. The keys opened go into `keys`, the path of
    // the one watched into `path`.
    bool Arm(std::array<HKEY, 2>& keys, std::string& path);
    // Asks for a notice of subkeys made or removed in the key above `path`, opened into keys[1].
    bool ArmAbove(const std::string& path, std::array<HKEY, 2>& keys);
    static bool StillThere(HKEY key);
    // Waits until the watched key or the key above it tells of news, or the watcher stops
    // (false).
    bool WaitForNews(std::array<HKEY, 2>& keys, const std::string& watched);
    // From the worker: there is news. One message at a time is on its way.
    void Tell();

    std::string keyPath_;
    std::function<void()> ready_;
    std::atomic<bool> watching_{false};
    std::atomic<bool> news_{false};
    HANDLE changed_ = nullptr;
    HANDLE parentChanged_ = nullptr;
    HANDLE stop_ = nullptr;
    HANDLE started_ = nullptr;
    MessageWindow window_;
    std::thread worker_;
};

}  // namespace vp
