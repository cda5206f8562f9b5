#pragma once

#include "present/FormCompositor.h"
#include "present/TextPainter.h"

namespace vp::test {

// Captions as blocks of two units a character; glyphs are not what these tests look at.
class BlockText : public TextPainter {
public:
    TextInk Ink(const Label& label, double scale) override {
        TextInk ink;
        ink.width = 2 * static_cast<int>(label.Caption.size());
        ink.height = 2;
        ink.deviceWidth = FormCompositor::DeviceSide(ink.width, scale);
        ink.deviceHeight = FormCompositor::DeviceSide(ink.height, scale);
        ink.covered.assign(static_cast<std::size_t>(ink.deviceWidth) * ink.deviceHeight, 1);
        return ink;
    }
};

}  // namespace vp::test
