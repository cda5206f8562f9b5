// The ticks rest while nothing changes and wake on news, with the same screen at every
// millisecond as when they poll.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "CoreHarness.h"
#include "FakeWakeSource.h"

namespace vp::test {
namespace {

constexpr int VK_LBUTTON = 1, VK_CONTROL = 17;
constexpr unsigned kAllNews =
    kWakeKeys | kWakePress | kWakePointer | kWakeStore | kWakeMonitors | kWakeLayout;
const std::string& kKey = CoreHarness::kKey;

// The program with following on at 40 x 60, with a wake source covering `covered` (none: no
// source at all).
struct Program {
    explicit Program(unsigned covered) : source(covered) {
        h.store.Set(kKey, "followpointer", 1);
        h.store.Set(kKey, "width", 40);
        h.store.Set(kKey, "height", 60);
        h.store.Set(kKey, "noclick", 200);
        h.store.Set(kKey, "onclick", 90);
        h.input.cursorX = 500;
        h.input.cursorY = 300;
        if (covered) h.app.AddWakeSource(source);
        h.Start();
    }
    OverlayWindow& O() { return h.Overlay(); }
    void Advance(std::int64_t ms) { h.clock.Advance(ms); }

    // Changes, each with the news a source would bring of it.
    void News(unsigned news) {
        source.Happen(news);
        h.app.DrainWakeSources();
    }
    // As the sources tell them: a button or a modifier is a press as well.
    void Hold(std::initializer_list<int> codes) {
        h.input.Hold(codes);
        bool press = false;
        for (const int code : codes) press = press || code == VK_LBUTTON || code == VK_CONTROL;
        News(press ? kWakeKeys | kWakePress : kWakeKeys);
    }
    void ReleaseAll() {
        h.input.ReleaseAll();
        News(kWakeKeys | kWakePress);
    }
    void MovePointer(int x, int y) {
        h.input.cursorX = x;
        h.input.cursorY = y;
        News(kWakePointer);
    }
    void Store(const char* name, std::int32_t value) {
        h.store.Set(kKey, name, value);
        News(kWakeStore);
    }
    void Handler(const std::function<void()>& handler) { h.app.Dispatch(handler); }

