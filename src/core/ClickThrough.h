#pragma once

#include "Form.h"

namespace vp {

// Whether the window lets every click through to what lies below it: while its opacity shows
// nothing (0, or the 1 of hiding until a click), a click the user aims at what they see there must
// not land on it (a double-click would end the program, a drag move it). The screen door keeps
// nothing at exactly these opacities too.
inline bool LetsClicksThrough(const Form& form) {
    return form.AlphaBlend && form.AlphaBlendValue <= 1;
}

}  // namespace vp
