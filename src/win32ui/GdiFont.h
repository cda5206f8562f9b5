#pragma once

#include <windows.h>

#include "core/Label.h"

namespace vp::win32ui {

// A GDI font made from a model font, deleted with the object.
class GdiFont {
public:
    GdiFont(const TFont& font, DWORD quality);
    ~GdiFont();
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;
    HFONT Handle() const { return font_; }

private:
    HFONT font_;
};

// The system's font for message boxes and dialogs, as the component library uses by default.
HFONT DialogFont();

}  // namespace vp::win32ui
