#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "NativeWindow.h"
#include "core/Application.h"
#include "core/SettingsWindow.h"

namespace vp::win32ui {

// The Settings window on screen: native controls, each placed as its model control. What the user
// does goes through the model's setters under the application's guard; what the model changes
// comes back through Sync() without running a handler again.
class Win32SettingsView : public NativeWindow {
public:
    explicit Win32SettingsView(Application& app);

    void Sync();
    // Keyboard navigation between the controls (Tab, Space); true when the message was used.
    bool PreTranslate(MSG& msg);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class Kind { group, panel, label, edit, bar, button, check };
    struct Native {
        Control* control;
        Kind kind;
        HWND hwnd;         // null for the panel, which the window paints itself
        std::string text;  // caption or text last applied
        RECT geometry{};
        bool visible = true;
        int position = 0;
        int checked = -1;
    };
    void Build();
    // Takes the fonts and places for the DPI of the window's monitor.
    void UseDpi(UINT dpi);
    HFONT Font() const;
    void SyncControls();
    RECT PlaceOf(const Native& n) const;
    POINT OriginOf(const Control* container) const;
    void OnCommand(int id, int code);
    void OnScroll(HWND bar, int request);
    void CopyEditTexts();
    void MoveToScreenCentre();

    Application& app_;
    SettingsWindow& form_;
    std::vector<Native> natives_;
    std::string title_;
    int width_ = -1, height_ = -1;
    int onTop_ = -1;
    bool visible_ = false;
    bool shownBefore_ = false;
    bool syncing_ = false;
    int groupCaptionHeight_ = 15;
    UINT dpi_ = 96;
    HWND focus_ = nullptr;  // the control to give the focus back to when the window is active
};

}  // namespace vp::win32ui
