#include "WakePolicy.h"

#include <algorithm>

#include "OverlayWindow.h"

namespace vp {

namespace {

// News the ticks give each other, beside the sources' kWake... bits.
constexpr unsigned kHeldChanged = 1u << 8;
constexpr unsigned kFollowingOrSizeChanged = 1u << 9;
constexpr unsigned kHandlerRan = 1u << 10;

using Look = WakePolicy::Look;

Look ClickLook(const OverlayWindow& o) {
    Look look;
    for (bool h : o.held.down) look.numbers.push_back(h);
    look.numbers.push_back(o.AlphaBlendValue);
    for (const Control* c : o.Stack()) {
        look.numbers.push_back(reinterpret_cast<std::intptr_t>(c));
        look.numbers.push_back(c->Visible);
    }
    return look;
}

Look FollowLook(const OverlayWindow& o) {
    return {{o.Left, o.Top, static_cast<std::int64_t>(o.Style)}, {}};
}

Look SizeLook(const OverlayWindow& o) {
    Look look{{o.Width, o.Height, static_cast<std::int64_t>(o.Border), o.followActive,
               o.pictureWidth, o.pictureHeight},
              {}};
    for (int n = 1; n <= OverlayWindow::kStateImageCount; ++n) {
        look.numbers.push_back(o.StateImage(n).Width);
        look.numbers.push_back(o.StateImage(n).Height);
    }
    return look;
}

Look CaptionLook(const OverlayWindow& o) {
    const Label& label = o.keyCaption;
    const auto& stack = o.Stack();
    Look look{{label.Left, label.Top, label.Visible,
               std::find(stack.begin(), stack.end(), &label) - stack.begin()},
              label.Caption};
    for (bool h : o.captionKeysHeld) look.numbers.push_back(h);
    return look;
}

}  // namespace

WakePolicy::Rule::Rule(Timer& timer, unsigned needs, unsigned wokenBy, unsigned tells,
                       Look (*look)(const OverlayWindow&), bool (*idle)(const OverlayWindow&),
                       unsigned idleNeeds)
    : timer(&timer),
      needs(needs),
      wokenBy(wokenBy),
      tells(tells),
      look(look),
      idle(idle),
      idleNeeds(idleNeeds) {}

int WakePolicy::QuietTicks(const Rule& rule) {
    const int interval = std::max(1, rule.timer->Interval());
    // At least two, so that the sources listen again one tick before the rest.
    return std::max(2, (kQuietMs + interval - 1) / interval);
}

WakePolicy::WakePolicy(OverlayWindow& overlay)
    : overlay_(overlay),
      rules_{{
          // The watched inputs are buttons and modifiers, found by name through the layout: other
          // keys (typing) do not concern it.
          {overlay.clickTimer, kWakePress | kWakeLayout | kWakeStore,
           kWakePress | kWakeLayout | kWakeStore, kHeldChanged, &ClickLook},
          // With following off it reads only the monitors under the overlay; turning following
          // on wakes it.
          {overlay.followTimer, kWakePointer,
           kWakePointer | kWakeMonitors | kFollowingOrSizeChanged, 0, &FollowLook,
           [](const OverlayWindow& o) { return !o.followActive; }, kWakeMonitors},
          {overlay.sizeTimer, kWakeStore, kWakeStore, kFollowingOrSizeChanged, &SizeLook},
          // With no watched input held it reads no key, and the click tick tells it of a press.
          {overlay.captionTimer, kWakeKeys,
           kWakeKeys | kWakePress | kHeldChanged | kFollowingOrSizeChanged, 0, &CaptionLook,
           [](const OverlayWindow& o) { return !o.held.Any(); }, kWakeNone},
      }} {}

WakePolicy::Rule* WakePolicy::Find(const Timer& timer) {
    // The end of a short press's time on screen is a click display tick like any other.
    if (&timer == &overlay_.pressShownTimer) return &rules_[0];
    for (Rule& rule : rules_)
        if (rule.timer == &timer) return &rule;
    return nullptr;
}

bool WakePolicy::MayRest(const Rule& rule) const {
    const auto covered = [this](unsigned needs) { return (needs & covered_) == needs; };
    return covered(rule.needs) || (rule.idle && rule.idle(overlay_) && covered(rule.idleNeeds));
}

void WakePolicy::SetCovered(unsigned reasons) {
    covered_ = reasons;
    for (Rule& rule : rules_)
        if (!MayRest(rule)) {
            rule.quiet = 0;
            rule.timer->SetResting(false);
        }
}

void WakePolicy::BeforeTick(const Timer& timer) {
    Rule* rule = Find(timer);
    if (!rule) return;
    // The tick sees the state after all news so far.
    rule->woken = false;
    rule->before = rule->look(overlay_);
}

void WakePolicy::AfterTick(const Timer& timer, bool raised) {
    Rule* rule = Find(timer);
    if (!rule) {
        WakeTimersFor(kHandlerRan);
        return;
    }
    // A tick that fails would fail again on the grid, and show its error again: it keeps going.
    const bool changed = raised || !(rule->look(overlay_) == rule->before);
    rule->before = {};
    if (changed && rule->tells) WakeTimersFor(rule->tells);
    if (changed || rule->woken || !MayRest(*rule)) {
        rule->quiet = 0;
        return;
    }
    if (++rule->quiet >= QuietTicks(*rule)) rule->timer->SetResting(true);
}

void WakePolicy::Wake(unsigned reasons) {
    WakeTimersFor(reasons);
}

void WakePolicy::WakeAll() {
    WakeTimersFor(kHandlerRan);
}

void WakePolicy::WakeTimersFor(unsigned news) {
    for (Rule& rule : rules_) {
        if (!(news & (rule.wokenBy | kHandlerRan))) continue;
        rule.woken = true;
        rule.quiet = 0;
        rule.timer->SetResting(false);
    }
}

unsigned WakePolicy::Wanted() const {
    constexpr unsigned kSourcesNews =
        kWakeKeys | kWakePress | kWakePointer | kWakeStore | kWakeMonitors | kWakeLayout;
    // The click display shows every press and release at once, ticking or not.
    unsigned wanted = kWakePress;
    for (const Rule& rule : rules_) {
        if (!rule.timer->Resting() && rule.quiet < QuietTicks(rule) - 1) continue;
        // A timer that reads less while idle waits only for what it reads then; whatever ends
        // the idle wakes it by its own news.
        const bool idle =
            rule.idle && rule.idle(overlay_) && (rule.idleNeeds & covered_) == rule.idleNeeds;
        wanted |= (idle ? rule.idleNeeds : rule.wokenBy) & kSourcesNews;
    }
    return wanted;
}

}  // namespace vp
