// The overlay's layer surface on a real compositor: a private headless sway for this program,
// driven through IOverlaySurface as the program drives it. What shows is read back from the
// screen (grim); the pointer is a virtual device of the tests' own, so every event has a time the
// test chose.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "HeadlessSway.h"
#include "RecordedSurfaceEvents.h"
#include "core/Colors.h"
#include "platform/wayland/WaylandOverlaySurface.h"
#include "present/OverlayShape.h"
#include "present/OverlaySurface.h"

namespace vp {
namespace {

using test::HeadlessSway;
using test::Kinds;
using test::RecordedSurfaceEvents;
using test::VirtualPointer;

constexpr std::uint32_t kLeft = 0x110;
constexpr std::uint32_t kRight = 0x111;

// Pictures as text, one character a pixel: '.' the key colour, 'k' the key colour with a zero
// alpha byte (still the key), 'q' the key's number read the wrong way round (red and blue
// swapped: a colour like any other), 'w' white, 'g' green, 'r' red, 'b' blue.
std::uint32_t PixelOf(char c) {
    switch (c) {
        case '.':
            return ArgbOf(kKeyColor);
        case 'k':
            return ArgbOf(kKeyColor) & 0x00FFFFFFu;
        case 'q':
            return 0xFF000000u | kKeyColor;
        case 'w':
            return 0xFFFFFFFFu;
        case 'g':
            return 0xFF00FF00u;
        case 'r':
            return 0xFFFF0000u;
        default:
            return 0xFF0000FFu;
    }
}

using Art = std::vector<std::string>;

ArgbImage PictureOf(const Art& art) {
    ArgbImage picture(static_cast<int>(art[0].size()), static_cast<int>(art.size()));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.At(x, y) =
                PixelOf(art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    return picture;
}

// A picture in one colour.
ArgbImage Plain(int width, int height, char c = 'w') {
    return ArgbImage(width, height, PixelOf(c));
}

const Art kArt = {
    "..wwgg..", ".kwwggq.", "rrbb..ww", "rrbbkkww", "..gg..q.",
};

// The screen under a picture of `art` at `alpha`, the background black: each pixel's colour
// times the alpha, the key's black.
std::vector<std::uint32_t> Expected(const Art& art, std::uint8_t alpha = 255) {
    std::vector<std::uint32_t> screen;
    for (const std::string& row : art)
        for (const char c : row) {
            const std::uint32_t p = PixelOf(c);
            const bool key = c == '.' || c == 'k';
            std::uint32_t blended = 0;
            for (const int shift : {16, 8, 0})
                blended |= (((p >> shift) & 0xFFu) * alpha + 127u) / 255u << shift;
            screen.push_back(key ? 0u : blended);
        }
    return screen;
}

// The largest difference of one channel between two screens of the same size; 256 when the
// sizes differ.
int Distance(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (const int shift : {16, 8, 0})
            most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 0xFFu) -
                                           static_cast<int>((b[i] >> shift) & 0xFFu)));
    return most;
}

class WaylandOverlaySurfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sway_ = new HeadlessSway();
        if (!sway_->Runs()) return;
        ::setenv("WAYLAND_DISPLAY", sway_->Display().c_str(), 1);
        pointer_ = new VirtualPointer(sway_->Display());
    }
    static void TearDownTestSuite() {
        delete pointer_;
        pointer_ = nullptr;
        delete sway_;
        sway_ = nullptr;
    }
    void SetUp() override {
        if (!sway_->Runs()) GTEST_SKIP() << sway_->Failure();
        // Away from where the tests show their surfaces: the compositor draws its cursor into
        // the screen.
        pointer_->MoveTo(1270, 1010, 1);
    }
    void TearDown() override { surface_.reset(); }

    static OverlaySurfaceStart Start(bool onTop = true) {
        return {"Overlay surface test", "vp-surface-test", onTop};
    }
    IOverlaySurface& NewSurface(const OverlaySurfaceStart& start = Start()) {
        surface_.reset();
        events_.pointer.clear();
        events_.onPointer = nullptr;
        events_.screenChanges = 0;
        surface_ = CreateWaylandOverlaySurface(start, events_);
        return *surface_;
    }

    // Places the surface and has it show `picture` at `alpha`; returns once it shows.
    void ShowPicture(int x, int y, const ArgbImage& picture, std::uint8_t alpha = 255) {
        surface_->Place(x, y, picture.Width(), picture.Height());
        surface_->Paint(picture);
        surface_->Cut(OverlayShape::Of(picture, kKeyColor, 255), picture);
        surface_->SetOpacity(alpha, kKeyColor);
        surface_->Show();
        surface_->Flush();
        surface_->WaitUntilShown();
    }

    // Everything the compositor sent so far, handed on: a round trip, then the news.
    void Settle() {
        surface_->WaitUntilShown();
        surface_->TakeNews();
    }
    // Takes the news as the program's event loop does until done() holds; false after three
    // seconds.
    template <typename Done>
    bool TakeNewsUntil(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (!surface_->NewsWaiting()) {
                std::vector<pollfd> fds;
                for (const int fd : surface_->NewsDescriptors()) fds.push_back({fd, POLLIN, 0});
                if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            }
            surface_->TakeNews();
        }
        return true;
    }

    static std::vector<std::uint32_t> Screen(int x, int y, int width, int height) {
        return sway_->Screenshot(x, y, width, height);
    }
    static bool Black(const std::vector<std::uint32_t>& screen) {
        return !screen.empty() &&
               std::all_of(screen.begin(), screen.end(), [](std::uint32_t p) { return p == 0; });
    }

    static HeadlessSway* sway_;
    static VirtualPointer* pointer_;
    RecordedSurfaceEvents events_;
    std::unique_ptr<IOverlaySurface> surface_;
};

HeadlessSway* WaylandOverlaySurfaceTest::sway_ = nullptr;
VirtualPointer* WaylandOverlaySurfaceTest::pointer_ = nullptr;

TEST_F(WaylandOverlaySurfaceTest, ThePictureShowsExactlyAtItsPlaceAndTheKeyShowsWhatLiesBelow) {
    NewSurface();
    const ArgbImage picture = PictureOf(kArt);
    ShowPicture(101, 57, picture);
    EXPECT_EQ(Screen(101, 57, picture.Width(), picture.Height()), Expected(kArt));
    // Not a pixel more: the rows and columns around it are the background.
    EXPECT_TRUE(Black(Screen(100, 56, picture.Width() + 2, 1)));
    EXPECT_TRUE(Black(Screen(100, 57, 1, picture.Height())));
    EXPECT_TRUE(Black(Screen(101 + picture.Width(), 57, 1, picture.Height())));
    EXPECT_TRUE(Black(Screen(100, 57 + picture.Height(), picture.Width() + 2, 1)));
}

TEST_F(WaylandOverlaySurfaceTest, OpacityScalesEveryPixelOverWhatLiesBelowAndCanBeTakenBack) {
    NewSurface();
    const ArgbImage picture = PictureOf(kArt);
    ShowPicture(40, 30, picture, 128);
    EXPECT_LE(Distance(Screen(40, 30, picture.Width(), picture.Height()), Expected(kArt, 128)), 1);
    surface_->SetOpacity(255, kKeyColor);
    surface_->Flush();
    surface_->WaitUntilShown();
    EXPECT_EQ(Screen(40, 30, picture.Width(), picture.Height()), Expected(kArt));
    EXPECT_TRUE(surface_->OpacityShows());
}

TEST_F(WaylandOverlaySurfaceTest, PlaceMovesItAndHiddenItShowsNothingUntilShownAgain) {
    NewSurface();
    ShowPicture(200, 300, Plain(6, 4, 'r'));
    surface_->Place(260, 310, 6, 4);
    surface_->Flush();
    surface_->WaitUntilShown();
    EXPECT_TRUE(Black(Screen(200, 300, 6, 4)));
    EXPECT_EQ(Screen(260, 310, 6, 4), std::vector<std::uint32_t>(24, 0xFF0000u));

    surface_->Hide();
    surface_->Flush();
    surface_->WaitUntilShown();
    EXPECT_TRUE(Black(Screen(260, 310, 6, 4)));
    // Shown again where it was, with a picture painted while hidden.
    surface_->Paint(Plain(6, 4, 'g'));
    surface_->Show();
    surface_->Flush();
    surface_->WaitUntilShown();
    EXPECT_EQ(Screen(260, 310, 6, 4), std::vector<std::uint32_t>(24, 0x00FF00u));
}

