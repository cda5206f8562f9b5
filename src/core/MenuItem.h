#pragma once

#include <functional>
#include <string>

namespace vp {

class MenuItem {
public:
    MenuItem(std::string name, std::string caption) : name_(std::move(name)), Caption(std::move(caption)) {}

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
