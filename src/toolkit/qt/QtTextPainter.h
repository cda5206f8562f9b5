#pragma once

#include "present/TextPainter.h"

namespace vp::ui {

// Captions drawn by Qt, hard-edged so that the key colour around them stays exact.
class QtTextPainter : public TextPainter {
public:
    TextInk Ink(const Label& label, double scale) override;
};

}  // namespace vp::ui
