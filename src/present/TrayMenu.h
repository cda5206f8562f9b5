#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "core/Application.h"

namespace vp {

// The notification-area icon as both toolkits show it: the menu's items in their order, a chosen
// item run under the application's guard, and when the icon comes or goes.
class TrayMenu {
public:
    explicit TrayMenu(Application& app);

    // The menu's items, by their index in the menu; a toolkit shows only the visible ones and
    // greys out the disabled ones.
    static constexpr std::size_t kItemCount = 4;
    const MenuItem& Item(std::size_t index) const { return *items_.at(index); }
    // The user chose the item at `index` (out of range: nothing).
    void Choose(std::size_t index);

    const TrayIcon& Icon() const;
    // Whether the icon is to be shown, when that differs from whether it is (`shown`: a shell
    // that refused the icon has not shown it, so it is asked again).
    std::optional<bool> VisibilityChange(bool shown) const;

private:
    Application& app_;
    std::array<MenuItem*, kItemCount> items_;
};

}  // namespace vp
