#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BlockText.h"
#include "CoreHarness.h"
#include "present/OverlayOnScreen.h"

namespace vp::test {
namespace {

// The window system's side, as a log of what the overlay asked of it.
class RecordingSurface final : public IOverlaySurface {
public:
    explicit RecordingSurface(std::vector<std::string>& log, IHintBalloon* ownHints,
                              const double& deviceScale)
        : log_(log), ownHints_(ownHints), deviceScale_(deviceScale) {}
    void Show() override { log_.push_back("show"); }
    void Hide() override { log_.push_back("hide"); }
    void Place(int x, int y, int w, int h) override {
        log_.push_back("place " + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(w) + "x" + std::to_string(h));
    }
    void Paint(const ArgbImage& picture) override {
        log_.push_back("paint");
        painted = {picture.Width(), picture.Height()};
    }
    void Cut(const OverlayShape&, const ArgbImage&) override { log_.push_back("cut"); }
    void SetOpacity(std::uint8_t alpha, std::optional<ColorValue>) override {
        log_.push_back("opacity " + std::to_string(alpha));
    }
    void LetClicksThrough(bool through) override {
        log_.push_back(through ? "clicks through" : "clicks taken");
    }
    void KeepInFront(bool onTop) override { log_.push_back(onTop ? "in front" : "not in front"); }
    void Flush() override { log_.push_back("flush"); }
    void WaitUntilShown() override { log_.push_back("wait"); }
    int DesktopWidth() const override { return 1280; }
    int DesktopHeight() const override { return 1024; }
    bool OpacityShows() const override { return true; }
    std::uintptr_t WindowId() const override { return 1; }
    IHintBalloon* OwnHints() override { return ownHints_; }
    double DeviceScale() const override { return deviceScale_; }

    std::pair<int, int> painted;

private:
    std::vector<std::string>& log_;
    IHintBalloon* ownHints_;
    const double& deviceScale_;
};

class RecordingHints final : public IHintBalloon {
public:
    void Offer(const std::string& text, int x, int y) override {
        log.push_back("offer " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::to_string(text.size()));
    }
    void Withdraw() override { log.push_back("withdraw"); }
    std::vector<std::string> log;
};

// The real model on fakes, shown through a recording surface at the toolkit's scale.
class OnScreen : public ::testing::Test {
protected:
    void Make(double scale = 1.0, IHintBalloon* ownHints = nullptr, int follow = 0) {
        h.store.Set(CoreHarness::kKey, "followpointer", follow);
        h.app.OnTerminate = [this] { ++terminated; };
        h.Create();
        onScreen = std::make_unique<OverlayOnScreen>(
            h.app,
            OverlayOnScreen::Toolkit{
                text, &hints, [scale] { return scale; }, {500, 4, 4}, &ArgbOf, "VeltranePro"},
            [this, ownHints](const OverlaySurfaceStart& start, IOverlaySurfaceEvents& events) {
                started = start;
                events_ = &events;
                auto surface = std::make_unique<RecordingSurface>(log, ownHints, deviceScale);
                surface_ = surface.get();
                return surface;
            });
        h.app.OnDispatched = [this] { onScreen->Sync(); };
        h.app.Run(h.clock);
        h.clock.Advance(300);
    }
    OverlayWindow& form() { return h.Overlay(); }

    // A pointer event at a point of the idle picture (in its own units), at this scale.
    PointerEvent At(PointerEvent::Kind kind, int x, int y, double scale = 1.0) {
        const Image& idle = form().IdleImage();
        PointerEvent e;
        e.kind = kind;
        e.x = static_cast<int>((idle.Left + x) * scale);
        e.y = static_cast<int>((idle.Top + y) * scale);
        e.screenX = form().Left + e.x;
        e.screenY = form().Top + e.y;
        return e;
    }
    void Send(PointerEvent e, MouseButton button = MouseButton::kLeft, MouseButtons before = {},
              std::uint32_t timeMs = 0) {
        e.button = button;
        e.before.buttons = before;
        e.timeMs = timeMs;
        events_->Pointer(e);
    }

