#pragma once

#include <windows.h>

#include <string>

#include "core/Application.h"
#include "core/OverlayWindow.h"
#include "core/OverlayWindowSystem.h"
#include "present/OverlayFramePresenter.h"
#include "toolkit/win32/FormBitmap.h"
#include "toolkit/win32/GdiTextPainter.h"
#include "toolkit/win32/NativeWindow.h"

namespace vp::ui {

// The overlay on screen: a layered, topmost tool window (no task-bar button, never activated by a
// click) showing the model's pictures. The key colour and the opacity both go through the layered
// window's attributes, so key-colour pixels are invisible and let clicks through.
class Win32OverlayView : public NativeWindow {
public:
    Win32OverlayView(Application& app, IOverlayWindowSystem& system);
    ~Win32OverlayView() override;

    // Brings the real window in line with the model, touching only what changed.
    void Sync();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnButtonDown(MouseButton button, WPARAM keys, LPARAM at, bool doubleClick);
    void OnMouseMove(WPARAM keys, LPARAM at);
    void OnButtonUp(WPARAM keys);
    // The pointer of a mouse message in the idle picture's coordinates, from the model's place.
    POINT InIdleImage(LPARAM at) const;
    void SyncHint();

    WindowHandle Window() const { return {nullptr, reinterpret_cast<std::uintptr_t>(Handle())}; }

    Application& app_;
    OverlayWindow& form_;
    IOverlayWindowSystem& system_;
    GdiTextPainter text_;
    // The frame to show, its picture and shape, and which control each press, move and hint
    // reaches.
    OverlayFramePresenter presenter_;
    FormBitmap bitmap_;
    HWND tooltip_ = nullptr;
    // What the tooltip was last given.
    struct Hint {
        RECT rect{};
        bool active = false;
        std::string text;
    } hint_;
};

}  // namespace vp::ui
