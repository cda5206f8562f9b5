#include "OverlayPressRouter.h"

namespace vp {

OverlayPressRouter::Buttons OverlayPressRouter::ButtonOf(MouseButton button) {
    switch (button) {
        case MouseButton::kLeft:
            return kLeftButton;
        case MouseButton::kMiddle:
            return kMiddleButton;
        case MouseButton::kRight:
            return kRightButton;
    }
    return kNoButton;
}

void OverlayPressRouter::Remember() {
    layersWhileHeld_[ButtonsOf(form_.held)] = CurrentLayers();
}

const Control* OverlayPressRouter::Press(int x, int y, MouseButton button, Buttons heldBefore) {
    if (captured_) return captured_;
    const Layers& before = layersWhileHeld_[heldBefore & 7u];
    const Control* target = ControlAt(before.empty() ? CurrentLayers() : before, x, y);
    if (button == MouseButton::kLeft) captured_ = target;
    return target;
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
