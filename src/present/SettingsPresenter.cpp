#include "SettingsPresenter.h"

#include <map>
#include <optional>

namespace vp {

namespace {

using Kind = ShownControl::Kind;

// The widget a control is shown as; none for a control that has nothing to show in a window of
// controls.
std::optional<Kind> ShownKindOf(const Control& c) {
    switch (c.Kind()) {
        case ControlKind::kGroup:
            return Kind::kGroup;
        case ControlKind::kPanel:
            return Kind::kPanel;
        case ControlKind::kLabel:
            return Kind::kLabel;
        case ControlKind::kEdit:
            return Kind::kEdit;
        case ControlKind::kBar:
            return Kind::kBar;
        case ControlKind::kButton:
            return Kind::kButton;
        case ControlKind::kCheck:
            return Kind::kCheck;
        case ControlKind::kPlain:
        case ControlKind::kImage:
            return std::nullopt;
    }
    return std::nullopt;
}

ShownControl::Fields Differences(const ShownControl& a, const ShownControl& b) {
    ShownControl::Fields f = 0;
    if (a.text != b.text) f |= ShownControl::kText;
    if (a.place != b.place || a.placeInContainer != b.placeInContainer) f |= ShownControl::kPlace;
    if (a.min != b.min || a.max != b.max || a.pageSize != b.pageSize || a.lineStep != b.lineStep ||
        a.pageStep != b.pageStep)
        f |= ShownControl::kRange;
    if (a.position != b.position) f |= ShownControl::kPosition;
    if (a.checked != b.checked) f |= ShownControl::kChecked;
    if (a.visible != b.visible) f |= ShownControl::kVisible;
    if (a.enabled != b.enabled) f |= ShownControl::kEnabled;
    return f;
}

}  // namespace

SettingsPresenter::SettingsPresenter(Application& app, const TextMeasure& measure)
    : app_(app), form_(app.Settings()), measure_(measure) {
    std::map<const Control*, int> index;
    for (const SettingsWindow::Placement& p : form_.Controls()) {
        const std::optional<Kind> kind = ShownKindOf(*p.control);
        if (!kind) continue;
        Shown s;
        s.kind = *kind;
        s.control = p.control;
        s.name = p.control->Name();
        s.container = p.container ? index.at(p.container) : -1;
        index[p.control] = static_cast<int>(shown_.size());
        shown_.push_back(std::move(s));
    }
    applied_ = shown_;
    resend_.assign(shown_.size(), Shown::kAll);
    Layout();
}

TextExtent SettingsPresenter::Measured(const std::string& text) {
    auto [it, added] = measured_.try_emplace(text);
    if (added) it->second = measure_.Measure(text);
    return it->second;
}

ClientRect SettingsPresenter::ClientOrigin(int container) {
    if (container < 0) return {};
    const Shown& c = shown_[static_cast<std::size_t>(container)];
    // A group box holds its controls in its client area: inside the frame and below the caption,
    // whose height follows the font.
    if (c.kind == Kind::kGroup) {
        const int captionHeight = Measured(c.text.empty() ? " " : c.text).height;
        return {c.place.left + scale_(2), c.place.top + captionHeight, 0, 0};
    }
    return {c.place.left, c.place.top, 0, 0};
}

void SettingsPresenter::Layout() {
    window_ = ShownWindow::Of(form_, scale_);
    // Containers come before what they hold, so their places are known here.
    for (Shown& s : shown_) {
        const Control& c = *s.control;
        s.visible = c.Visible;
        s.enabled = c.Enabled;
        ClientRect r{scale_(c.Left), scale_(c.Top), scale_(c.Width), scale_(c.Height)};
        // The kind was taken from the control itself, so each cast is to the control's own class.
        switch (s.kind) {
            case Kind::kGroup:
                s.text = static_cast<const GroupBox&>(c).Caption;
                break;
            case Kind::kPanel:
                break;
            case Kind::kLabel: {
                const auto& label = static_cast<const Label&>(c);
                s.text = label.Caption;
                // An auto-sized label takes the size of its text.
                if (label.AutoSize) {
                    const TextExtent text = Measured(label.Caption);
                    r.width = text.width;
                    r.height = text.height;
                }
                break;
            }
            case Kind::kEdit:
                s.text = static_cast<const Edit&>(c).Text;
                break;
            case Kind::kBar: {
                const auto& bar = static_cast<const ScrollBar&>(c);
                s.min = bar.Min();
                s.max = bar.Max();
                s.pageSize = bar.PageSize;
                s.lineStep = 1;
                s.pageStep = bar.LargeChange;
                s.position = bar.Position();
                break;
            }
            case Kind::kButton:
                s.text = static_cast<const Button&>(c).Caption;
                break;
            case Kind::kCheck: {
                const auto& check = static_cast<const CheckBox&>(c);
                s.text = check.Caption;
                s.checked = check.Checked();
                break;
            }
        }
        s.placeInContainer = r;
        const ClientRect origin = ClientOrigin(s.container);
        s.place = {origin.left + r.left, origin.top + r.top, r.width, r.height};
    }
}

SettingsPresenter::Changes SettingsPresenter::Update() {
    Layout();
    Changes changes;
    changes.window = resendWindow_;
    if (window_.title != appliedWindow_.title) changes.window |= kTitle;
    if (window_.clientWidth != appliedWindow_.clientWidth ||
        window_.clientHeight != appliedWindow_.clientHeight)
        changes.window |= kClientSize;
    if (window_.stayOnTop != appliedWindow_.stayOnTop) changes.window |= kStayOnTop;
    appliedWindow_ = window_;
    resendWindow_ = 0;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const Shown::Fields fields = resend_[i] | Differences(shown_[i], applied_[i]);
        if (fields) changes.controls.push_back({i, fields});
        applied_[i] = shown_[i];
        resend_[i] = 0;
    }
    return changes;
}

