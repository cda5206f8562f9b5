#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "AboutWindow.h"
#include "KeyServices.h"
#include "OverlayWindow.h"
#include "Services.h"
#include "SettingsWindow.h"
#include "Timer.h"

namespace vp {

// Owns the three windows and runs every handler and tick through one guard that plays the
// application's top-level error handler: what a handler raises ends that handler and is shown in
// the error box; OK goes on, Cancel ends the process at once.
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
    std::array<Timer*, 5> Timers();

    // Runs one handler under the guard. Returns false when it raised.
    bool Dispatch(const std::function<void()>& handler);
    void Tick(Timer& timer);

    OverlayWindow& Overlay() { return overlay_; }
    SettingsWindow& Settings() { return settings_; }
    AboutWindow& About() { return about_; }

    Services& Svc() { return services_; }
    KeyServices& Keys() { return keys_; }

    bool HideUntilClick() const;
    bool SettingsVisible() const;

    // The title of the error box: the executable's base name.
    const std::string& Title() const { return title_; }

    // Closing the main window ends the program.
    void Terminate();
    bool Terminated() const { return terminated_; }
    std::function<void()> OnTerminate;

    // Called after every dispatched handler, so the views can follow the model.
    std::function<void()> OnDispatched;

private:
    Services services_;
    KeyServices keys_;
    std::string title_;
    // Built in this order, so each window may rely on the ones before it.
    OverlayWindow overlay_;
    SettingsWindow settings_;
    AboutWindow about_;
    bool terminated_ = false;
    bool errorBoxShown_ = false;
};

}  // namespace vp
