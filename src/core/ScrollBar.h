#pragma once

#include <algorithm>
#include <functional>

#include "Control.h"

namespace vp {

// Setting the position clamps it to the range; OnChange runs at once only if the position changed.
class ScrollBar : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::kBar;
    ScrollBar(std::string name, int min, int max, int position)
        : Control(kKind, std::move(name)), min_(min), max_(max), position_(position) {}

    std::function<void()> OnChange;
    // The thumb's share of the range; 0 draws the smallest thumb.
    int PageSize = 0;
    // How far a click in the trough moves the position. One step, as the arrows: the bars set
    // values one at a time.
    int LargeChange = 1;

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }

    void SetPosition(int position) {
        position = std::clamp(position, min_, max_);
        if (position == position_) return;
        position_ = position;
        if (OnChange) OnChange();
    }

private:
    int min_;
    int max_;
    int position_;
};

}  // namespace vp