// The output's logical size and its scale, also a fractional one, which sway 1.7 tells clients
// rounded up (it scales their pictures down) and the mode divided by it does not give.
TEST_F(WaylandOverlaySurfaceTest, TheDesktopIsTheOutputsLogicalSizeAndItsChangesAreNews) {
    NewSurface();
    ShowPicture(0, 0, Plain(4, 4));
    EXPECT_EQ(surface_->DesktopWidth(), 1280);
    EXPECT_EQ(surface_->DesktopHeight(), 1024);
    EXPECT_EQ(surface_->DeviceScale(), 1.0);
    struct Case {
        const char* scale;
        int width, height;
        double deviceScale;
    };
    for (const Case& c :
         {Case{"2", 640, 512, 2.0}, Case{"1.5", 853, 682, 2.0}, Case{"1", 1280, 1024, 1.0}}) {
        SCOPED_TRACE(c.scale);
        ASSERT_TRUE(sway_->Command(std::string("output HEADLESS-1 scale ") + c.scale));
        EXPECT_TRUE(TakeNewsUntil([&] {
            return surface_->DesktopWidth() == c.width && surface_->DeviceScale() == c.deviceScale;
        })) << surface_->DesktopWidth()
            << " " << surface_->DeviceScale();
        EXPECT_EQ(surface_->DesktopHeight(), c.height);
    }
    EXPECT_GE(events_.screenChanges, 3);
}

// Kept in front, a surface is in the overlay layer, over every surface of the top layer whenever
// it came; it changes layer where it is.
TEST_F(WaylandOverlaySurfaceTest, KeptInFrontItIsOverTheTopLayerAndChangesLayerInPlace) {
    NewSurface(Start(true));
    ShowPicture(700, 500, Plain(8, 8, 'r'));
    RecordedSurfaceEvents otherEvents;
    auto other = CreateWaylandOverlaySurface(Start(false), otherEvents);
    other->Place(700, 500, 8, 8);
    other->Paint(Plain(8, 8, 'g'));
    other->Show();
    other->Flush();
    other->WaitUntilShown();
    const std::vector<std::uint32_t> red(64, 0xFF0000u);
    const std::vector<std::uint32_t> green(64, 0x00FF00u);
    EXPECT_EQ(Screen(700, 500, 8, 8), red);

    surface_->KeepInFront(false);
    surface_->Flush();
    surface_->WaitUntilShown();
    other->KeepInFront(true);
    other->Flush();
    other->WaitUntilShown();
    EXPECT_EQ(Screen(700, 500, 8, 8), green);
}

class WaylandOverlayPointerTest : public WaylandOverlaySurfaceTest {};

TEST_F(WaylandOverlayPointerTest, AMoveAPressAndAReleaseArriveWithPlaceButtonsAndTime) {
    NewSurface();
    ShowPicture(300, 200, Plain(20, 20));
    pointer_->MoveTo(305, 207, 1000);
    pointer_->Button(kLeft, true, 1010);
    pointer_->MoveTo(310, 212, 1020);
    pointer_->Button(kLeft, false, 1030);
    pointer_->Button(kRight, true, 1040);
    pointer_->Button(kRight, false, 1050);
    ASSERT_TRUE(TakeNewsUntil([&] { return events_.Clicks().size() == 4; }))
        << Kinds(events_.pointer);

    EXPECT_EQ(Kinds(events_.pointer), "enter press move release press release");
    const PointerEvent& enter = events_.pointer[0];
    EXPECT_EQ(enter.x, 5);
    EXPECT_EQ(enter.y, 7);
    EXPECT_EQ(enter.screenX, 305);
    EXPECT_EQ(enter.screenY, 207);
    const auto clicks = events_.Clicks();
    const PointerEvent& press = clicks[0];
    EXPECT_EQ(press.button, MouseButton::kLeft);
    EXPECT_TRUE(press.before.buttons.Empty());
    EXPECT_EQ(press.x, 5);
    EXPECT_EQ(press.y, 7);
    EXPECT_EQ(press.screenX, 305);
    EXPECT_EQ(press.screenY, 207);
    EXPECT_EQ(press.timeMs, 1010u);
    const PointerEvent& release = clicks[1];
    EXPECT_EQ(release.button, MouseButton::kLeft);
    EXPECT_EQ(release.before.buttons, MouseButtons(MouseButton::kLeft));
    EXPECT_EQ(release.x, 10);
    EXPECT_EQ(release.screenY, 212);
    EXPECT_EQ(release.timeMs, 1030u);
    EXPECT_EQ(clicks[2].button, MouseButton::kRight);
    EXPECT_TRUE(clicks[2].before.buttons.Empty());
    EXPECT_EQ(clicks[3].before.buttons, MouseButtons(MouseButton::kRight));
    for (const PointerEvent& e : events_.pointer)
        EXPECT_FALSE(e.before.ctrl || e.before.shift || e.before.alt);

    const auto moves = events_.Of(PointerEvent::Kind::kMove);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].before.buttons, MouseButtons(MouseButton::kLeft));
    EXPECT_EQ(moves[0].x, 10);
    EXPECT_EQ(moves[0].y, 12);
    EXPECT_EQ(moves[0].screenX, 310);
    EXPECT_EQ(moves[0].timeMs, 1020u);
}

