#pragma once

#include "Colors.h"
#include "Control.h"

namespace vp {

struct FontSpec {
    std::string Name = "Tahoma";
    int Height = 11;  // pixels; used while Size is 0
    int Size = 0;     // points; when non-zero it wins over Height
    bool Bold = false;
    ColorValue Color = kBlack;
};

// Captions are single-byte (Windows-1252) text, as the key names are.
class Label : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::kLabel;
    explicit Label(std::string name) : Control(kKind, std::move(name)) {}

    std::string Caption;
    bool AutoSize = true;
    FontSpec Font;
    ColorValue Color = kNoColor;  // kNoColor: transparent background
};

}  // namespace vp
