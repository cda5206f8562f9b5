#pragma once

#include <windows.h>

#include "present/TextPainter.h"

namespace vp::ui {

// Captions drawn by GDI into a bitmap of their own, hard-edged so that the key colour around them
// stays exact, at the overlay's scale (its monitor's DPI over 96).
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