// The program's drag: every move places the surface by what the pointer moved since the press.
TEST_F(WaylandOverlayPointerTest, ADragMovesTheSurfaceAndItsEventsKeepTheirScreenPlaces) {
    NewSurface();
    ShowPicture(300, 200, Plain(20, 20));
    pointer_->MoveTo(305, 207, 1000);
    pointer_->Button(kLeft, true, 1010);
    Settle();
    events_.onPointer = [&](const PointerEvent& e) {
        if (e.kind != PointerEvent::Kind::kMove) return;
        surface_->Place(300 + e.screenX - 305, 200 + e.screenY - 207, 20, 20);
        surface_->Flush();
    };
    std::vector<int> pointerX;
    for (int x = 315; x <= 375; x += 10) {
        pointer_->MoveTo(x, 207 + (x - 305) / 2, 1000 + static_cast<std::uint32_t>(x));
        pointerX.push_back(x);
        // Some moves are read before the compositor has taken the last place, some after.
        if (x % 20 == 15) Settle();
    }
    pointer_->Button(kLeft, false, 2000);
    ASSERT_TRUE(
        TakeNewsUntil([&] { return events_.Of(PointerEvent::Kind::kRelease).size() == 1; }));
    events_.onPointer = nullptr;

    // The compositor may repeat a place when the surface moved under the pointer.
    std::vector<int> screenX;
    for (const PointerEvent& e : events_.Of(PointerEvent::Kind::kMove)) {
        if (screenX.empty() || screenX.back() != e.screenX) screenX.push_back(e.screenX);
        EXPECT_EQ(e.screenY, 207 + (e.screenX - 305) / 2);
    }
    EXPECT_EQ(screenX, pointerX);
    // The compositor draws its cursor into the screen: out of the way.
    pointer_->MoveTo(1270, 1010, 2010);
    surface_->WaitUntilShown();
    EXPECT_EQ(Screen(370, 235, 20, 20), std::vector<std::uint32_t>(400, 0xFFFFFFu));
}

TEST_F(WaylandOverlayPointerTest, NoPressArrivesThroughTheKeyWhileClicksGoThroughOrWhenHidden) {
    struct Case {
        const char* what;
        int x;
        bool through;
        bool hidden;
    };
    // Column 0 of the art is the key colour in its first two rows.
    for (const Case& c :
         {Case{"on the key colour", 0, false, false},
          Case{"letting clicks through", 3, true, false}, Case{"hidden", 3, false, true}}) {
        SCOPED_TRACE(c.what);
        NewSurface();
        ShowPicture(500, 400, PictureOf(kArt));
        surface_->LetClicksThrough(c.through);
        if (c.hidden) surface_->Hide();
        surface_->Flush();
        surface_->WaitUntilShown();
        pointer_->MoveTo(500 + c.x, 400, 100);
        pointer_->Button(kLeft, true, 110);
        pointer_->Button(kLeft, false, 120);
        Settle();
        EXPECT_EQ(Kinds(events_.Clicks()), "");

        // Taken back, the same press arrives.
        surface_->LetClicksThrough(false);
        surface_->Show();
        surface_->Flush();
        surface_->WaitUntilShown();
        pointer_->MoveTo(503, 401, 130);
        pointer_->Button(kLeft, true, 140);
        pointer_->Button(kLeft, false, 150);
        EXPECT_TRUE(TakeNewsUntil([&] { return events_.Clicks().size() == 2; }))
            << Kinds(events_.pointer);
    }
}

