#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/Win32OverlayWindowSystem.h"

namespace vp {
namespace {

class OverlayWindowSystem : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = ::CreateWindowExA(WS_EX_APPWINDOW, "STATIC", "overlay", WS_POPUP, 0, 0, 32, 48,
                                    nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { ::DestroyWindow(window_); }

    WindowHandle Handle() const { return {nullptr, reinterpret_cast<std::uintptr_t>(window_)}; }
    LONG_PTR ExStyle() const { return ::GetWindowLongPtrA(window_, GWL_EXSTYLE); }

    HWND window_ = nullptr;
    Win32OverlayWindowSystem system_;
};

TEST_F(OverlayWindowSystem, OutOfTheWayIsAToolWindowThatIsNeverActivated) {
    system_.KeepOutOfTheWay(Handle());
    EXPECT_TRUE(ExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ExStyle() & WS_EX_NOACTIVATE);
    EXPECT_FALSE(ExStyle() & WS_EX_APPWINDOW);
}

// The key is set on its own first, then the opacity changes, then the key again: neither may undo
// the other.
TEST_F(OverlayWindowSystem, CuttingOutTheKeyLayersTheWindowAndKeepsItsOpacity) {
    const std::uint32_t pixels[4] = {};
    system_.CutOutColor(Handle(), pixels, 2, 2, 2, 0xFEFFFF);
    EXPECT_TRUE(ExStyle() & WS_EX_LAYERED);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(window_, &key, &alpha, &flags));
    EXPECT_EQ(key, 0xFEFFFFu);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));

    ::SetLayeredWindowAttributes(window_, 0xFEFFFF, 128, LWA_COLORKEY | LWA_ALPHA);
    system_.CutOutColor(Handle(), pixels, 2, 2, 2, 0x00FF00);
    ASSERT_TRUE(::GetLayeredWindowAttributes(window_, &key, &alpha, &flags));
    EXPECT_EQ(key, 0x00FF00u);
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
}

// Hit tests pass a window that lets clicks through by, whatever its picture shows; taken back, the
// window gets them again. Its other styles and its layering stay.
TEST_F(OverlayWindowSystem, LettingClicksThroughPassesHitTestsByUntilTakenBack) {
    // A window of its own: a static control lets hit tests through anyway.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.lpszClassName = "ClickThroughTestWindow";
    ::RegisterClassA(&windowClass);
    HWND hwnd = ::CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "overlay", WS_POPUP,
                                  200, 200, 32, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    const WindowHandle handle{nullptr, reinterpret_cast<std::uintptr_t>(hwnd)};
    const std::uint32_t pixels[4] = {};
    system_.KeepOutOfTheWay(handle);
    system_.CutOutColor(handle, pixels, 2, 2, 2, 0xFEFFFF);
    ::SetLayeredWindowAttributes(hwnd, 0xFEFFFF, 1, LWA_COLORKEY | LWA_ALPHA);
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    const POINT inside{216, 224};
    const auto exStyle = [&] { return ::GetWindowLongPtrA(hwnd, GWL_EXSTYLE); };
    ASSERT_EQ(::WindowFromPoint(inside), hwnd);

    system_.LetClicksThrough(handle, true);
    EXPECT_NE(::WindowFromPoint(inside), hwnd);
    EXPECT_TRUE(exStyle() & WS_EX_LAYERED);
    EXPECT_TRUE(exStyle() & WS_EX_TOOLWINDOW);

    system_.LetClicksThrough(handle, false);
    EXPECT_EQ(::WindowFromPoint(inside), hwnd);
    EXPECT_FALSE(exStyle() & WS_EX_TRANSPARENT);
    ::DestroyWindow(hwnd);
}

}  // namespace
}  // namespace vp
