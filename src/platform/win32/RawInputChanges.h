#pragma once

#include <windows.h>

#include "core/KeyInput.h"

namespace vp {

// Adds what one raw input report says went down or up to `changes`, by virtual-key code. Ctrl,
// Shift and Alt set the generic code and the side's (VK_CONTROL and VK_LCONTROL, ...), as
// GetAsyncKeyState answers for both. Buttons are the physical ones, as GetAsyncKeyState's are.
// Pointer motion and the wheel change nothing.
void AddRawInput(const RAWINPUT& input, InputChanges& changes);

// Whether the report is of a mouse that moved: by some distance, or to a place (a tablet, a remote
// desktop, input sent with absolute coordinates).
bool RawInputMoves(const RAWINPUT& input);

}  // namespace vp
