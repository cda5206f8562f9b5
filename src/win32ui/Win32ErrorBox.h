#pragma once

#include "core/Platform.h"

namespace vp::win32ui {

// The application's error box: the error icon, OK and Cancel, above every window.
class Win32ErrorBox final : public IErrorBox {
public:
    bool Show(const std::string& title, const std::string& text) override;
};

}  // namespace vp::win32ui
