#include "SettingsWindow.h"

#include <string>

#include "Application.h"
#include "StrToInt.h"
#include "OverlayWindow.h"

namespace vp {

SettingsWindow::SettingsWindow(Application& app) : Form("settingsWindow"), app_(app) {
    Caption = "Settings";
    Width = 387;
    Height = 313;
    Style = FormStyle::fsSystemStayOnTop;
    Border = BorderStyle::bsSizeable;
    Visible = false;

    Place(transparencyGroup, nullptr, 10, 5, 367, 110);
    transparencyGroup.Caption = "Transparency";
    Place(idleOpacityLabel, &transparencyGroup, 53, 1, 45, 15);
    idleOpacityLabel.Caption = "No Click";
    Place(idleOpacityRangeLabel, &transparencyGroup, 55, 15, 41, 15);
    idleOpacityRangeLabel.Caption = "0 to 255";
    Place(idleOpacityEdit, &transparencyGroup, 37, 34, 80, 23);
    idleOpacityEdit.Text = "100";
    Place(idleOpacityBar, &transparencyGroup, 9, 70, 121, 17);
    Place(setOpacityButton, &transparencyGroup, 142, 34, 75, 25);
    setOpacityButton.Caption = "Set";
    Place(pressedOpacityLabel, &transparencyGroup, 256, 1, 45, 15);
    pressedOpacityLabel.Caption = "On Click";
    Place(pressedOpacityRangeLabel, &transparencyGroup, 259, 15, 41, 15);
    pressedOpacityRangeLabel.Caption = "0 to 255";
    Place(pressedOpacityEdit, &transparencyGroup, 241, 34, 80, 23);
    pressedOpacityEdit.Text = "200";
    Place(pressedOpacityBar, &transparencyGroup, 213, 70, 121, 17);

    Place(sizeGroup, nullptr, 10, 130, 367, 96);
    sizeGroup.Caption = "Size Image";
    Place(widthLabel, &sizeGroup, 28, 1, 85, 15);
    widthLabel.Caption = "Width 10  to 700";
    Place(widthEdit, &sizeGroup, 37, 19, 80, 23);
    widthEdit.Text = "";  // filled from the picture size at start-up
    Place(widthBar, &sizeGroup, 14, 55, 121, 17);
    Place(setSizeButton, &sizeGroup, 142, 19, 75, 25);
    setSizeButton.Caption = "Set";
    Place(heightLabel, &sizeGroup, 230, -1, 89, 15);
    heightLabel.Caption = "Height 10  to 700";
    Place(heightEdit, &sizeGroup, 241, 21, 80, 23);
    heightEdit.Text = "";
    Place(heightBar, &sizeGroup, 213, 55, 121, 17);

    Place(optionsPanel, nullptr, 101, 233, 185, 70);
    optionsPanel.Visible = true;  // a panel here is a plain container, not a hidden indicator
    Place(followCheck, &optionsPanel, 19, 10, 135, 19);
    followCheck.Caption = "Follow Mouse Pointer";
    Place(hideUntilClickCheck, &optionsPanel, 19, 43, 102, 19);
    hideUntilClickCheck.Caption = "Hide Until Click";

    for (ScrollBar* bar : {&idleOpacityBar, &pressedOpacityBar, &widthBar, &heightBar}) bar->PageSize = 0;

    idleOpacityBar.OnChange = [this] { OnIdleOpacityBarChange(); };
    pressedOpacityBar.OnChange = [this] { OnPressedOpacityBarChange(); };
    widthBar.OnChange = [this] { OnWidthBarChange(); };
    heightBar.OnChange = [this] { OnHeightBarChange(); };
    setOpacityButton.OnClick = [this] { OnSetOpacityClick(); };
    setSizeButton.OnClick = [this] { OnSetSizeClick(); };
    followCheck.OnChange = [this] { OnFollowCheckChange(); };
    hideUntilClickCheck.OnChange = [this] { OnHideUntilClickCheckChange(); };
    OnClose = [this] { OnWindowClose(); };
}

void SettingsWindow::Place(Control& control, Control* container, int left, int top, int width, int height) {
    control.Left = left;
    control.Top = top;
    control.Width = width;
    control.Height = height;
    controls_.push_back({&control, container});
}

Control* SettingsWindow::ContainerOf(const Control& control) const {
    for (const Placement& p : controls_)
        if (p.control == &control) return p.container;
    return nullptr;
}

std::int32_t SettingsWindow::Read(const char* name) {
    return app_.Svc().store.ReadInt(app_.Overlay().settingsKey(), name);
}

void SettingsWindow::Write(const char* name, std::int32_t value) {
    app_.Svc().store.WriteInt(app_.Overlay().settingsKey(), name, value);
}

// Each step that changes a control from its design state runs that control's handler, which writes
// the value back: a missing "followpointer" gets stored as 1, a missing "noclick" as 255.
void SettingsWindow::FillFromStore() {
    hideUntilClickCheck.SetChecked(Read("hideuntilclick") == 1);
    followCheck.SetChecked(Read("followpointer") == 1);
    const std::int32_t follow = Read("followpointer");
    if (follow != 1 && follow != 0) followCheck.SetChecked(true);
    PreviewOpacity();
    idleOpacityBar.SetPosition(Read("noclick"));
    idleOpacityEdit.Text = std::to_string(Read("noclick"));
    pressedOpacityBar.SetPosition(Read("onclick"));
    pressedOpacityEdit.Text = std::to_string(Read("onclick"));
}

void SettingsWindow::FillPictureSize() {
    const OverlayWindow& overlay = app_.Overlay();
    widthBar.SetPosition(overlay.pictureWidth);
    widthEdit.Text = std::to_string(overlay.pictureWidth);
    heightBar.SetPosition(overlay.pictureHeight);
    heightEdit.Text = std::to_string(overlay.pictureHeight);
}

void SettingsWindow::PreviewOpacity() {
    const std::int32_t opacity = Read(followCheck.Checked() ? "noclick" : "onclick");
    app_.Overlay().AlphaBlendValue = Form::AlphaOf(opacity);
}

void SettingsWindow::OnIdleOpacityBarChange() {
    Write("noclick", idleOpacityBar.Position());
    idleOpacityEdit.Text = std::to_string(idleOpacityBar.Position());
    PreviewOpacity();
}

void SettingsWindow::OnPressedOpacityBarChange() {
    Write("onclick", pressedOpacityBar.Position());
    pressedOpacityEdit.Text = std::to_string(pressedOpacityBar.Position());
    PreviewOpacity();
}

void SettingsWindow::OnWidthBarChange() {
    Write("width", widthBar.Position());
    widthEdit.Text = std::to_string(widthBar.Position());
}

void SettingsWindow::OnHeightBarChange() {
    Write("Height", heightBar.Position());
    heightEdit.Text = std::to_string(heightBar.Position());
}

void SettingsWindow::StoreFromEdit(Edit& edit, ScrollBar& bar, const char* name, std::int32_t min, std::int32_t max,
                           std::int32_t fallback) {
    const std::int32_t value = StrToInt(edit.Text);
    if (value >= min && value <= max) {
        Write(name, value);
        bar.SetPosition(value);
    } else {
        Write(name, fallback);
        bar.SetPosition(fallback);
        edit.Text = std::to_string(fallback);
    }
}

// A number out of range is no error: the fallback is stored and shown instead. Text that is no
// number raises and ends the click there, keeping what was stored before.
void SettingsWindow::OnSetOpacityClick() {
    StoreFromEdit(idleOpacityEdit, idleOpacityBar, "noclick", 0, 255, 100);
    StoreFromEdit(pressedOpacityEdit, pressedOpacityBar, "onclick", 0, 255, 100);
    PreviewOpacity();
}

// No preview and no resize: the overlay's size refresh applies the stored size.
void SettingsWindow::OnSetSizeClick() {
    StoreFromEdit(widthEdit, widthBar, "width", 10, 700, 32);
    StoreFromEdit(heightEdit, heightBar, "Height", 10, 700, 64);
}

void SettingsWindow::OnFollowCheckChange() {
    Write("followpointer", followCheck.Checked() ? 1 : 0);
    PreviewOpacity();
}

// Hiding until a click only makes sense beside the pointer, so it switches following on; switching it
// off leaves following as it is.
void SettingsWindow::OnHideUntilClickCheckChange() {
    if (hideUntilClickCheck.Checked()) {
        Write("hideuntilclick", 1);
        followCheck.SetChecked(true);
    } else {
        Write("hideuntilclick", 0);
    }
}

// Hiding is the close's default; the overlay goes back above every window.
void SettingsWindow::OnWindowClose() { app_.Overlay().Style = FormStyle::fsSystemStayOnTop; }

}  // namespace vp