TEST_F(WaylandOverlayPointerTest, ALeaveSaysWhetherThePointerWasTakenAwayInTheMiddleOfAPress) {
    NewSurface();
    ShowPicture(600, 100, Plain(20, 20));
    pointer_->MoveTo(605, 105, 100);
    pointer_->MoveTo(650, 105, 110);
    ASSERT_TRUE(TakeNewsUntil([&] { return !events_.Of(PointerEvent::Kind::kLeave).empty(); }))
        << Kinds(events_.pointer);
    EXPECT_FALSE(events_.Of(PointerEvent::Kind::kLeave)[0].pointerTaken);

    // The mouse goes while its button is held: the release never comes.
    pointer_->MoveTo(605, 105, 120);
    pointer_->Button(kLeft, true, 130);
    Settle();
    delete pointer_;
    pointer_ = nullptr;
    pointer_ = new VirtualPointer(sway_->Display());
    ASSERT_TRUE(TakeNewsUntil([&] { return events_.Of(PointerEvent::Kind::kLeave).size() == 2; }))
        << Kinds(events_.pointer);
    EXPECT_TRUE(events_.Of(PointerEvent::Kind::kLeave)[1].pointerTaken);

    // A mouse that comes is heard, with nothing held.
    pointer_->MoveTo(606, 106, 140);
    pointer_->Button(kLeft, true, 150);
    ASSERT_TRUE(TakeNewsUntil([&] { return events_.Of(PointerEvent::Kind::kPress).size() == 2; }))
        << Kinds(events_.pointer);
    EXPECT_TRUE(events_.Of(PointerEvent::Kind::kPress)[1].before.buttons.Empty());
    pointer_->Button(kLeft, false, 160);
}

TEST(WaylandOverlaySurfaceStartTest, WithoutACompositorItSaysWhyAndOffersNoLayerShell) {
    const char* was = std::getenv("WAYLAND_DISPLAY");
    const std::string saved = was ? was : "";
    RecordedSurfaceEvents events;
    ::unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(CompositorOffersLayerShell());
    try {
        CreateWaylandOverlaySurface({}, events);
        ADD_FAILURE() << "made a surface without a compositor";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("WAYLAND_DISPLAY"), std::string::npos) << e.what();
    }
    ::setenv("WAYLAND_DISPLAY", "/nonexistent/wayland-9", 1);
    EXPECT_FALSE(CompositorOffersLayerShell());
    try {
        CreateWaylandOverlaySurface({}, events);
        ADD_FAILURE() << "made a surface without a compositor";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/wayland-9"), std::string::npos)
            << e.what();
    }
    if (was)
        ::setenv("WAYLAND_DISPLAY", saved.c_str(), 1);
    else
        ::unsetenv("WAYLAND_DISPLAY");
}

// A compositor of its own, which quits under the surface.
TEST(WaylandOverlayCompositorGoneTest, TheSurfaceOutlivesItsCompositorWithoutSpinning) {
    HeadlessSway sway;
    if (!sway.Runs()) GTEST_SKIP() << sway.Failure();
    ::setenv("WAYLAND_DISPLAY", sway.Display().c_str(), 1);
    EXPECT_TRUE(CompositorOffersLayerShell());
    RecordedSurfaceEvents events;
    auto surface = CreateWaylandOverlaySurface({"gone", "vp-surface-test", true}, events);
    surface->Place(10, 10, 4, 4);
    surface->Paint(Plain(4, 4));
    surface->Show();
    surface->Flush();
    surface->WaitUntilShown();
    ASSERT_EQ(surface->NewsDescriptors().size(), 1u);

    sway.Stop();
    // The hang-up is read as news once; then the descriptor is no longer watched.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!surface->NewsDescriptors().empty() && std::chrono::steady_clock::now() < end) {
        pollfd fd{surface->NewsDescriptors()[0], POLLIN, 0};
        if (::poll(&fd, 1, 50) > 0) surface->TakeNews();
    }
    EXPECT_TRUE(surface->NewsDescriptors().empty());
    EXPECT_FALSE(surface->NewsWaiting());
    // What the program still does with it is done with nothing.
    surface->Place(20, 20, 8, 8);
    surface->Paint(Plain(8, 8));
    surface->Hide();
    surface->Show();
    surface->Flush();
    surface->WaitUntilShown();
    surface->TakeNews();
    ::unsetenv("WAYLAND_DISPLAY");
}

}  // namespace
}  // namespace vp
