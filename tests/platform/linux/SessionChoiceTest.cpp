#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "platform/linux/SessionChoice.h"

namespace vp {
namespace {

SessionChoice ChooseWith(const std::map<std::string, std::string>& vars) {
    return ChooseSession([&](const char* name) {
        const auto it = vars.find(name);
        return it == vars.end() ? std::string() : it->second;
    });
}

TEST(SessionChoice, TheSessionDecidesUnlessTheVariableForcesOne) {
    struct Case {
        std::map<std::string, std::string> vars;
        WindowSystem system;
        std::string why;
    };
    const Case cases[] = {
        {{{"DISPLAY", ":0"}}, WindowSystem::kX11, "WAYLAND_DISPLAY is not set"},
        {{}, WindowSystem::kX11, "WAYLAND_DISPLAY is not set"},
        // GNOME and Plasma sessions set both; the X server is then XWayland's.
        {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         WindowSystem::kWayland,
         "WAYLAND_DISPLAY is set"},
        {{{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":1"}},
         WindowSystem::kX11,
         "WAYLAND_DISPLAY is not set"},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"VP_BACKEND", "x11"}},
         WindowSystem::kX11,
         "VP_BACKEND=x11"},
        {{{"VP_BACKEND", "wayland"}}, WindowSystem::kWayland, "VP_BACKEND=wayland"},
        {{{"VP_BACKEND", ""}, {"WAYLAND_DISPLAY", "/run/user/1000/wayland-1"}},
         WindowSystem::kWayland,
         "WAYLAND_DISPLAY is set"},
    };
    for (const Case& c : cases) {
        const SessionChoice choice = ChooseWith(c.vars);
        EXPECT_EQ(choice.system, c.system) << c.why;
        EXPECT_EQ(choice.why, c.why);
    }
}

TEST(SessionChoice, AnUnknownForcedValueIsAnErrorNamingBothChoices) {
    for (const char* value : {"X11", "xcb", "wayland ", "gnome"}) {
        try {
            ChooseWith({{"VP_BACKEND", value}, {"WAYLAND_DISPLAY", "wayland-0"}});
            ADD_FAILURE() << value;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string("VP_BACKEND=") + value), std::string::npos) << what;
            EXPECT_NE(what.find("x11 or wayland"), std::string::npos) << what;
        }
    }
}

TEST(SessionChoice, TheOverlayIsALayerSurfaceWhereOfferedElseAnXWindow) {
    using enum OverlayWindowKind;
    EXPECT_EQ(ChooseOverlayWindow(WindowSystem::kX11, false, true), kX11Window);
    EXPECT_EQ(ChooseOverlayWindow(WindowSystem::kX11, true, true), kX11Window);
    EXPECT_EQ(ChooseOverlayWindow(WindowSystem::kWayland, true, false), kLayerSurface);
    EXPECT_EQ(ChooseOverlayWindow(WindowSystem::kWayland, true, true), kLayerSurface);
    // GNOME: no layer shell, the X window under XWayland.
    EXPECT_EQ(ChooseOverlayWindow(WindowSystem::kWayland, false, true), kX11Window);
    try {
        ChooseOverlayWindow(WindowSystem::kWayland, false, false);
        ADD_FAILURE() << "neither a layer shell nor an X server";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no layer shell"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace vp
