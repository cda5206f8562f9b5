#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/Application.h"
#include "present/SettingsPresenter.h"
#include "present/TextMeasure.h"
#include "toolkit/win32/NativeWindow.h"

namespace vp::ui {

// The Settings window on screen: one native control per control the presenter lays out. What the
// user does goes to the presenter; what the model changes comes back through Sync() without running
// a handler again.
class Win32SettingsView : public NativeWindow, private TextMeasure {
public:
    explicit Win32SettingsView(Application& app);

    void Sync();
    // Keyboard navigation between the controls (Tab, Space) and the dialog keys (Enter, Esc);
    // true when the message was used.
    bool PreTranslate(MSG& msg);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TextExtent Measure(const std::string& text) const override;
    void Build();
    // Takes the fonts and the scale for the DPI of the window's monitor.
    void UseDpi(UINT dpi);
    HFONT Font() const;
    void Apply(const SettingsPresenter::Changes& changes);
    // True when the window must repaint (the panel has no window of its own).
    bool ApplyToControl(std::size_t index, ShownControl::Fields fields);
    void OnCommand(int id, int code);
    void OnScroll(HWND bar, int request);

    SettingsPresenter presenter_;
    std::vector<HWND>
        controls_;  // one per shown control; null for the panel, which the window paints
    bool syncing_ = false;
    UINT dpi_ = 96;
    HWND focus_ = nullptr;  // the control to give the focus back to when the window is active
};

}  // namespace vp::ui
