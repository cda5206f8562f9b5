#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/LayeredWindow.h"

namespace vp {
namespace {

TEST(LayeredWindow, ColourKeyOnALayeredWindowKeepingItsOtherStyles) {
    const HWND window =
        ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "STATIC", "overlay", WS_POPUP, 0, 0, 32,
                          48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    SetLayeredColorKey(window, 0xFEFFFF, 1);
    const LONG style = ::GetWindowLongA(window, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_EX_LAYERED);
    EXPECT_TRUE(style & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(style & WS_EX_TOPMOST);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    EXPECT_EQ(key, 0xFEFFFFu);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));

    ::DestroyWindow(window);
    // The calls' results are not checked: a window that is gone is no error.
    SetLayeredColorKey(window, 0xFEFFFF, 1);
}

}  // namespace
}  // namespace vp
