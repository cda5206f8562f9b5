#include "Form.h"

#include <algorithm>

namespace vp {

void Control::BringToFront() {
    if (Parent) Parent->BringToFront(*this);
}

void Form::BringToFront(Control& control) {
    auto it = std::find(stack_.begin(), stack_.end(), &control);
    if (it == stack_.end() || it + 1 == stack_.end()) return;
    stack_.erase(it);
    stack_.push_back(&control);
}

}  // namespace vp
