#pragma once

#include <windows.h>

#include "Dpi.h"
#include "core/Label.h"

namespace vp::ui {

// A GDI font made from a model font, deleted with the object. Its pixel height is designed at
// 96 DPI and scaled to `dpi`; a size in points converts at `dpi`.
class GdiFont {
public:
    GdiFont(const FontSpec& font, DWORD quality, UINT dpi = kDesignDpi);
    ~GdiFont();
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;
    HFONT Handle() const { return font_; }

private:
    HFONT font_;
};

}  // namespace vp::ui
