// The ticks rest while nothing changes and wake on news, with the same screen at every
// millisecond as when they poll.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "CoreHarness.h"
#include "core/WakePolicy.h"

namespace vp::test {
namespace {

constexpr int VK_LBUTTON = 1, VK_CONTROL = 17;
const std::string& kKey = CoreHarness::kKey;

// Runs the timers on simulated time as the event loop does with wake sources: a resting timer
// is off the clock, and a woken one ticks at the next point of its own grid.
class RestingClock : public ITimerHost {
  public:
    RestingClock(Application& app, WakePolicy& policy) : app_(app), policy_(policy) {
        policy_.OnRestChanged = [this](Timer& timer, bool resting) {
            auto it = timers_.find(&timer);
            if (it == timers_.end())
                return;
            it->second.resting = resting;
            if (!resting)
                it->second.due = NextOnGrid(it->second.origin, timer.Interval(), now_);
        };
    }
    ~RestingClock() override { app_.DetachTimers(); }

    void TimerChanged(Timer& timer) override {
        if (timer.Enabled())
            timers_[&timer] = Entry{now_, now_ + timer.Interval(), false};
        else
            timers_.erase(&timer);
    }

    void Advance(std::int64_t ms) {
        const std::int64_t end = now_ + ms;
        for (;;) {
            Timer* next = nullptr;
            for (auto& [t, e] : timers_)
                if (!e.resting && e.due <= end && (!next || e.due < timers_[next].due))
                    next = t;
            if (!next)
                break;
            Entry& e = timers_[next];
            now_ = e.due;
            e.due = NextOnGrid(e.origin, next->Interval(), now_);
            ++ticks[next];
            policy_.BeforeTick(*next);
            app_.Tick(*next);
            policy_.AfterTick(*next, false);
        }
        now_ = end;
    }
    std::int64_t Now() const { return now_; }
    int TotalTicks() const {
        int total = 0;
        for (const auto& [t, n] : ticks) total += n;
        return total;
    }

    std::map<Timer*, int> ticks;

  private:
    struct Entry {
        std::int64_t origin;
        std::int64_t due;
        bool resting;
    };
    Application& app_;
    WakePolicy& policy_;
    std::int64_t now_ = 0;
    std::map<Timer*, Entry> timers_;
};

// The program with follow on at 40 x 60, whose wake sources cover `covered`.
struct Program {
    explicit Program(unsigned covered) {
        h.store.Set(kKey, "followpointer", 1);
        h.store.Set(kKey, "width", 40);
        h.store.Set(kKey, "height", 60);
        h.store.Set(kKey, "noclick", 200);
        h.store.Set(kKey, "onclick", 90);
        h.input.cursorX = 500;
        h.input.cursorY = 300;
        policy.SetCovered(covered);
        h.Create();
        h.app.Run(clock);
    }
    OverlayWindow& O() { return h.Overlay(); }

    // The news as the sources would bring it.
    void Hold(std::initializer_list<int> codes) {
        h.input.Hold(codes);
        policy.Wake(kWakeKeys);
    }
    void ReleaseAll() {
        h.input.ReleaseAll();
        policy.Wake(kWakeKeys);
    }
    void MovePointer(int x, int y) {
        h.input.cursorX = x;
        h.input.cursorY = y;
        policy.Wake(kWakePointer);
    }
    void Store(const char* name, std::int32_t value) {
        h.store.Set(kKey, name, value);
        policy.Wake(kWakeStore);
    }
    void Handler(const std::function<void()>& handler) {
        h.app.Dispatch(handler);
        policy.WakeAll();
    }

    // Everything the user can see of the overlay.
    std::vector<std::int64_t> Screen() {
        OverlayWindow& o = O();
        std::vector<std::int64_t> s{h.TopImage(),
                                    o.AlphaBlendValue,
                                    o.Left,
                                    o.Top,
                                    o.Width,
                                    o.Height,
                                    static_cast<int>(o.Style),
                                    o.keyCaption.Left,
                                    o.keyCaption.Top,
                                    o.keyCaption.Visible,
                                    o.IdleImage().Width,
                                    o.IdleImage().Height};
        for (char c : o.keyCaption.Caption) s.push_back(c);
        return s;
    }

