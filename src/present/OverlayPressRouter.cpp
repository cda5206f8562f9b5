#include "OverlayPressRouter.h"

#include <cstdlib>

namespace vp {

void OverlayPressRouter::Remember() {
    layersWhileHeld_[form_.held.Buttons().Bits()] = CurrentLayers();
}

const Control* OverlayPressRouter::Press(int x, int y, MouseButton button,
                                         MouseButtons heldBefore) {
    if (captured_) return captured_;
    const Layers& before = layersWhileHeld_[heldBefore.Bits()];
    const Control* target = ControlAt(before.empty() ? CurrentLayers() : before, x, y);
    if (button == MouseButton::kLeft) captured_ = target;
    return target;
}

bool OverlayPressRouter::SecondClick(MouseButton button, PressMoment moment) {
    const bool second =
        firstClick_ && firstClick_->button == button &&
        moment.timeMs - firstClick_->moment.timeMs <= rule_.timeMs &&  // the clock wraps
        2 * std::abs(moment.screenX - firstClick_->moment.screenX) <= rule_.width &&
        2 * std::abs(moment.screenY - firstClick_->moment.screenY) <= rule_.height;
    if (second)
        firstClick_.reset();
    else
        firstClick_ = FirstClick{button, moment};
    return second;
}

std::string OverlayPressRouter::HintAt(int x, int y) const {
    const Image& idle = form_.StateImage(1);
    if (!idle.ShowHint || ControlAt(CurrentLayers(), x, y) != &idle) return {};
    return idle.Hint;
}

OverlayPressRouter::Layers OverlayPressRouter::CurrentLayers() const {
    Layers layers;
    layers.reserve(form_.Stack().size());
    for (const Control* c : form_.Stack()) layers.push_back({c, c->Visible});
    return layers;
}

const Control* OverlayPressRouter::ControlAt(const Layers& layers, int x, int y) {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const Control* c = it->control;
        if (it->visible && x >= c->Left && x < c->Left + c->Width && y >= c->Top &&
            y < c->Top + c->Height)
            return c;
    }
    return nullptr;
}

}  // namespace vp
