#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "WakeSource.h"

namespace vp {

class OverlayWindow;
class Timer;

// Lets the overlay's periodic ticks rest while nothing they look at changes, and wakes them when
// news comes: from the wake sources (keys and buttons, pointer, settings files), after every
// handler (which may change anything), and from another tick that changed what they read.
//
// A timer keeps ticking on its grid while its ticks change something; once its ticks have found
// nothing changed for a quarter of a second, it rests (Timer::SetResting), as its next ticks
// would change nothing either until news came. News wakes the resting timers it concerns.
// "Changed something" compares what the tick leaves with what it found:
//   click tick:   the six held inputs, the opacity, the pictures' stacking order and visibility;
//   follow tick:  the window's place and its stay-on-top style;
//   size tick:    the window's size and border, following on or off, the picture size it keeps,
//                 and the state pictures' sizes;
//   caption tick: the caption's text, place, visibility and stacking, and the caption keys held.
// That is enough because everything a tick reads is covered by some news: buttons, modifiers
// and the layout (click), keys (caption, only while a watched input is held), the pointer and the
// monitors (follow; with following off only the monitors, under the overlay), the settings
// (click: opacities; size: following and size), the Settings window's check box and visibility
// (handlers), and what other ticks write (click -> caption: the held inputs; size -> follow:
// following; size -> caption: the picture height). A tick whose news is not all covered by the
// wake sources never rests.
// The start-up tick is left alone; what it does counts as a handler's doing. While a watched
// input is held, the click tick raises its pictures over the caption and the caption tick raises
// the caption again, so both keep ticking, as they always did, until the release.
//
// While a timer ticks anyway, news for it tells nothing new, and listening for it costs a wake-up
// per key or pointer event: news is wanted only for timers that rest or are one quiet tick away
// from resting, so that the last tick before the rest sees whatever came before the sources
// listened again. A timer that reads less while idle (the follow tick with following off, the
// caption tick with nothing held) waits only for what it reads then: typing alone wakes nothing.
// The buttons and modifiers are the exception: the click display shows each of
// their presses and releases at once (OverlayWindow::HearInput), so kWakePress is always wanted.
class WakePolicy {
public:
    // How long a timer's ticks find nothing changed before it rests.
    static constexpr int kQuietMs = 250;

    explicit WakePolicy(OverlayWindow& overlay);
    WakePolicy(const WakePolicy&) = delete;
    WakePolicy& operator=(const WakePolicy&) = delete;

    // The reasons the wake sources report between them (kWake... bits); none at first, so all
    // ticks poll. Losing one wakes the timers that needed it.
    void SetCovered(unsigned reasons);

    // Around every tick of the overlay's timers.
    void BeforeTick(const Timer& timer);
    void AfterTick(const Timer& timer, bool raised);

    // News from the wake sources (kWake... bits).
    void Wake(unsigned reasons);
    // After a handler: anything may have changed.
    void WakeAll();

    // The sources' news (kWake... bits) that a resting timer, or one about to rest, waits for.
    unsigned Wanted() const;

    // What a tick can change, as compared before and after it.
    struct Look {
        std::vector<std::int64_t> numbers;
        std::string text;
        friend bool operator==(const Look&, const Look&) = default;
    };

private:
    struct Rule {
        Rule(Timer& timer, unsigned needs, unsigned wokenBy, unsigned tells,
             Look (*look)(const OverlayWindow&), bool (*idle)(const OverlayWindow&) = nullptr,
             unsigned idleNeeds = kWakeNone);
        Timer* timer;
        // News that must all be covered before the timer may rest.
        unsigned needs;
        // News (sources' and ticks') that wakes it.
        unsigned wokenBy;
        // News it gives the others when its tick changed something.
        unsigned tells;
        Look (*look)(const OverlayWindow&);
        // True while its tick reads less, so that it may rest with only `idleNeeds` covered.
        bool (*idle)(const OverlayWindow&);
        unsigned idleNeeds;
        int quiet = 0;
        // News came since its last tick began.
        bool woken = false;
        Look before;
    };

    Rule* Find(const Timer& timer);
    // Quiet ticks in a row after which it rests: a quarter of a second of its interval, which
    // the follow tick takes from the display.
    static int QuietTicks(const Rule& rule);
    bool MayRest(const Rule& rule) const;
    // Wakes every timer that the news concerns.
    void WakeTimersFor(unsigned news);

    OverlayWindow& overlay_;
    unsigned covered_ = kWakeNone;
    std::array<Rule, 4> rules_;
};

}  // namespace vp
