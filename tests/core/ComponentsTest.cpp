#include <gtest/gtest.h>

#include "core/Button.h"
#include "core/CheckBox.h"
#include "core/Edit.h"
#include "core/Form.h"
#include "core/GroupBox.h"
#include "core/Image.h"
#include "core/Label.h"
#include "core/Panel.h"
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

// Code acting on several classes of control finds a control's class by its kind alone: each class
// answers to its own and to no other.
TEST(Components, EachControlIsItsOwnClassAndNoOther) {
    Label label("label");
    Image image("image");
    Edit edit("edit");
    Button button("button");
    CheckBox check("check");
    ScrollBar bar("bar", 0, 10, 0);
    GroupBox group("group");
    Panel panel("panel", "");
    Control plain("plain");
    const Control* all[] = {&label, &image, &edit, &button, &check, &bar, &group, &panel, &plain};
    for (const Control* c : all) {
        SCOPED_TRACE(c->Name());
        EXPECT_EQ(c->As<Label>() != nullptr, c == &label);
        EXPECT_EQ(c->As<Image>() != nullptr, c == &image);
        EXPECT_EQ(c->As<Edit>() != nullptr, c == &edit);
        EXPECT_EQ(c->As<Button>() != nullptr, c == &button);
        EXPECT_EQ(c->As<CheckBox>() != nullptr, c == &check);
        EXPECT_EQ(c->As<ScrollBar>() != nullptr, c == &bar);
        EXPECT_EQ(c->As<GroupBox>() != nullptr, c == &group);
        EXPECT_EQ(c->As<Panel>() != nullptr, c == &panel);
    }
}

}  // namespace
}  // namespace vp
