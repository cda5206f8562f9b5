#pragma once

#include "core/Label.h"

namespace vp {

// The font of the dialogs' own text (the Settings window's controls, the About window's credits).
// The design sizes fit text of this size; the family comes with the program's dependencies. Windows
// uses the system's message font instead, which the designs were made with.
inline FontSpec DialogFont() {
    return FontSpec{"DejaVu Sans", 10, 0, false, kBlack};
}

}  // namespace vp