    // Everything the user can see of the overlay.
    std::vector<std::int64_t> Screen() {
        OverlayWindow& o = O();
        std::vector<std::int64_t> s{h.TopImage(),
                                    o.AlphaBlendValue,
                                    o.Left,
                                    o.Top,
                                    o.Width,
                                    o.Height,
                                    int(o.Style),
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
            if (!t->Resting()) return false;
        return true;
    }

    FakeWakeSource source;
    CoreHarness h;
};

TEST(Wake, AnIdleProgramRunsNoTick) {
    Program p(kAllNews);
    p.Advance(1000);
    EXPECT_TRUE(p.AllResting());
    EXPECT_EQ(p.O().Left, 505) << "settled beside the pointer first";
    const int ticks = p.h.clock.Ticks();
    p.Advance(60'000);
    EXPECT_EQ(p.h.clock.Ticks(), ticks);
}

// A user's session, news at odd moments: every millisecond the overlay looks as it does when
// the ticks poll, while the resting program ticks far less.
TEST(Wake, TheScreenIsTheSameAsPollingAtEveryMillisecond) {
    Program polling(kWakeNone);
    Program waking(kAllNews);
    using Step = std::function<void(Program&)>;
    std::multimap<int, Step> script{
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
        {3700,
         [](Program& p) {
             p.Handler([&p] { p.O().OnIdleImagePress(MouseButton::kLeft, {}, 3, 4); });
         }},
        {3720,
         [](Program& p) {
             p.Handler(
                 [&p] { p.O().OnIdleImageMove(ShiftState{.buttons = MouseButton::kLeft}, 13, 7); });
         }},
        // A key pressed while Ctrl has long been held and every timer rests.
        {4000, [](Program& p) { p.Hold({VK_CONTROL}); }},
        {4603, [](Program& p) { p.Hold({'Z'}); }},
        {4890, [](Program& p) { p.ReleaseAll(); }},
    };
    // The pointer moving for a while, then single moves at odd times after it stopped, while the
    // follow tick is about to rest: news of them is heard only while the tick does not run anyway.
    for (int ms = 5000; ms < 5400; ms += 37)
        script.emplace(ms, [ms](Program& p) { p.MovePointer(ms / 10, 1000 - ms / 10); });
    for (int ms : {5590, 5611, 5836, 5870, 6140, 6391, 6430})
        script.emplace(ms, [ms](Program& p) { p.MovePointer(ms / 7, ms / 9); });
    auto event = script.begin();
    for (int ms = 1; ms <= 7000; ++ms) {
        polling.Advance(1);
        waking.Advance(1);
        for (; event != script.end() && event->first == ms; ++event) {
            event->second(polling);
            event->second(waking);
        }
        ASSERT_EQ(waking.Screen(), polling.Screen()) << "at " << ms << " ms";
    }
    EXPECT_TRUE(waking.AllResting());
}

// Listening costs a wake-up per event, so news is wanted only for timers that rest, or will rest
// after one more quiet tick: that tick sees what came before the sources listened again.
TEST(Wake, NewsIsWantedOnlyForTimersThatRestOrAreAboutTo) {
    Program p(kAllNews);
    p.Advance(1000);
    ASSERT_TRUE(p.AllResting());
    EXPECT_EQ(p.source.wanted, kAllNews & ~kWakeKeys)
        << "with no button or modifier held, no other key concerns any tick: typing wakes nothing";

    p.MovePointer(800, 600);
    EXPECT_EQ(p.source.wanted, kWakePress | kWakeLayout | kWakeStore)
        << "the follow tick runs anyway; presses are always wanted";
    int wantedAt = 0;
    int restAt = 0;
    for (int ms = 1; ms <= 1000 && !restAt; ++ms) {
        p.Advance(1);
        if (!wantedAt && (p.source.wanted & kWakePointer)) wantedAt = ms;
        if (p.O().followTimer.Resting()) restAt = ms;
    }
    EXPECT_EQ(p.O().Left, 805);
    EXPECT_GE(restAt, WakePolicy::kQuietMs);
    EXPECT_EQ(wantedAt, restAt - p.O().followTimer.Interval());
}

// However often the pointer reports, the window moves at most once per frame of the display
// under it (60 a second where none is known), and a move shows within a frame: the follow tick
// takes the newest place, whatever news came before it.
TEST(Wake, TheWindowMovesAtMostOncePerFrameToThePointersNewestPlace) {
    struct Case {
        int refreshRate;
        int movesPerSecond;
    };
    for (const Case c :
         {Case{0, 60}, Case{0, 125}, Case{0, 1000}, Case{144, 1000}, Case{30, 500}}) {
        SCOPED_TRACE(std::to_string(c.movesPerSecond) + " moves a second at " +
                     std::to_string(c.refreshRate) + " Hz");
        Program p(kAllNews);
        p.h.input.refreshRate = c.refreshRate;
        p.MovePointer(10, 10);
        p.Advance(1000);
        ASSERT_TRUE(p.AllResting());
        const int frame = FramePeriodMs(c.refreshRate);
        // Each place the pointer takes is new, so the window tells which news it shows.
        std::map<std::int64_t, std::int64_t> newsAt;  // window's Left -> when the pointer came
        std::vector<std::int64_t> news;
        std::int64_t movedAt = -1;
        int moves = 0;
        int lastX = 0;
        int lastY = 0;
        for (int ms = 1; ms <= 1000; ++ms) {
            const int left = p.O().Left;
            p.Advance(1);
            const std::int64_t now = p.h.clock.Now();
            if (p.O().Left != left) {
                if (movedAt >= 0) {
                    EXPECT_GE(now - movedAt, frame) << "moved twice in a frame";
                }
                movedAt = now;
                ++moves;
            }
            if (ms <= 700 && ms % std::max(1, 1000 / c.movesPerSecond) == 0) {
                lastX = 100 + ms;
                lastY = 200 + ms / 2;
                p.MovePointer(lastX, lastY);
                newsAt[100 + ms + OverlayWindow::kFollowOffset] = now;
                news.push_back(now);
            }
            // No news older than a frame is still waiting to be shown.
            const auto shown = newsAt.find(p.O().Left);
            const std::int64_t shownAt = shown == newsAt.end() ? 0 : shown->second;
            const auto newer = std::upper_bound(news.begin(), news.end(), shownAt);
            if (newer != news.end()) {
                ASSERT_GT(*newer, now - frame) << "at " << now;
            }
        }
        EXPECT_EQ(p.O().Left, lastX + OverlayWindow::kFollowOffset);
        EXPECT_EQ(p.O().Top, lastY);
        EXPECT_LE(moves, 700 / frame + 2) << "one a frame while the news came, and the last";
        p.Advance(500);
        EXPECT_TRUE(p.AllResting()) << "once the pointer stopped";
    }
}

// From a rest, news reaches the screen within the ticks' periods, whenever it comes.
// Typing alone, with no watched input held, runs no tick; a key held with Ctrl is heard again.
TEST(Wake, TypingWakesNothingUntilAWatchedInputIsHeld) {
    Program p(kAllNews);
    p.Advance(1000);
    ASSERT_TRUE(p.AllResting());
    const int ticks = p.h.clock.Ticks();
    for (const int letter : {'H', 'E', 'L', 'O'}) {
        p.Hold({letter});
        p.Advance(100);
        p.h.input.ReleaseAll();
        p.News(kWakeKeys);
        p.Advance(100);
    }
    EXPECT_EQ(p.h.clock.Ticks(), ticks);

    // A layout change is news for the click display, which finds Ctrl by name.
    p.News(kWakeKeys | kWakeLayout);
    p.Advance(p.O().clickTimer.Interval());
    EXPECT_GT(p.h.clock.Ticks(), ticks);
    p.Advance(1000);
    p.Hold({VK_CONTROL});
    p.Advance(300);
    p.Hold({VK_CONTROL, 'Q'});
    p.Advance(300);
    EXPECT_EQ(p.O().keyCaption.Caption, "q");
}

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
         [](Program& p) { return p.O().Left == 905 && p.O().Top == 700; }, FramePeriodMs(0)},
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
            p.Advance(1000 + phase);
            ASSERT_TRUE(p.AllResting());
            c.news(p);
            int waited = 0;
            while (!c.shown(p) && waited <= c.limitMs) {
                p.Advance(1);
                ++waited;
            }
            EXPECT_LE(waited, c.limitMs);
        }
    }
}

