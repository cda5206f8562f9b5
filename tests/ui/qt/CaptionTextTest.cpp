#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CaptionKeys.h"
#include "core/Colors.h"
#include "core/Form.h"
#include "core/Label.h"
#include "present/FormCompositor.h"
#include "toolkit/qt/QtTextPainter.h"

namespace vp::ui {
namespace {

// The overlay's caption under a picture of the default width, 32 x 48, in its start-up look, in
// the fonts this desktop has: every caption of the table whole in the strip, short of its right
// and bottom edges, at a scale of 1 and of 2.
TEST(QtCaptionText, EveryCaptionFitsTheStripAtTheDefaultWidthAtEachScale) {
    Form form("overlay");
    form.Color = kKeyColor;
    Label caption("caption");
    caption.Font = FontSpec{"Tahoma", 11, 12, true, kWhite};
    caption.Color = kGray;
    caption.Left = 5;
    caption.Top = 49;
    form.Adopt(caption);
    QtTextPainter text;
    FormCompositor compositor(text);
    std::vector<std::string> captions;
    for (const CaptionKey& key : kCaptionKeys) captions.emplace_back(key.shortCaption);
    compositor.FitLabelsTo(captions);
    const std::uint32_t white = ArgbOf(kWhite);
    for (double scale : {1.0, 2.0}) {
        for (const std::string& shown : captions) {
            SCOPED_TRACE(shown + " at " + std::to_string(scale));
            caption.Caption = shown;
            compositor.Render(form, 32, 66, scale);
            const ArgbImage& picture = compositor.Picture();
            int right = -1, bottom = -1;
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x)
                    if (picture.At(x, y) == white) {
                        right = std::max(right, x);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, 0) << "no caption";
            EXPECT_LT(right, picture.Width() - 1);
            EXPECT_LT(bottom, picture.Height() - 1);
        }
    }
}

}  // namespace
}  // namespace vp::ui