void SettingsPresenter::SetScale(DialogScale scale) {
    scale_ = scale;
    PlaceAgain();
}

void SettingsPresenter::PlaceAgain() {
    measured_.clear();
    resendWindow_ |= kClientSize;
    for (Shown::Fields& f : resend_) f |= Shown::kPlace;
}

void SettingsPresenter::Edited(std::size_t control, const std::string& text) {
    auto* edit = shown_.at(control).control->As<Edit>();
    if (!edit) return;
    applied_[control].text = text;
    app_.Dispatch([edit, text] { edit->Text = text; });
}

void SettingsPresenter::Scrolled(std::size_t control, ScrollRequest request, int trackPosition) {
    auto* bar = shown_.at(control).control->As<ScrollBar>();
    if (!bar) return;
    int position = bar->Position();
    switch (request) {
        case ScrollRequest::kLineLess:
            position -= 1;
            break;
        case ScrollRequest::kLineMore:
            position += 1;
            break;
        case ScrollRequest::kPageLess:
            position -= bar->LargeChange;
            break;
        case ScrollRequest::kPageMore:
            position += bar->LargeChange;
            break;
        case ScrollRequest::kToMin:
            position = bar->Min();
            break;
        case ScrollRequest::kToMax:
            position = bar->Max();
            break;
        // Every position a drag reports goes to the model.
        case ScrollRequest::kTrack:
            position = trackPosition;
            break;
    }
    resend_[control] |= Shown::kPosition;
    app_.Dispatch([bar, position] { bar->SetPosition(position); });
}

void SettingsPresenter::ScrolledTo(std::size_t control, int position) {
    auto* bar = shown_.at(control).control->As<ScrollBar>();
    if (!bar) return;
    applied_[control].position = position;
    app_.Dispatch([bar, position] { bar->SetPosition(position); });
}

void SettingsPresenter::Clicked(std::size_t control,
                                const std::function<std::string(std::size_t)>& editText) {
    auto* button = shown_.at(control).control->As<Button>();
    if (!button) return;
    app_.Dispatch([this, button, &editText] {
        for (std::size_t i = 0; i < shown_.size(); ++i)
            if (auto* edit = shown_[i].control->As<Edit>()) {
                applied_[i].text = editText(i);
                edit->Text = applied_[i].text;
            }
        button->Click();
    });
}

void SettingsPresenter::Toggled(std::size_t control) {
    auto* check = shown_.at(control).control->As<CheckBox>();
    if (!check) return;
    resend_[control] |= Shown::kChecked;
    app_.Dispatch([check] { check->SetChecked(!check->Checked()); });
}

void SettingsPresenter::Closed() {
    app_.Dispatch([this] { form_.Close(); });
}

bool SettingsPresenter::KeyPressed(Key key, std::optional<std::size_t> focus,
                                   const std::function<std::string(std::size_t)>& editText) {
    if (key == Key::kEscape) {
        Closed();
        return true;
    }
    if (!focus || *focus >= shown_.size() || shown_[*focus].kind != Kind::kEdit) return false;
    // The group's Set: the button that shares the edit box's group.
    const int group = shown_[*focus].container;
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].kind == Kind::kButton && shown_[i].container == group) {
            Clicked(i, editText);
            return true;
        }
    return false;
}

}  // namespace vp
