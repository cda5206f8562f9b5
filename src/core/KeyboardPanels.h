#pragma once

#include <array>
#include <string>

#include "Panel.h"

namespace vp {

// The keyboard indicators of the key caption, in the order the caption looks for a held one.
struct KeyboardPanel {
    Panel panel;
    std::string shortCaption;
};

class KeyboardPanels {
public:
    static constexpr std::size_t kCount = 30;

    KeyboardPanels()
        : panels_{{
              {{"Tab1", "Tab"}, "Tab"},
              {{"Enter", "Enter"}, "Ent"},
              {{"BackSpace", "BackSpace"}, "<Ba"},
              {{"Space", "Space"}, ">Sp"},
              {{"PrintScreen", "Print Screen"}, "PrS"},
              // Bound by the name the key-name service gives the Scroll Lock key.
              {{"Scrolllock1", "Scroll Lock"}, "Srl"},
              {{"Pause", "Pause"}, "Pau"},
              {{"Insert", "Insert"}, "Ins"},
              {{"Delete", "Delete"}, "Del"},
              {{"Home", "Home"}, "Hom"},
              {{"End1", "End"}, "End"},
              {{"Pageup", "Page up"}, "PgU"},
              {{"Pagedown", "Page down"}, "Pdw"},
              {{"Left2", "Left"}, "<-"},
              {{"Up2", "Up"}, "^"},
              {{"Right2", "Right"}, "->"},
              {{"Down2", "Down"}, "v"},
              {{"esc", "Esc"}, "Esc"},
              {{"F1", "F1"}, "F1"},
              {{"F2", "F2"}, "F2"},
              {{"F3", "F3"}, "F3"},
              {{"F4", "F4"}, "F4"},
              {{"F5", "F5"}, "F5"},
              {{"F6", "F6"}, "F6"},
              {{"F7", "F7"}, "F7"},
              {{"F8", "F8"}, "F8"},
              {{"F9", "F9"}, "F9"},
              {{"F10", "F10"}, "F10"},
              {{"F11", "F11"}, "F11"},
              {{"F12", "F12"}, "F12"},
          }} {}

    std::array<KeyboardPanel, kCount>& All() { return panels_; }

    Panel* Find(const std::string& name) {
        for (auto& p : panels_)
            if (p.panel.Name() == name) return &p.panel;
        return nullptr;
    }

private:
    std::array<KeyboardPanel, kCount> panels_;
};

}  // namespace vp
