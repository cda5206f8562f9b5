#include <gtest/gtest.h>

#include "CoreHarness.h"
#include "present/AboutPresenter.h"
#include "present/DialogShowing.h"

namespace vp::test {
namespace {

using Step = DialogShowing::Step;

TEST(DialogShowing, CentresOnlyTheFirstShowAndOnlyWhenAsked) {
    struct Case {
        bool centreOnFirstShow;
        std::vector<bool> visible;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {true,
         {false, true, true, false, true},
         {Step::kNothing, Step::kShowCentred, Step::kNothing, Step::kHide, Step::kShow}},
        {false, {true, false, true}, {Step::kShow, Step::kHide, Step::kShow}},
    };
    for (const Case& c : cases) {
        DialogShowing showing;
        std::vector<Step> steps;
        for (bool visible : c.visible) steps.push_back(showing.Sync(visible, c.centreOnFirstShow));
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(DialogShowing, CentresTheFrameOnTheScreen) {
    EXPECT_EQ(DialogShowing::Centred({0, 0, 1024, 768}, 397, 345),
              (ScreenRect{313, 211, 397, 345}));
    // A screen that does not start at the origin.
    EXPECT_EQ(DialogShowing::Centred({1920, -100, 1280, 1024}, 400, 300),
              (ScreenRect{2360, 262, 400, 300}));
}

TEST(AboutPresenter, TheWindowIsTheModelsAtTheScale) {
    CoreHarness h;
    h.Start();
    AboutPresenter about(h.app);
    const ShownWindow designed = about.Window();
    EXPECT_EQ(designed.name, "aboutWindow");
    EXPECT_EQ(designed.title, "About");
    EXPECT_EQ(designed.clientWidth, 371);
    EXPECT_EQ(designed.clientHeight, 260);
    // A fixed dialog with a title bar and a close button, over other windows.
    EXPECT_EQ(designed.frame, BorderStyle::kDialog);
    EXPECT_TRUE(designed.stayOnTop);

    const ShownWindow doubled = about.Window({192, 96});
    EXPECT_EQ(doubled.clientWidth, 742);
    EXPECT_EQ(doubled.clientHeight, 520);

    // The stacking and the frame are the model's to say.
    h.app.About().Style = FormStyle::kNormal;
    h.app.About().Border = BorderStyle::kSizeable;
    EXPECT_FALSE(about.Window().stayOnTop);
    EXPECT_EQ(about.Window().frame, BorderStyle::kSizeable);
}

TEST(AboutPresenter, LaysOutAtTheScaleAndShowsCentredFirst) {
    CoreHarness h;
    h.Start();
    AboutPresenter about(h.app);
    const AboutPresenter::Layout designed = about.LayOut();
    EXPECT_EQ(designed.title, (ClientRect{24, 16, 0, 0}));
    EXPECT_EQ(designed.panel, (ClientRect{82, 66, 207, 128}));
    EXPECT_EQ(designed.credits, (ClientRect{141, 91, 0, 0}));
    EXPECT_EQ(designed.creditsInPanel, (ClientRect{59, 25, 0, 0}));

    const AboutPresenter::Layout doubled = about.LayOut({192, 96});
    EXPECT_EQ(doubled.panel, (ClientRect{164, 132, 414, 256}));
    EXPECT_EQ(doubled.credits, (ClientRect{282, 182, 0, 0}));

    // The credits in the same font as the Settings window's text.
    const FontSpec font = AboutPresenter::CreditsFont();
    EXPECT_EQ(font.Name, DialogFont().Name);
    EXPECT_EQ(font.Height, DialogFont().Height);
    EXPECT_EQ(font.Size, DialogFont().Size);

    EXPECT_EQ(about.SyncShowing(), Step::kNothing);
    h.app.Dispatch([&] { h.app.About().Show(); });
    EXPECT_EQ(about.SyncShowing(), Step::kShowCentred);
    about.Closed();
    EXPECT_EQ(about.SyncShowing(), Step::kHide);
    h.app.Dispatch([&] { h.app.About().Show(); });
    EXPECT_EQ(about.SyncShowing(), Step::kShow);
}

}  // namespace
}  // namespace vp::test
