#include "SettingsWindow.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "Application.h"
#include "OverlayWindow.h"
#include "StrToInt.h"

namespace vp {

namespace {

// Moves the bar without running its handler, which would store the position again.
void MoveQuietly(ScrollBar& bar, int position) {
    auto handler = std::exchange(bar.OnChange, nullptr);
    bar.SetPosition(position);
    bar.OnChange = std::move(handler);
}

// Ticks or unticks the box without running its handler, which would store the state again (and
// the Hide box's would tick the Follow box).
void CheckQuietly(CheckBox& box, bool checked) {
    auto handler = std::exchange(box.OnChange, nullptr);
    box.SetChecked(checked);
    box.OnChange = std::move(handler);
}

// The numbers a Set button takes, as its label shows them; `to` sits between them.
std::string RangeText(const StoredValue& value, const std::string& to) {
    const Range range = value.setButton->range;
    return std::to_string(range.min) + to + std::to_string(range.max);
}

bool Shows(const Edit& edit, std::int32_t number) {
    try {
        return StrToInt(edit.Text) == number;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

SettingsWindow::SettingsWindow(Application& app)
    : Form("settingsWindow"),
      app_(app),
      fields_{{{idleOpacityEdit, idleOpacityBar, stored::kIdleOpacity, {}},
               {pressedOpacityEdit, pressedOpacityBar, stored::kPressedOpacity, {}},
               {widthEdit, widthBar, stored::kPictureWidth, {}},
               {heightEdit, heightBar, stored::kPictureHeight, {}}}} {
    Caption = "Settings";
    Width = 387;
    Height = 313;
    Style = FormStyle::kStayOnTop;
    Border = BorderStyle::kSizeable;
    Visible = false;

    Place(transparencyGroup, nullptr, 10, 5, 367, 110);
    transparencyGroup.Caption = "Transparency";
    Place(idleOpacityLabel, &transparencyGroup, 53, 1, 45, 15);
    idleOpacityLabel.Caption = "No Click";
    Place(idleOpacityRangeLabel, &transparencyGroup, 55, 15, 41, 15);
    idleOpacityRangeLabel.Caption = RangeText(stored::kIdleOpacity, " to ");
    Place(idleOpacityEdit, &transparencyGroup, 37, 34, 80, 23);
    Put(idleOpacityEdit, "100");
    Place(idleOpacityBar, &transparencyGroup, 9, 70, 121, 17);
    Place(setOpacityButton, &transparencyGroup, 142, 34, 75, 25);
    setOpacityButton.Caption = "Set";
    Place(pressedOpacityLabel, &transparencyGroup, 256, 1, 45, 15);
    pressedOpacityLabel.Caption = "On Click";
    Place(pressedOpacityRangeLabel, &transparencyGroup, 259, 15, 41, 15);
    pressedOpacityRangeLabel.Caption = RangeText(stored::kPressedOpacity, " to ");
    Place(pressedOpacityEdit, &transparencyGroup, 241, 34, 80, 23);
    Put(pressedOpacityEdit, "200");
    Place(pressedOpacityBar, &transparencyGroup, 213, 70, 121, 17);

    Place(sizeGroup, nullptr, 10, 130, 367, 96);
    sizeGroup.Caption = "Size Image";
    Place(widthLabel, &sizeGroup, 28, 1, 85, 15);
    // The size labels have two blanks before "to".
    widthLabel.Caption = "Width " + RangeText(stored::kPictureWidth, "  to ");
    Place(widthEdit, &sizeGroup, 37, 19, 80, 23);
    Put(widthEdit, "");  // filled from the picture size at start-up
    Place(widthBar, &sizeGroup, 14, 55, 121, 17);
    Place(setSizeButton, &sizeGroup, 142, 19, 75, 25);
    setSizeButton.Caption = "Set";
    Place(heightLabel, &sizeGroup, 230, -1, 89, 15);
    heightLabel.Caption = "Height " + RangeText(stored::kPictureHeight, "  to ");
    Place(heightEdit, &sizeGroup, 241, 21, 80, 23);
    Put(heightEdit, "");
    Place(heightBar, &sizeGroup, 213, 55, 121, 17);

    Place(optionsPanel, nullptr, 101, 233, 185, 70);
    optionsPanel.Visible = true;  // a panel here is a plain container, not a hidden indicator
    Place(followCheck, &optionsPanel, 19, 10, 135, 19);
    followCheck.Caption = "Follow Mouse Pointer";
    Place(hideUntilClickCheck, &optionsPanel, 19, 43, 102, 19);
    hideUntilClickCheck.Caption = "Hide Until Click";

    // Only where following is greyed, so that elsewhere the window is as it always was: between
    // the two boxes, under the Follow box's text; last, so it is above the panel.
    const bool followable = app_.UsedServices().rules.pointerFollowable;
    followCheck.Enabled = followable;
    followNote.Caption = "The desktop hides where the pointer is";
    followNote.Visible = !followable;
    if (!followable) Place(followNote, nullptr, 137, 260, 0, 0);

    for (ScrollBar* bar : {&idleOpacityBar, &pressedOpacityBar, &widthBar, &heightBar})
        bar->PageSize = 0;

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

void SettingsWindow::Place(Control& control, Control* container, int left, int top, int width,
                           int height) {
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

StoredKey SettingsWindow::Key() const {
    return StoredKey(app_.UsedServices().store, app_.Overlay().SettingsKey(),
                     StoredKey::Writer::kSettingsWindow);
}

// Each step that changes a control from its design state runs that control's handler, which writes
// the value back: a missing "followpointer" gets stored as 1, a missing "noclick" as 255.
void SettingsWindow::FillFromStore() {
    using namespace stored;
    hideUntilClickCheck.SetChecked(Key().Read(kHideUntilClick) == kOn);
    followCheck.SetChecked(Key().Read(kFollowPointer) == kOn);
    const std::int32_t follow = Key().Read(kFollowPointer);
    if (follow != kOn && follow != kOff) followCheck.SetChecked(true);
    PreviewOpacity();
    idleOpacityBar.SetPosition(Key().Read(kIdleOpacity));
    Put(idleOpacityEdit, std::to_string(Key().Read(kIdleOpacity)));
    pressedOpacityBar.SetPosition(Key().Read(kPressedOpacity));
    Put(pressedOpacityEdit, std::to_string(Key().Read(kPressedOpacity)));
}

void SettingsWindow::FillPictureSize() {
    const OverlayWindow& overlay = app_.Overlay();
    widthBar.SetPosition(overlay.pictureWidth);
    Put(widthEdit, std::to_string(overlay.pictureWidth));
    heightBar.SetPosition(overlay.pictureHeight);
    Put(heightEdit, std::to_string(overlay.pictureHeight));
    filled_ = true;
}

void SettingsWindow::Open() {
    if (!Visible && filled_) {
        for (Field& field : fields_) ShowStored(field, true);
        ShowStored(followCheck, stored::kFollowPointer);
        ShowStored(hideUntilClickCheck, stored::kHideUntilClick);
    }
    Show();
}

void SettingsWindow::FollowStore() {
    if (!filled_) return;
    for (Field& field : fields_) ShowStored(field, false);
}

void SettingsWindow::ShowStored(Field& field, bool dropTyping) {
    if (dropTyping) field.edit.Text = field.shown;
    std::int32_t number = Key().Read(field.value);
    if (!field.value.setButton->range.Contains(number)) {
        // The size refresh keeps the size in use for such a value; the click display would show
        // an opacity's low 8 bits, which no box or bar should offer to store.
        if (&field.value == &stored::kPictureWidth)
            number = app_.Overlay().pictureWidth;
        else if (&field.value == &stored::kPictureHeight)
            number = app_.Overlay().pictureHeight;
        else
            return;
    }
    MoveQuietly(field.bar, number);
    if (!Typed(field.edit) && !Shows(field.edit, number)) Put(field.edit, std::to_string(number));
}

// A value that reads as neither on nor off (missing, or a read that failed) leaves the box as it
// is: the start-up fill has settled what such a value means.
void SettingsWindow::ShowStored(CheckBox& box, const StoredValue& value) {
    const std::int32_t stored = Key().Read(value);
    if (stored == stored::kOn || stored == stored::kOff) CheckQuietly(box, stored == stored::kOn);
}

bool SettingsWindow::Typed(const Edit& edit) const {
    return edit.Text != FieldOf(edit).shown;
}

SettingsWindow::Field& SettingsWindow::FieldOf(const Edit& edit) {
    return const_cast<Field&>(std::as_const(*this).FieldOf(edit));
}

const SettingsWindow::Field& SettingsWindow::FieldOf(const Edit& edit) const {
    for (const Field& field : fields_)
        if (&field.edit == &edit) return field;
    throw std::logic_error("no such edit box: " + edit.Name());
}

void SettingsWindow::Put(Edit& edit, std::string text) {
    edit.Text = std::move(text);
    FieldOf(edit).shown = edit.Text;
}

void SettingsWindow::PreviewOpacity() {
    const std::int32_t opacity =
        Key().Read(followCheck.Checked() ? stored::kIdleOpacity : stored::kPressedOpacity);
    app_.Overlay().AlphaBlendValue = Form::AlphaOf(opacity);
}

void SettingsWindow::OnIdleOpacityBarChange() {
    Key().Write(stored::kIdleOpacity, idleOpacityBar.Position());
    Put(idleOpacityEdit, std::to_string(idleOpacityBar.Position()));
    PreviewOpacity();
}

void SettingsWindow::OnPressedOpacityBarChange() {
    Key().Write(stored::kPressedOpacity, pressedOpacityBar.Position());
    Put(pressedOpacityEdit, std::to_string(pressedOpacityBar.Position()));
    PreviewOpacity();
}

void SettingsWindow::OnWidthBarChange() {
    Key().Write(stored::kPictureWidth, widthBar.Position());
    Put(widthEdit, std::to_string(widthBar.Position()));
}

void SettingsWindow::OnHeightBarChange() {
    Key().Write(stored::kPictureHeight, heightBar.Position());
    Put(heightEdit, std::to_string(heightBar.Position()));
}

void SettingsWindow::StoreFromEdit(Edit& edit, ScrollBar& bar, const StoredValue& value) {
    const RangeWithFallback& rule = *value.setButton;
    const std::int32_t number = StrToInt(edit.Text);
    if (rule.range.Contains(number)) {
        Key().Write(value, number);
        bar.SetPosition(number);
    } else {
        Key().Write(value, rule.fallback);
        bar.SetPosition(rule.fallback);
        edit.Text = std::to_string(rule.fallback);
    }
    // Set: the box's text is no longer the user's own, and follows the store again.
    FieldOf(edit).shown = edit.Text;
}

// A number out of range is no error: the fallback is stored and shown instead. Text that is no
// number raises and ends the click there, keeping what was stored before.
//
// Both boxes are stored. One the user has not typed in shows the stored value, brought up to date
// here too, so that news of a change not yet come cannot put an old number back.
void SettingsWindow::OnSetOpacityClick() {
    FollowStore();
    StoreFromEdit(idleOpacityEdit, idleOpacityBar, stored::kIdleOpacity);
    StoreFromEdit(pressedOpacityEdit, pressedOpacityBar, stored::kPressedOpacity);
    PreviewOpacity();
}

// No preview and no resize: the overlay's size refresh applies the stored size.
void SettingsWindow::OnSetSizeClick() {
    FollowStore();
    StoreFromEdit(widthEdit, widthBar, stored::kPictureWidth);
    StoreFromEdit(heightEdit, heightBar, stored::kPictureHeight);
}

void SettingsWindow::OnFollowCheckChange() {
    Key().Write(stored::kFollowPointer, followCheck.Checked() ? stored::kOn : stored::kOff);
    PreviewOpacity();
}

// Hiding until a click only makes sense beside the pointer, so it switches following on; switching
// it off leaves following as it is.
void SettingsWindow::OnHideUntilClickCheckChange() {
    if (hideUntilClickCheck.Checked()) {
        Key().Write(stored::kHideUntilClick, stored::kOn);
        // Not where following is greyed: its stored value waits for a system that can follow.
        if (followCheck.Enabled) followCheck.SetChecked(true);
    } else {
        Key().Write(stored::kHideUntilClick, stored::kOff);
    }
}

// Hiding is the close's default; the overlay goes back above every window.
void SettingsWindow::OnWindowClose() {
    app_.Overlay().Style = FormStyle::kStayOnTop;
}

}  // namespace vp
