#pragma once

#include <functional>
#include <string>

namespace vp {

class MenuItem {
public:
    MenuItem(std::string name, std::string caption)
        : Caption(std::move(caption)), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    std::string Caption;
    bool Visible = true;
    bool Enabled = true;
    std::function<void()> OnClick;

    void Click() {
        if (OnClick) OnClick();
    }

private:
    std::string name_;
};

}  // namespace vp