    CoreHarness h;
    BlockText text;
    RecordingHints hints;
    std::vector<std::string> log;
    std::unique_ptr<OverlayOnScreen> onScreen;
    OverlaySurfaceStart started;
    IOverlaySurfaceEvents* events_ = nullptr;
    // The surface's own scale (0: none, the toolkit's holds).
    double deviceScale = 0;
    RecordingSurface* surface_ = nullptr;
    int terminated = 0;
};

// The window is placed, painted, cut and set before it first shows; a model that did not change
// costs the window system nothing.
TEST_F(OnScreen, EverythingIsInPlaceBeforeTheWindowShowsAndNothingIsSentAtRest) {
    Make();
    EXPECT_EQ(started.title, form().Caption);
    EXPECT_TRUE(started.onTop);
    ASSERT_FALSE(log.empty());
    const auto show = std::find(log.begin(), log.end(), "show");
    ASSERT_NE(show, log.end());
    for (const char* before : {"paint", "cut", "clicks taken"})
        EXPECT_LT(std::find(log.begin(), log.end(), before), show) << before;
    EXPECT_EQ(log.front().rfind("place ", 0), 0u);
    log.clear();
    onScreen->Sync();
    onScreen->Sync();
    EXPECT_EQ(log, std::vector<std::string>{});

    form().Left += 7;
    onScreen->Sync();
    EXPECT_EQ(log.size(), 2u);  // a move is one request
    EXPECT_EQ(log.back(), "flush");
}

// Dragging the idle picture with the left button moves the window by what the pointer moved on
// the screen, also where the toolkit scales the window's units.
class OnScreenScaled : public OnScreen, public ::testing::WithParamInterface<double> {};

TEST_P(OnScreenScaled, ADragOfTheIdlePictureMovesTheWindowByThePointersPath) {
    const double scale = GetParam();
    Make(scale);
    const int left = form().Left, top = form().Top;
    Send(At(PointerEvent::Kind::kPress, 2, 2, scale));
    PointerEvent move = At(PointerEvent::Kind::kMove, 2, 2, scale);
    move.screenX += 31;
    move.screenY += 11;
    Send(move, MouseButton::kLeft, MouseButton::kLeft);
    EXPECT_EQ(form().Left, left + 31);
    EXPECT_EQ(form().Top, top + 11);
    Send(At(PointerEvent::Kind::kRelease, 2, 2, scale), MouseButton::kLeft, MouseButton::kLeft);
    // All buttons up: moves no longer drag.
    Send(At(PointerEvent::Kind::kMove, 9, 9, scale));
    EXPECT_EQ(form().Left, left + 31);
}

// The first frame is the one that stays: at the picture's size on screen, beside the pointer
// even where the monitor's corner turns it to the pointer's other sides, which needs that size.
TEST_P(OnScreenScaled, AFollowingWindowFirstShowsWhereItStays) {
    const double scale = GetParam();
    h.store.Set(CoreHarness::kKey, "width", 40);
    h.store.Set(CoreHarness::kKey, "height", 60);
    h.input.monitors = {{0, 0, 1280, 1024}};
    h.input.cursorX = 1270;
    h.input.cursorY = 1000;
    Make(scale, nullptr, 1);
    const int width = static_cast<int>(40 * scale);
    const int height = static_cast<int>((60 + OverlayWindow::kCaptionStrip) * scale);
    const std::string place = "place " + std::to_string(1270 - 5 - width) + "," +
                              std::to_string(1000 - height) + " " + std::to_string(width) + "x" +
                              std::to_string(height);
    std::vector<std::string> places;
    for (const std::string& entry : log)
        if (entry.rfind("place ", 0) == 0) places.push_back(entry);
    EXPECT_EQ(places, std::vector<std::string>{place});
}

INSTANTIATE_TEST_SUITE_P(Scales, OnScreenScaled, ::testing::Values(1.0, 2.0));

// A surface that draws at a scale of its own (a Wayland output's, whole or fractional) is placed
// and sized in the form's units whatever the toolkit's scale, gets its picture drawn for every
// device pixel, takes the pointer in the form's units, and is drawn anew at once when its scale
// changes, either way.
TEST_F(OnScreen, ASurfaceOfItsOwnScaleIsSizedInUnitsAndDrawnPerDevicePixel) {
    deviceScale = 2;
    Make(3.0);  // the toolkit's scale plays no part
    const int width = form().Width, height = form().Height;
    const std::string place = "place " + std::to_string(form().Left) + "," +
                              std::to_string(form().Top) + " " + std::to_string(width) + "x" +
                              std::to_string(height);
    EXPECT_NE(std::find(log.begin(), log.end(), place), log.end());
    EXPECT_EQ(surface_->painted, std::make_pair(2 * width, 2 * height));
    EXPECT_EQ(form().screenWidth, width);

    for (const double scale : {1.5, 1.0, 2.0}) {
        SCOPED_TRACE(scale);
        deviceScale = scale;
        log.clear();
        events_->ScreenChanged();
        EXPECT_EQ(surface_->painted, std::make_pair(static_cast<int>(std::lround(width * scale)),
                                                    static_cast<int>(std::lround(height * scale))));
        EXPECT_EQ(std::count(log.begin(), log.end(), "paint"), 1);
        // The window keeps its place and size in units.
        for (const std::string& l : log) {
            if (l.rfind("place", 0) == 0) {
                EXPECT_EQ(l, place);
            }
        }
    }

    const int left = form().Left, top = form().Top;
    Send(At(PointerEvent::Kind::kPress, 2, 2));
    PointerEvent move = At(PointerEvent::Kind::kMove, 2, 2);
    move.screenX += 31;
    move.screenY += 11;
    Send(move, MouseButton::kLeft, MouseButton::kLeft);
    EXPECT_EQ(form().Left, left + 31);
    EXPECT_EQ(form().Top, top + 11);
}

// Two left presses within the system's time and rectangle end the program; the right button's,
// slow ones and one press never do.
TEST_F(OnScreen, ADoubleClickOnTheIdlePictureEndsTheProgram) {
    Make();
    const auto press = At(PointerEvent::Kind::kPress, 3, 3);
    const auto release = At(PointerEvent::Kind::kRelease, 3, 3);
    Send(press, MouseButton::kRight, {}, 100);
    Send(release, MouseButton::kRight, MouseButton::kRight, 150);
    Send(press, MouseButton::kRight, {}, 200);
    Send(press, MouseButton::kLeft, {}, 1000);
    Send(release, MouseButton::kLeft, MouseButton::kLeft, 1050);
    Send(press, MouseButton::kLeft, {}, 1600);
    EXPECT_EQ(terminated, 0);
    Send(release, MouseButton::kLeft, MouseButton::kLeft, 1650);
    Send(press, MouseButton::kLeft, {}, 1700);
    EXPECT_EQ(terminated, 1);
}

// The idle picture's hint is offered while the pointer rests on it with no button down, and
// withdrawn off it, at a press and when the window hides.
TEST_F(OnScreen, TheIdlePicturesHintFollowsThePointer) {
    Make();
    const auto over = At(PointerEvent::Kind::kMove, 1, 1);
    Send(over);
    ASSERT_EQ(hints.log.size(), 1u);
    EXPECT_EQ(hints.log[0].rfind(
                  "offer " + std::to_string(over.screenX) + "," + std::to_string(over.screenY), 0),
              0u);
    Send(At(PointerEvent::Kind::kPress, 1, 1));
    EXPECT_EQ(hints.log.back(), "withdraw");
    Send(over, MouseButton::kLeft, MouseButton::kLeft);  // dragging: no hint
    Send(At(PointerEvent::Kind::kRelease, 1, 1), MouseButton::kLeft, MouseButton::kLeft);
    EXPECT_EQ(hints.log.size(), 2u);
    Send(over);
    Send(At(PointerEvent::Kind::kLeave, 1, 1));
    EXPECT_EQ(hints.log.back(), "withdraw");
    Send(over);
    form().Visible = false;
    onScreen->Sync();
    EXPECT_EQ(hints.log.back(), "withdraw");
}

// A surface with hints of its own shows them instead of the toolkit.
TEST_F(OnScreen, ASurfacesOwnHintsComeFirst) {
    RecordingHints own;
    Make(1.0, &own);
    Send(At(PointerEvent::Kind::kMove, 1, 1));
    EXPECT_EQ(own.log.size(), 1u);
    EXPECT_EQ(hints.log.size(), 0u);
    onScreen.reset();
}

// Another program taking the pointer ends a drag; the window system's close ends the program.
TEST_F(OnScreen, ATakenPointerEndsTheDragAndACloseEndsTheProgram) {
    Make();
    const int left = form().Left;
    Send(At(PointerEvent::Kind::kPress, 2, 2));
    EXPECT_TRUE(onScreen->Presenter().MovesReachIdleImage());
    PointerEvent taken = At(PointerEvent::Kind::kLeave, 2, 2);
    taken.pointerTaken = true;
    Send(taken, MouseButton::kLeft, MouseButton::kLeft);
    EXPECT_FALSE(onScreen->Presenter().MovesReachIdleImage());
    PointerEvent move = At(PointerEvent::Kind::kMove, 2, 2);
    move.screenX += 40;
    Send(move, MouseButton::kLeft, MouseButton::kLeft);
    EXPECT_EQ(form().Left, left);

    events_->CloseAsked();
    EXPECT_EQ(terminated, 1);
}

// The window system's word of a lock hides the window, and with it its hint; the unlock shows it
// again where it was, with no other change sent.
TEST_F(OnScreen, ALockedSessionHidesTheWindowUntilTheUnlock) {
    Make();
    Send(At(PointerEvent::Kind::kMove, 2, 2));
    ASSERT_FALSE(hints.log.empty());
    log.clear();
    events_->SessionLock(LockSource::kScreenCover, true);
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "flush"}));
    EXPECT_EQ(hints.log.back(), "withdraw");
    h.clock.Advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "flush"}));

    log.clear();
    events_->SessionLock(LockSource::kScreenCover, false);
    EXPECT_EQ(log, (std::vector<std::string>{"show", "flush"}));
}

}  // namespace
}  // namespace vp::test
