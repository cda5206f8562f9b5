#include "Application.h"

#include <exception>
#include <optional>

#include "ErrorReport.h"
#include "ExeBaseName.h"
#include "StoredSettings.h"

namespace vp {

namespace {

// The same services with another store.
Services WithStore(Services s, ISettingsStore& store) {
    return Services{store,
                    s.input,
                    s.pictures,
                    s.errorBox,
                    s.opener,
                    s.process,
                    std::move(s.rules),
                    std::move(s.homepageAddress),
                    std::move(s.firstStartAddress)};
}

}  // namespace

Application::Application(Services services)
    : store_(services.store),
      services_(WithStore(std::move(services), store_)),
      keys_(services_.input),
      title_(ExeBaseNameOf(services_.process.ExecutablePath(), services_.rules)),
      overlay_(*this),
      settings_(*this) {}

void Application::Create() {
    Dispatch([this] { overlay_.OnCreate(); });
    // The toolkit sizes auto-sized images only once the creation handler has returned.
    overlay_.DefaultImage().ApplyAutoSize();
}

void Application::Run(ITimerHost& host) {
    overlay_.BeforeFirstShow();
    overlay_.Show();
    for (Timer* t : Timers()) t->AttachHost(&host);
    if (OnDispatched) OnDispatched();
}

void Application::DetachTimers() {
    for (Timer* t : Timers()) t->AttachHost(nullptr);
}

std::array<Timer*, 6> Application::Timers() {
    return {&overlay_.clickTimer, &overlay_.followTimer,  &overlay_.startupTimer,
            &overlay_.sizeTimer,  &overlay_.captionTimer, &overlay_.pressShownTimer};
}

bool Application::Dispatch(const std::function<void()>& handler) {
    const bool ok = Guarded(handler);
    wakes_.WakeAll();
    TakeQueuedNews();
    return ok;
}

bool Application::Guarded(const std::function<void()>& handler) {
    bool ok = true;
    std::string message;
    std::optional<std::string> storeCause;
    try {
        if (handler) handler();
    } catch (const SettingsWriteError& e) {
        ok = false;
        message = e.what();
        storeCause = e.Cause();
    } catch (const std::exception& e) {
        ok = false;
        message = e.what();
    } catch (...) {
        ok = false;
        message = "Unknown error";
    }
    services_.input.EndMoment();
    if (OnDispatched) OnDispatched();
    // The box's own loop keeps the timers going; a tick failing again meanwhile would stack
    // box upon box, so only one is shown at a time. A cause of failed writes the user went on
    // past is not shown again: OK would otherwise bring the next box at the next write.
    const bool shownBefore = storeCause && store_.Accepted(*storeCause);
    if (!ok && !errorBoxShown_ && !shownBefore) {
        errorBoxShown_ = true;
        const bool goOn =
            services_.errorBox.Show(title_, ErrorBoxText(message, services_.rules.lineEnding));
        errorBoxShown_ = false;
        if (!goOn) services_.process.KillNow();
        if (goOn && storeCause) store_.Accept(*storeCause);
    }
    return ok;
}

void Application::Tick(Timer& timer) {
    if (terminated_ || !timer.Enabled()) return;
    wakes_.BeforeTick(timer);
    const bool ok = Guarded(timer.OnTimer);
    // The views have shown the tick's doing by now: a press's time on screen starts here.
    overlay_.StartPressShownTime();
    wakes_.AfterTick(timer, !ok);
    TakeQueuedNews();
}

void Application::AddWakeSource(IWakeSource& source) {
    wakeSources_.push_back(&source);
    source.SetReadyHandler([this, &source] { WakeSourceReady(source); });
    DrainWakeSources();
}

void Application::DrainWakeSources() {
    unsigned news = kWakeNone;
    for (IWakeSource* source : wakeSources_) news |= source->Drain();
    ActOnNews(news);
}

void Application::WakeSourceReady(IWakeSource& source) {
    ActOnNews(source.Drain());
}

void Application::TakeQueuedNews() {
    unsigned news = kWakeNone;
    for (IWakeSource* source : wakeSources_) news |= source->TakeQueued();
    ActOnNews(news);
}

void Application::ActOnNews(unsigned news) {
    unsigned covered = kWakeNone;
    for (IWakeSource* source : wakeSources_) covered |= source->Covers();
    wakes_.SetCovered(covered);
    if (news) wakes_.Wake(news);
    // A watched button or modifier went down or up: the click display shows it now, not at the
    // next point of its grid.
    if (news & (kWakeKeys | kWakePress)) {
        if (overlay_.HearInput()) overlay_.clickTimer.TickSoon();
        services_.input.EndMoment();
    }
    // Locked, not even the buttons are listened for: nothing shows until the unlock.
    if (const unsigned wanted = lock_.Locked() ? kWakeNone : wakes_.Wanted(); wanted != wanted_) {
        wanted_ = wanted;
        for (IWakeSource* source : wakeSources_) source->Want(wanted);
    }
}

void Application::ReportLock(LockSource source, bool locked) {
    if (!lock_.Report(source, locked)) return;
    const bool now = lock_.Locked();
    // Suspended before the model forgets what was held, so that nothing heard meanwhile is kept.
    services_.input.Suspend(now);
    Dispatch([this, now] { overlay_.OnSessionLock(now); });
}

bool Application::HideUntilClick() {
    // The box says nothing until the start-up task fills it: the overlay hides from its first
    // frame all the same.
    if (!settings_.Filled())
        return StoredKey(store_, overlay_.SettingsKey()).Read(stored::kHideUntilClick) ==
               stored::kOn;
    return settings_.hideUntilClickCheck.Checked();
}

bool Application::SettingsVisible() const {
    return settings_.Visible;
}

void Application::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    if (OnTerminate) OnTerminate();
}

}  // namespace vp
