#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Colors.h"
#include "Control.h"

namespace vp {

enum class FormStyle { kNormal, kStayOnTop };
enum class BorderStyle { kNone, kSizeable, kDialog };

// A window: its own geometry (Width and Height are the client size), style and opacity, and the
// stacking order of the controls drawn on it, back to front.
class Form {
public:
    explicit Form(std::string name) : name_(std::move(name)) {}
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }

    std::string Caption;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = false;
    FormStyle Style = FormStyle::kNormal;
    BorderStyle Border = BorderStyle::kSizeable;
    bool AlphaBlend = false;
    std::uint8_t AlphaBlendValue = 255;
    ColorValue Color = kButtonFaceColor;

    // Runs when the window is closed (by its close button or Close()); hiding is the default
    // action.
    std::function<void()> OnClose;

    // A stored opacity reaches the window through its low 8 bits: 256 is 0, -1 is 255.
    static std::uint8_t AlphaOf(std::int32_t stored) {
        return static_cast<std::uint8_t>(static_cast<std::uint32_t>(stored) & 0xFFu);
    }

    void Show() { Visible = true; }
    void Close() {
        if (OnClose) OnClose();
        Visible = false;
    }

    // Adds a control on top of the stacking order.
    void Adopt(Control& control) {
        control.Parent = this;
        stack_.push_back(&control);
    }
    void BringToFront(Control& control);
    const std::vector<Control*>& Stack() const { return stack_; }

private:
    std::string name_;
    std::vector<Control*> stack_;
};

}  // namespace vp
