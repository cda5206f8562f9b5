#pragma once

#include "core/OverlayWindowSystem.h"

namespace vp {

// The overlay's window behaviour on Windows, for a window handle's id holding an HWND. The system
// cuts the key colour out of a layered window by itself on every repaint, so the picture handed to
// CutOutColor is not looked at.
class Win32OverlayWindowSystem final : public IOverlayWindowSystem {
public:
    // A tool window that is never activated: no task-bar button, no focus from a click.
    void KeepOutOfTheWay(WindowHandle window) override;
    // Layers the window and sets the key, keeping an opacity set before.
    void CutOutColor(WindowHandle window, const std::uint32_t* pixels, int width, int height,
                     int stride, ColorValue key) override;
    // WS_EX_TRANSPARENT on the layered window: hit tests pass it by.
    void LetClicksThrough(WindowHandle window, bool through) override;
    // Paints what is waiting to be painted now.
    void Flush(WindowHandle window) override;
};

}  // namespace vp
