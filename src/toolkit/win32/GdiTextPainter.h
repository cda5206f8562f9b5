#pragma once

#include <windows.h>

#include "present/TextPainter.h"

namespace vp::ui {

// Captions drawn by GDI into a bitmap of their own, hard-edged so that the key colour around them
// stays exact. Windows' overlay is not scaled: `scale` is taken as 1.
class GdiTextPainter : public TextPainter {
public:
    GdiTextPainter();
    ~GdiTextPainter() override;
    GdiTextPainter(const GdiTextPainter&) = delete;
    GdiTextPainter& operator=(const GdiTextPainter&) = delete;

    TextInk Ink(const Label& label, double scale) override;

private:
    HDC dc_;
};

}  // namespace vp::ui
