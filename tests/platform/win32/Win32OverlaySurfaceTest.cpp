#include <gtest/gtest.h>
#include <windows.h>
#include <wtsapi32.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "PumpMessages.h"
#include "SentInput.h"
#include "core/Colors.h"
#include "platform/win32/Win32OverlaySurface.h"

// Under Wine with the null display driver: the window's styles and attributes are the system's,
// and input sent with SendInput reaches the window under the pointer as it would from a mouse.
namespace vp {
namespace {

class RecordedEvents final : public IOverlaySurfaceEvents {
public:
    void Pointer(const PointerEvent& event) override { pointer.push_back(event); }
    void ScreenChanged() override { ++screenChanges; }
    void CloseAsked() override { ++closesAsked; }
    void SessionLock(LockSource source, bool locked) override {
        lockNews.push_back({source, locked});
    }

    // The pointer events of one kind, in order.
    std::vector<PointerEvent> Of(PointerEvent::Kind kind) const {
        std::vector<PointerEvent> found;
        for (const PointerEvent& e : pointer)
            if (e.kind == kind) found.push_back(e);
        return found;
    }

    std::vector<PointerEvent> pointer;
    int screenChanges = 0;
    int closesAsked = 0;
    std::vector<std::pair<LockSource, bool>> lockNews;
};

// A shown surface at a place of its own, in front of whatever else the session shows.
class OverlaySurface : public ::testing::Test {
protected:
    static constexpr int kLeft = 200, kTop = 200, kWidth = 32, kHeight = 48;

    void SetUp() override {
        surface_.emplace(OverlaySurfaceStart{"overlay", "VeltranePro", true}, events_);
        surface_->Place(kLeft, kTop, kWidth, kHeight);
        ArgbImage picture(kWidth, kHeight);
        surface_->Paint(picture);
        surface_->SetOpacity(255, kKeyColor);
        surface_->Show();
        surface_->Flush();
    }
    void TearDown() override {
        // Nothing held may outlast the test.
        std::vector<INPUT> up;
        for (int code : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_CONTROL, VK_SHIFT})
            up.push_back(test::InputOf(code, true));
        ::SendInput(static_cast<UINT>(up.size()), up.data(), sizeof(INPUT));
        test::PumpFor(50);
    }

    HWND Window() const { return reinterpret_cast<HWND>(surface_->WindowId()); }
    LONG_PTR ExStyle() const { return ::GetWindowLongPtrA(Window(), GWL_EXSTYLE); }

    struct Layered {
        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
    };
    Layered Attributes() const {
        Layered a;
        EXPECT_TRUE(::GetLayeredWindowAttributes(Window(), &a.key, &a.alpha, &a.flags));
        return a;
    }

