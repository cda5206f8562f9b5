#pragma once

#include <string>

namespace vp {

class Form;

// Every class of control there is, so that code acting on controls of several classes can switch
// over their kinds and have the compiler name the cases it forgot.
enum class ControlKind {
    kPlain,  // a bare Control, with nothing of its own to show
    kGroup,
    kPanel,
    kLabel,
    kEdit,
    kBar,
    kButton,
    kCheck,
    kImage,
};

// What every visual component has: a name, a place in its parent and a visibility.
class Control {
public:
    explicit Control(std::string name) : Control(ControlKind::kPlain, std::move(name)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    ControlKind Kind() const { return kind_; }

    // The control as its own class T (which says its kind as T::kKind), or null when it is of
    // another class.
    template <class T>
    T* As() {
        return kind_ == T::kKind ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    const T* As() const {
        return kind_ == T::kKind ? static_cast<const T*>(this) : nullptr;
    }

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;
    // A disabled control shows greyed and takes no input.
    bool Enabled = true;

    // The form whose stacking order holds this control (null for hidden state holders).
    Form* Parent = nullptr;

    void Show() { Visible = true; }
    void Hide() { Visible = false; }
    void BringToFront();

protected:
    // Each class of control says its own kind and derives from Control alone, so that a kind names
    // exactly one class.
    Control(ControlKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

private:
    ControlKind kind_;
    std::string name_;
};

}  // namespace vp