TEST(Wake, WithTheSettingsWindowOpenAStoredSizeReachesThePicturesThenTheWindow) {
    Program p(kAllNews);
    p.Advance(1000);
    p.Handler([&p] { p.O().OnSettingsChosen(); });
    p.Advance(500);
    ASSERT_TRUE(p.AllResting());
    p.Store("width", 99);
    p.Advance(200);
    EXPECT_EQ(p.O().StateImage(7).Width, 99);
    EXPECT_EQ(p.O().Width, 40);
    p.Advance(200);
    EXPECT_EQ(p.O().Width, 99);
}

// Without a source for some news, the ticks that need it keep polling and still see it.
TEST(Wake, TicksWhoseNewsIsNotCoveredKeepPolling) {
    Program p(kWakeKeys | kWakePointer);  // no settings watch
    p.Advance(1000);
    EXPECT_FALSE(p.O().clickTimer.Resting());
    EXPECT_FALSE(p.O().sizeTimer.Resting());
    EXPECT_TRUE(p.O().followTimer.Resting());
    EXPECT_TRUE(p.O().captionTimer.Resting());
    p.h.store.Set(kKey, "noclick", 33);  // no news of it
    p.h.store.Set(kKey, "width", 55);
    p.Advance(50);
    EXPECT_EQ(p.O().AlphaBlendValue, 33);
    p.Advance(350);
    EXPECT_EQ(p.O().Width, 55);

    // A source that stops covering the pointer: the follow tick polls again.
    p.source.covers = kWakeKeys;
    p.h.app.DrainWakeSources();
    EXPECT_FALSE(p.O().followTimer.Resting());
    p.h.input.cursorX = 10;
    p.Advance(45);
    EXPECT_EQ(p.O().Left, 15);

    // Following off, the follow tick reads only the monitors: it polls without news of them,
    // rests with it although no news covers the pointer, and following turned on again wakes it.
    p.h.store.Set(kKey, "followpointer", 0);
    p.Advance(1000);
    EXPECT_FALSE(p.O().followTimer.Resting());
    p.source.covers = kWakeKeys | kWakeMonitors;
    p.h.app.DrainWakeSources();
    p.Advance(1000);
    EXPECT_TRUE(p.O().followTimer.Resting());
    p.h.app.DrainWakeSources();
    EXPECT_TRUE(p.O().followTimer.Resting()) << "news of other things leaves it resting";
    p.h.store.Set(kKey, "followpointer", 1);
    p.h.input.cursorX = 20;
    p.Advance(400);
    EXPECT_FALSE(p.O().followTimer.Resting());
    EXPECT_EQ(p.O().Left, 25);

    Program none(kWakeNone);
    none.Advance(1000);
    const int ticks = none.h.clock.Ticks();
    none.Advance(1000);
    // The caption tick reads nothing while nothing is held, and the click tick tells it of a
    // press: it rests even so.
    const int frame = FramePeriodMs(0);
    EXPECT_EQ(none.h.clock.Ticks() - ticks, 1000 / 50 + (2000 / frame - 1000 / frame) + 1000 / 200);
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
