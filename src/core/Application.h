#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AboutWindow.h"
#include "KeptValuesStore.h"
#include "KeyServices.h"
#include "OverlayWindow.h"
#include "Services.h"
#include "SessionLock.h"
#include "SettingsWindow.h"
#include "Timer.h"
#include "WakePolicy.h"
#include "WakeSource.h"

namespace vp {

// Owns the three windows and runs every handler and tick through one guard that plays the
// application's top-level error handler: what a handler raises ends that handler and is shown in
// the error box; OK goes on, Cancel ends the process at once. A value that cannot be stored is
// shown once per cause: after OK the program runs on with the values it has (KeptValuesStore).
class Application {
public:
    explicit Application(Services services);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the overlay's creation handler (pictures, the executable's name, the stored size).
    void Create();
    // Shows the main window and hands the timers to the host: no tick comes before this. The host
    // must stay until DetachTimers() or the end of the application.
    void Run(ITimerHost& host);
    void DetachTimers();
    std::array<Timer*, 6> Timers();

    // Runs one handler under the guard. Returns false when it raised. A handler may change
    // anything, so every resting timer wakes after it.
    bool Dispatch(const std::function<void()>& handler);
    // Runs one tick under the guard; the wake policy then decides whether its timer rests.
    void Tick(Timer& timer);

    // Sources of news (input, settings files) that let the ticks rest while nothing changes;
    // without any, every tick polls. Each must outlive the application.
    void AddWakeSource(IWakeSource& source);
    const std::vector<IWakeSource*>& WakeSources() const { return wakeSources_; }
    // Reads every source's news and wakes the ticks it concerns.
    void DrainWakeSources();
    // The event loop calls this when a source's descriptor is ready.
    void WakeSourceReady(IWakeSource& source);
    const WakePolicy& Wakes() const { return wakes_; }

    // A source's word on whether the session is locked. Locked by any source, the overlay hides
    // and reads nothing (its ticks rest, the key input is suspended and no news of input is
    // wanted) until every source says unlocked again.
    void ReportLock(LockSource source, bool locked);
    const SessionLock& Lock() const { return lock_; }

    OverlayWindow& Overlay() { return overlay_; }
    SettingsWindow& Settings() { return settings_; }
    AboutWindow& About() { return about_; }

    Services& UsedServices() { return services_; }
    KeyServices& Keys() { return keys_; }

    // Whether the last write of this value could not be stored (and this run keeps it).
    bool Unstored(const std::string& keyPath, const std::string& valueName) const {
        return store_.Keeps(keyPath, valueName);
    }

    bool HideUntilClick();
    bool SettingsVisible() const;

    // Closing the main window ends the program.
    void Terminate();
    bool Terminated() const { return terminated_; }
    std::function<void()> OnTerminate;

    // Called after every dispatched handler, so the views can follow the model.
    std::function<void()> OnDispatched;

private:
    bool Guarded(const std::function<void()>& handler);
    // After every tick and handler: the news they read off a shared connection while asking for
    // the state, and which news is wanted now.
    void TakeQueuedNews();
    // Wakes the timers the news concerns, and shows a press or release at once.
    void ActOnNews(unsigned news);

    // Before services_, which hands it to the windows in place of the platform's store.
    KeptValuesStore store_;
    Services services_;
    KeyServices keys_;
    std::string title_;
    // Built in this order, so each window may rely on the ones before it.
    OverlayWindow overlay_;
    SettingsWindow settings_;
    AboutWindow about_;
    WakePolicy wakes_{overlay_};
    std::vector<IWakeSource*> wakeSources_;
    SessionLock lock_;
    unsigned wanted_ = ~0u;
    bool terminated_ = false;
    bool errorBoxShown_ = false;
};

}  // namespace vp
