#include <gtest/gtest.h>

#include "core/CheckBox.h"
#include "core/Form.h"
#include "core/ScrollBar.h"

namespace vp {
namespace {

TEST(Components, AScrollBarClampsAndRunsItsHandlerOnlyWhenThePositionChanges) {
    ScrollBar bar("opacityBar", 0, 255, 100);
    std::vector<int> seen;
    bar.OnChange = [&] { seen.push_back(bar.Position()); };
    bar.SetPosition(100);
    bar.SetPosition(99999);
    bar.SetPosition(300);
    bar.SetPosition(-7);
    bar.SetPosition(5);
    EXPECT_EQ(seen, (std::vector<int>{255, 0, 5}));
}

TEST(Components, ACheckBoxRunsItsHandlerOnlyOnAChangeOfState) {
    CheckBox box("followCheck");
    int runs = 0;
    box.OnChange = [&] { ++runs; };
    box.SetChecked(false);
    box.SetChecked(true);
    box.SetChecked(true);
    box.SetChecked(false);
    EXPECT_EQ(runs, 2);
}

TEST(Components, BringToFrontMovesAControlToTheTopOfItsFormsStack) {
    Form form("Form");
    Control a("a"), b("b"), c("c");
    form.Adopt(a);
    form.Adopt(b);
    form.Adopt(c);
    a.BringToFront();
    EXPECT_EQ(form.Stack(), (std::vector<Control*>{&b, &c, &a}));
    a.BringToFront();
    EXPECT_EQ(form.Stack().back(), &a);
}

}  // namespace
}  // namespace vp
