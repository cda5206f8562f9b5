#pragma once

#include <string>

namespace vp {

class Form;

// What every visual component has: a name, a place in its parent and a visibility.
class Control {
public:
    explicit Control(std::string name) : name_(std::move(name)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;

    // The form whose stacking order holds this control (null for hidden state holders).
    Form* Parent = nullptr;

    void Show() { Visible = true; }
    void Hide() { Visible = false; }
    void BringToFront();

private:
    std::string name_;
};

}  // namespace vp