    bool AllResting() {
        for (Timer* t : {&O().clickTimer, &O().followTimer, &O().sizeTimer, &O().captionTimer})
            if (!policy.Resting(*t))
                return false;
        return true;
    }

    CoreHarness h;
    WakePolicy policy{h.Overlay()};
    RestingClock clock{h.app, policy};
};

constexpr unsigned kAllNews = kWakeKeys | kWakePointer | kWakeStore;

TEST(Wake, AnIdleProgramRunsNoTick) {
    Program p(kAllNews);
    p.clock.Advance(1000);
    EXPECT_TRUE(p.AllResting());
    EXPECT_EQ(p.O().Left, 505) << "settled beside the pointer first";
    const int ticks = p.clock.TotalTicks();
    p.clock.Advance(60'000);
    EXPECT_EQ(p.clock.TotalTicks(), ticks);
}

// A user's session, news at odd moments: every millisecond the overlay looks as it does when
// the ticks poll, while the resting program ticks far less.
TEST(Wake, TheScreenIsTheSameAsPollingAtEveryMillisecond) {
    Program polling(kWakeNone);
    Program waking(kAllNews);
    const std::multimap<int, std::function<void(Program&)>> script{
        {1003, [](Program& p) { p.Hold({VK_CONTROL}); }},
        {1111, [](Program& p) { p.Hold({VK_LBUTTON}); }},
        {1234, [](Program& p) { p.MovePointer(600, 310); }},
        {1240, [](Program& p) { p.MovePointer(610, 320); }},
        {1291, [](Program& p) { p.MovePointer(700, 400); }},
        {1333, [](Program& p) { p.Hold({'A'}); }},
        {1500, [](Program& p) { p.Store("width", 64); }},
        {1702, [](Program& p) { p.ReleaseAll(); }},
        {2010, [](Program& p) { p.Store("noclick", 120); }},
        {2222, [](Program& p) { p.Store("followpointer", 0); }},
        {2400, [](Program& p) { p.MovePointer(100, 100); }},
        {2601, [](Program& p) { p.Store("followpointer", 1); }},
        {2999, [](Program& p) { p.Handler([&p] { p.O().OnSettingsChosen(); }); }},
        {3105, [](Program& p) { p.Store("height", 80); }},
        {3300,
         [](Program& p) {
             p.Handler([&p] { p.h.Settings().hideUntilClickCheck.SetChecked(true); });
         }},
        {3456,
         [](Program& p) {
             p.Hold({VK_CONTROL, '7'});
         }},
        {3501, [](Program& p) { p.ReleaseAll(); }},
        {4000, [](Program& p) { p.Hold({VK_CONTROL}); }},
        {4603, [](Program& p) { p.Hold({'Z'}); }},
        {4890, [](Program& p) { p.ReleaseAll(); }},
        {3700,
         [](Program& p) {
             p.Handler([&p] { p.O().OnIdleImagePress(MouseButton::mbLeft, {}, 3, 4); });
         }},
        {3720,
         [](Program& p) {
             p.Handler([&p] { p.O().OnIdleImageMove(ShiftState{.left = true}, 13, 7); });
         }},
    };
    auto event = script.begin();
    for (int ms = 1; ms <= 6000; ++ms) {
        polling.clock.Advance(1);
        waking.clock.Advance(1);
        for (; event != script.end() && event->first == ms; ++event) {
            event->second(polling);
            event->second(waking);
        }
        ASSERT_EQ(waking.Screen(), polling.Screen()) << "at " << ms << " ms";
    }
    EXPECT_TRUE(waking.AllResting());
    EXPECT_LT(waking.clock.TotalTicks() * 3, polling.clock.TotalTicks());
}

// From a rest, news reaches the screen within the ticks' periods, whenever it comes.
TEST(Wake, NewsReachesTheScreenWithinTheTicksPeriods) {
    struct Case {
        const char* what;
        std::function<void(Program&)> news;
        std::function<bool(Program&)> shown;
        int limitMs;
    };
    const Case cases[] = {
        {"a press: its picture", [](Program& p) { p.Hold({VK_CONTROL}); },
         [](Program& p) { return p.h.TopImage() == 5; }, 50},
        {"a press: the held opacity", [](Program& p) { p.Hold({VK_LBUTTON}); },
         [](Program& p) { return p.O().AlphaBlendValue == 90; }, 50},
        {"a stored opacity", [](Program& p) { p.Store("noclick", 17); },
         [](Program& p) { return p.O().AlphaBlendValue == 17; }, 50},
        {"a pointer move", [](Program& p) { p.MovePointer(900, 700); },
         [](Program& p) { return p.O().Left == 905 && p.O().Top == 700; }, 45},
        {"a stored width: the window", [](Program& p) { p.Store("width", 77); },
         [](Program& p) { return p.O().Width == 77; }, 400},
        {"a stored height: the window", [](Program& p) { p.Store("height", 90); },
         [](Program& p) { return p.O().Height == 90 + OverlayWindow::kCaptionStrip; }, 400},
        {"a key held with Ctrl: the caption",
         [](Program& p) {
             p.Hold({VK_CONTROL, 'Q'});
         },
         [](Program& p) { return p.O().keyCaption.Caption == "q"; }, 200},
    };
    for (const Case& c : cases) {
        for (int phase : {0, 1, 17, 44, 49, 123, 199}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(phase) + " ms into the rest");
            Program p(kAllNews);
            p.clock.Advance(1000 + phase);
            ASSERT_TRUE(p.AllResting());
            c.news(p);
            int waited = 0;
            while (!c.shown(p) && waited <= c.limitMs) {
                p.clock.Advance(1);
                ++waited;
            }
            EXPECT_LE(waited, c.limitMs);
        }
    }
}

TEST(Wake, TheSettingsWindowResizesThePicturesWithinOneRefresh) {
    Program p(kAllNews);
    p.clock.Advance(1000);
    p.Handler([&p] { p.O().OnSettingsChosen(); });
    p.clock.Advance(500);
    ASSERT_TRUE(p.AllResting());
    p.Store("width", 99);
    p.clock.Advance(200);
    EXPECT_EQ(p.O().StateImage(7).Width, 99);
    p.clock.Advance(200);
    EXPECT_EQ(p.O().Width, 99);
}

// Without a source for some news, the ticks that need it keep polling and still see it.
TEST(Wake, TicksWhoseNewsIsNotCoveredKeepPolling) {
    Program p(kWakeKeys | kWakePointer);  // no settings watch
    p.clock.Advance(1000);
    EXPECT_FALSE(p.policy.Resting(p.O().clickTimer));
    EXPECT_FALSE(p.policy.Resting(p.O().sizeTimer));
    EXPECT_TRUE(p.policy.Resting(p.O().followTimer));
    EXPECT_TRUE(p.policy.Resting(p.O().captionTimer));
    p.h.store.Set(kKey, "noclick", 33);  // no news of it
    p.h.store.Set(kKey, "width", 55);
    p.clock.Advance(50);
    EXPECT_EQ(p.O().AlphaBlendValue, 33);
    p.clock.Advance(350);
    EXPECT_EQ(p.O().Width, 55);

    // A source that breaks: what needed it polls again.
    p.policy.SetCovered(kWakeKeys);
    EXPECT_FALSE(p.policy.Resting(p.O().followTimer));
    p.h.input.cursorX = 10;
    p.clock.Advance(45);
    EXPECT_EQ(p.O().Left, 15);

    Program none(kWakeNone);
    none.clock.Advance(1000);
    const int ticks = none.clock.TotalTicks();
    none.clock.Advance(1000);
    EXPECT_EQ(none.clock.TotalTicks() - ticks, 1000 / 50 + 1000 / 45 + 1000 / 200 * 2);
}

TEST(Wake, GridPointsAfterNow) {
    EXPECT_EQ(NextOnGrid(0, 50, 0), 50);
    EXPECT_EQ(NextOnGrid(0, 50, 49), 50);
    EXPECT_EQ(NextOnGrid(0, 50, 50), 100);
    EXPECT_EQ(NextOnGrid(30, 45, 1000), 1020);
    EXPECT_EQ(NextOnGrid(30, 45, 10), 75);
}

}  // namespace
}  // namespace vp::test
