#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "present/HintBalloon.h"
#include "present/OverlaySurface.h"

namespace vp {

// The overlay's window on Windows: a layered tool window (no task-bar button) that a click never
// activates, painting the finished picture from a memory bitmap. The layered window blends the
// opacity and cuts the key colour out by itself, both set together by SetOpacity, and its
// key-coloured pixels let clicks through. The hints are a tooltip control of its own. The
// session's lock and unlock come to it as the system's session notifications.
//
// Every press is reported as a press with its time and place: the class has no double-clicks of
// its own, as whoever listens tells them from the presses.
class Win32OverlaySurface final : public IOverlaySurface, public IHintBalloon {
public:
    // Raises std::runtime_error when the window cannot be made. `events` must outlive this.
    Win32OverlaySurface(const OverlaySurfaceStart& start, IOverlaySurfaceEvents& events);
    ~Win32OverlaySurface() override;
    Win32OverlaySurface(const Win32OverlaySurface&) = delete;
    Win32OverlaySurface& operator=(const Win32OverlaySurface&) = delete;

    void Show() override;
    void Hide() override;
    void Place(int x, int y, int width, int height) override;
    void Paint(const ArgbImage& picture) override;
    // Nothing to do: the layered window cuts the key colour out itself.
    void Cut(const OverlayShape& shape, const ArgbImage& picture) override;
    void SetOpacity(std::uint8_t alpha, std::optional<ColorValue> key) override;
    // WS_EX_TRANSPARENT on the layered window: hit tests pass it by.
    void LetClicksThrough(bool through) override;
    void KeepInFront(bool onTop) override;
    // Paints what is waiting to be painted now.
    void Flush() override;
    void WaitUntilShown() override;
    int DesktopWidth() const override;
    int DesktopHeight() const override;
    bool OpacityShows() const override { return true; }
    std::uintptr_t WindowId() const override { return reinterpret_cast<std::uintptr_t>(hwnd_); }
    IHintBalloon* OwnHints() override { return this; }

    // The tooltip shows over the whole window while a hint is offered.
    void Offer(const std::string& text, int screenX, int screenY) override;
    void Withdraw() override;

private:
    // The picture as a 32-bit bitmap selected into a memory device context, for BitBlt.
    class Bitmap {
    public:
        Bitmap() = default;
        ~Bitmap();
        Bitmap(const Bitmap&) = delete;
        Bitmap& operator=(const Bitmap&) = delete;

        // Takes the picture's pixels, in a bitmap of its size.
        void Take(const ArgbImage& picture);
        // Null before any picture.
        HDC Dc() const { return dc_; }
        int Width() const { return width_; }
        int Height() const { return height_; }

    private:
        void Allocate(int width, int height);

        int width_ = 0, height_ = 0;
        HDC dc_ = nullptr;
        HBITMAP bitmap_ = nullptr;
        HGDIOBJ oldBitmap_ = nullptr;
        std::uint32_t* bits_ = nullptr;
    };

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnButtonDown(MouseButton button, WPARAM keys, LPARAM at);
    void OnButtonUp(MouseButton button, WPARAM keys, LPARAM at);
    void OnMove(WPARAM keys, LPARAM at);
    // An event of this kind at the message's point, with the buttons held before it.
    PointerEvent EventAt(PointerEvent::Kind kind, MouseButtons before, WPARAM keys,
                         LPARAM at) const;
    // An event of this kind where the pointer was at the message, for news that carries no point.
    PointerEvent EventNow(PointerEvent::Kind kind) const;
    void SetExStyle(LONG_PTR bits, bool on);
    void MakeTooltip();

    IOverlaySurfaceEvents& events_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    Bitmap bitmap_;
    // This window holds the pointer since a press: losing it to another ends a drag.
    bool captured_ = false;
    // A leave is asked for while the pointer is over the window.
    bool trackingLeave_ = false;
    // The system tells the window of the session's lock and unlock.
    bool sessionNews_ = false;
    // What the tooltip was last given.
    std::string hintText_;
    bool hintActive_ = false;
};

}  // namespace vp
