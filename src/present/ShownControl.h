#pragma once

#include <string>

namespace vp {

class Control;

// A rectangle in a window's client area, in the window's pixels.
struct ClientRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ClientRect&, const ClientRect&) = default;
};

// What a view shows of one Settings control: everything it needs to create, place and fill its
// widget, taken from the model and laid out for the toolkit's text and the window's scale.
struct ShownControl {
    // The model's kinds of control that have a widget of their own (ControlKind less a bare
    // control and a picture): a view switches over them to make and fill its widgets.
    enum class Kind { kGroup, kPanel, kLabel, kEdit, kBar, kButton, kCheck };

    Control* control = nullptr;
    std::string name;
    Kind kind = Kind::kLabel;
    // The container's index in the list of shown controls, -1 for the window itself.
    int container = -1;
    // In the window's client area.
    ClientRect place;
    // The same rectangle in the container's client area (a group box's below its caption and
    // inside its frame), for toolkits whose containers hold their controls.
    ClientRect placeInContainer;
    // A caption, or an edit's text.
    std::string text;
    // A scroll bar's range and thumb share (0: the smallest thumb), its position and how far a
    // line step (arrows, arrow keys) and a page step (a click in the trough) move it.
    int min = 0;
    int max = 0;
    int pageSize = 0;
    int lineStep = 1;
    int pageStep = 1;
    int position = 0;
    bool checked = false;
    bool visible = true;
    bool enabled = true;

    // What a sync may have to bring in line, as bits of a set.
    using Fields = unsigned;
    static constexpr Fields kText = 1;
    static constexpr Fields kPlace = 2;
    static constexpr Fields kRange = 4;
    static constexpr Fields kPosition = 8;
    static constexpr Fields kChecked = 16;
    static constexpr Fields kVisible = 32;
    static constexpr Fields kEnabled = 64;
    static constexpr Fields kAll = 127;
};

}  // namespace vp
