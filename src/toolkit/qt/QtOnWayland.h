#pragma once

namespace vp::ui {

// Qt set up for the Wayland session's dialogs and tray; call before the QApplication exists.
//
// WORKAROUND(Qt 6.4 on Wayland): Qt's Wayland platform loads EGL and with it the graphics driver
// at start (44 of the program's 85 MB resident with Mesa's), although widgets draw into shared
// memory. Without a client buffer integration it uses shared memory alone (a choice already made
// in the environment stays), and warns that it loaded none.
// WORKAROUND(Qt 6.4 on Wayland): the tray icon connects to a signal the Wayland platform lacks,
// and warns so at every start. Those warnings say nothing to the user and are left out.
void PrepareQtForWayland();

}  // namespace vp::ui