    RecordedEvents events_;
    std::optional<Win32OverlaySurface> surface_;
};

// A mouse input with the time stamp the system gives its messages.
INPUT MouseAt(int code, bool up, DWORD timeMs) {
    INPUT in = test::InputOf(code, up);
    in.mi.time = timeMs;
    return in;
}

TEST_F(OverlaySurface, IsALayeredToolWindowInFrontThatIsNeverActivated) {
    EXPECT_TRUE(ExStyle() & WS_EX_LAYERED);
    EXPECT_TRUE(ExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ExStyle() & WS_EX_NOACTIVATE);
    EXPECT_TRUE(ExStyle() & WS_EX_TOPMOST);
    EXPECT_FALSE(ExStyle() & WS_EX_APPWINDOW);
    EXPECT_TRUE(::IsWindowVisible(Window()));
    EXPECT_NE(::GetForegroundWindow(), Window());
    EXPECT_EQ(::SendMessageA(Window(), WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
    RECT r;
    ::GetWindowRect(Window(), &r);
    EXPECT_EQ(r.left, kLeft);
    EXPECT_EQ(r.top, kTop);
    EXPECT_EQ(r.right - r.left, kWidth);
    EXPECT_EQ(r.bottom - r.top, kHeight);

    surface_->KeepInFront(false);
    EXPECT_FALSE(ExStyle() & WS_EX_TOPMOST);
    surface_->KeepInFront(true);
    EXPECT_TRUE(ExStyle() & WS_EX_TOPMOST);
    surface_->Hide();
    EXPECT_FALSE(::IsWindowVisible(Window()));
}

// The key and the opacity are set together, in any order of changes: neither may undo the other,
// and cutting the shape leaves both to the layered window.
TEST_F(OverlaySurface, KeyAndOpacityHoldTogetherAfterEverySetOpacity) {
    struct Case {
        std::uint8_t alpha;
        std::optional<ColorValue> key;
        COLORREF wantKey;
        DWORD wantFlags;
    };
    const Case cases[] = {
        {128, kKeyColor, 0xFEFFFF, LWA_COLORKEY | LWA_ALPHA},
        {200, kKeyColor, 0xFEFFFF, LWA_COLORKEY | LWA_ALPHA},
        {200, ColorValue{0x00FF00}, 0x00FF00, LWA_COLORKEY | LWA_ALPHA},
        {1, ColorValue{0x00FF00}, 0x00FF00, LWA_COLORKEY | LWA_ALPHA},
        {90, std::nullopt, 0, LWA_ALPHA},
        {255, kKeyColor, 0xFEFFFF, LWA_COLORKEY | LWA_ALPHA},
    };
    const ArgbImage picture(kWidth, kHeight);
    for (const Case& c : cases) {
        surface_->SetOpacity(c.alpha, c.key);
        surface_->Cut(OverlayShape::Of(picture, c.key, 255), picture);
        const Layered a = Attributes();
        EXPECT_EQ(a.alpha, c.alpha) << int{c.alpha};
        EXPECT_EQ(a.flags, c.wantFlags) << int{c.alpha};
        if (c.key) {
            EXPECT_EQ(a.key, c.wantKey) << int{c.alpha};
        }
    }
    EXPECT_TRUE(ExStyle() & WS_EX_LAYERED);
}

// Hit tests pass a window that lets clicks through by, whatever its picture shows; taken back, the
// window gets them again. Its other styles stay.
TEST_F(OverlaySurface, LettingClicksThroughPassesHitTestsByUntilTakenBack) {
    surface_->SetOpacity(1, kKeyColor);
    const POINT inside{kLeft + 16, kTop + 24};
    ASSERT_EQ(::WindowFromPoint(inside), Window());

    surface_->LetClicksThrough(true);
    EXPECT_NE(::WindowFromPoint(inside), Window());
    EXPECT_TRUE(ExStyle() & WS_EX_LAYERED);
    EXPECT_TRUE(ExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(Attributes().alpha, 1);

    surface_->LetClicksThrough(false);
    EXPECT_EQ(::WindowFromPoint(inside), Window());
    EXPECT_FALSE(ExStyle() & WS_EX_TRANSPARENT);
}

// Two quick left presses at one point are two presses, each with its own time: the window makes no
// double-click of them. A right press during the second, with Ctrl, reports the left one held
// before it; each release reports its own button held before it.
TEST_F(OverlaySurface, EveryPressComesAsAPressWithTheButtonsBeforeItAndItsTime) {
    EXPECT_FALSE(::GetClassLongPtrA(Window(), GCL_STYLE) & CS_DBLCLKS);
    ASSERT_TRUE(::SetCursorPos(kLeft + 10, kTop + 15));
    test::PumpFor(50);
    const DWORD t = ::GetTickCount();
    INPUT inputs[] = {
        MouseAt(VK_LBUTTON, false, t),      MouseAt(VK_LBUTTON, true, t + 30),
        MouseAt(VK_LBUTTON, false, t + 80), test::InputOf(VK_CONTROL, false),
        MouseAt(VK_RBUTTON, false, t + 90), MouseAt(VK_RBUTTON, true, t + 100),
        MouseAt(VK_LBUTTON, true, t + 110), test::InputOf(VK_CONTROL, true),
    };
    ASSERT_EQ(::SendInput(8, inputs, sizeof(INPUT)), 8u);
    ASSERT_TRUE(test::PumpUntil([&] {
        return events_.Of(PointerEvent::Kind::kRelease).size() == 3;
    })) << events_.pointer.size()
        << " events";

    const auto presses = events_.Of(PointerEvent::Kind::kPress);
    ASSERT_EQ(presses.size(), 3u);
    const MouseButtons none;
    struct Want {
        MouseButton button;
        MouseButtons before;
        bool ctrl;
        DWORD time;
    };
    const Want wantPresses[] = {{MouseButton::kLeft, none, false, t},
                                {MouseButton::kLeft, none, false, t + 80},
                                {MouseButton::kRight, MouseButton::kLeft, true, t + 90}};
    for (int i = 0; i < 3; ++i) {
        const PointerEvent& p = presses[i];
        EXPECT_EQ(p.button, wantPresses[i].button) << i;
        EXPECT_EQ(p.before.buttons, wantPresses[i].before) << i;
        EXPECT_EQ(p.before.ctrl, wantPresses[i].ctrl) << i;
        EXPECT_FALSE(p.before.shift) << i;
        EXPECT_EQ(p.timeMs, wantPresses[i].time) << i;
        EXPECT_EQ(p.x, 10) << i;
        EXPECT_EQ(p.y, 15) << i;
        EXPECT_EQ(p.screenX, kLeft + 10) << i;
        EXPECT_EQ(p.screenY, kTop + 15) << i;
    }
    const auto releases = events_.Of(PointerEvent::Kind::kRelease);
    const Want wantReleases[] = {
        {MouseButton::kLeft, MouseButton::kLeft, false, t + 30},
        {MouseButton::kRight, MouseButton::kLeft | MouseButton::kRight, true, t + 100},
        {MouseButton::kLeft, MouseButton::kLeft, true, t + 110}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(releases[i].button, wantReleases[i].button) << i;
        EXPECT_EQ(releases[i].before.buttons, wantReleases[i].before) << i;
        EXPECT_EQ(releases[i].timeMs, wantReleases[i].time) << i;
    }
    // Let go of every button, the window holds the pointer no more; giving it back took nothing.
    EXPECT_EQ(::GetCapture(), nullptr);
    for (const PointerEvent& e : events_.pointer) EXPECT_FALSE(e.pointerTaken);
}

// A press holds the pointer until its release; another window taking it away ends a drag.
TEST_F(OverlaySurface, APointerTakenAwayWhileHeldIsALeaveThatSaysSo) {
    ASSERT_TRUE(::SetCursorPos(kLeft + 10, kTop + 15));
    test::PumpFor(50);
    INPUT down = test::InputOf(VK_LBUTTON, false);
    ASSERT_EQ(::SendInput(1, &down, sizeof down), 1u);
    ASSERT_TRUE(test::PumpUntil([&] { return !events_.Of(PointerEvent::Kind::kPress).empty(); }));
    EXPECT_EQ(::GetCapture(), Window());

    HWND other = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    ::SetCapture(other);
    test::PumpFor(50);
    const auto leaves = events_.Of(PointerEvent::Kind::kLeave);
    ASSERT_FALSE(leaves.empty());
    EXPECT_TRUE(leaves.back().pointerTaken);
    ::ReleaseCapture();
    ::DestroyWindow(other);
}

// The system's close command on the window is asked of whoever listens; the window stays.
TEST_F(OverlaySurface, CloseIsAskedNotDone) {
    ::SendMessageA(Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(events_.closesAsked, 1);
    EXPECT_TRUE(::IsWindow(Window()));
}

// The session's lock and unlock, as the system posts them to a window registered for them, are
// told as the system's word on the lock; the session's other changes tell nothing.
TEST_F(OverlaySurface, TheSessionsLockAndUnlockAreTold) {
    for (const WPARAM change : {WPARAM{WTS_CONSOLE_CONNECT}, WPARAM{WTS_SESSION_LOCK},
                                WPARAM{WTS_SESSION_LOGON}, WPARAM{WTS_SESSION_UNLOCK}})
        ::PostMessageA(Window(), WM_WTSSESSION_CHANGE, change, 1);
    test::PumpUntil([this] { return events_.lockNews.size() >= 2; }, 2000);
    test::PumpFor(50);
    using Said = std::pair<LockSource, bool>;
    EXPECT_EQ(events_.lockNews, (std::vector<Said>{{LockSource::kSystemSession, true},
                                                   {LockSource::kSystemSession, false}}));
}

}  // namespace
}  // namespace vp
