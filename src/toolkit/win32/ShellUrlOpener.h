#pragma once

#include <windows.h>

#include "core/Platform.h"

namespace vp::ui {

// Opens web addresses through the shell's "open" verb; the result is not looked at.
class ShellUrlOpener final : public IUrlOpener {
public:
    // The window the shell may use as the owner of anything it shows.
    void SetOwner(HWND owner) { owner_ = owner; }
    void Open(const std::string& address) override;

private:
    HWND owner_ = nullptr;
};

}  // namespace vp::ui
