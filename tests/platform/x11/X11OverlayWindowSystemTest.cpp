// The overlay's window settings on real X windows ($DISPLAY; the mapped cases want a window
// manager, as scripts/test.sh runs openbox).
#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestDisplay.h"
#include "core/Colors.h"
#include "platform/x11/X11CompositorWatch.h"
#include "platform/x11/X11OverlayWindowSystem.h"
#include "platform/x11/XcbReply.h"

namespace vp {
namespace {

// Pictures as text, one character a pixel (0xAARRGGBB):
//   '.' the key colour, 'k' the key colour with a zero alpha byte (still the key),
//   '#' black, 'w' white, 'q' the key's number read the wrong way round (red and blue swapped).
std::uint32_t PixelOf(char c) {
    switch (c) {
        case '.':
            return ArgbOf(kKeyColor);
        case 'k':
            return ArgbOf(kKeyColor) & 0x00FFFFFFu;
        case 'w':
            return 0xFFFFFFFFu;
        case 'q':
            return 0xFF000000u | kKeyColor;
        default:
            return 0xFF000000u;
    }
}

using Art = std::vector<std::string>;

std::vector<std::uint32_t> PixelsOf(const Art& art, int stride) {
    std::vector<std::uint32_t> pixels(art.size() * static_cast<std::size_t>(stride), 0xFF000000u);
    for (std::size_t y = 0; y < art.size(); ++y)
        for (std::size_t x = 0; x < art[y].size(); ++x)
            pixels[y * static_cast<std::size_t>(stride) + x] = PixelOf(art[y][x]);
    return pixels;
}

// What must show: every pixel but the key-coloured ones.
Art Expected(const Art& art) {
    Art shown = art;
    for (std::string& row : shown)
        for (char& c : row) c = (c == '.' || c == 'k') ? '.' : '#';
    return shown;
}

class X11OverlayWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) throw std::runtime_error("no X display (set DISPLAY)");
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    void TearDown() override {
        EXPECT_EQ(xcb_connection_has_error(c_), 0) << "the connection was closed";
        xcb_disconnect(c_);
    }

    xcb_window_t NewWindow(int width, int height, bool overrideRedirect = false,
                           std::uint32_t background = 0) {
        const xcb_window_t w = xcb_generate_id(c_);
        const std::uint32_t values[] = {background, overrideRedirect ? 1u : 0u};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen_->root, 10, 10,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        return w;
    }
    WindowHandle Handle(xcb_window_t w) { return {c_, w}; }

    xcb_atom_t Atom(const char* name) {
        XcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
    std::vector<xcb_atom_t> Atoms(std::initializer_list<const char*> names) {
        std::vector<xcb_atom_t> atoms;
        for (const char* name : names) atoms.push_back(Atom(name));
        return atoms;
    }
    std::vector<xcb_atom_t> Property(xcb_window_t w, const char* name) {
        XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
        if (!r) return {};
        const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
        return {begin, begin + xcb_get_property_value_length(r.get()) / 4};
    }
    void SetProperty(xcb_window_t w, const char* name, const std::vector<xcb_atom_t>& atoms) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, Atom(name), XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }

    // The window's bounding (or input) region as a picture of '#' (in) and '.' (out), with a last
    // row "outside" if any of it lies beyond the window.
    Art Shape(xcb_window_t w, int width, int height,
              xcb_shape_kind_t kind = XCB_SHAPE_SK_BOUNDING) {
        XcbReply<xcb_shape_get_rectangles_reply_t> r(
            xcb_shape_get_rectangles_reply(c_, xcb_shape_get_rectangles(c_, w, kind), nullptr));
        Art shape(static_cast<std::size_t>(height),
                  std::string(static_cast<std::size_t>(width), '.'));
        if (!r) return shape;
        const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r.get());
        bool outside = false;
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r.get()); ++i) {
            const xcb_rectangle_t& rect = rects[i];
            outside |= rect.x < 0 || rect.y < 0 || rect.x + rect.width > width ||
                       rect.y + rect.height > height;
            for (int y = std::max<int>(rect.y, 0); y < std::min(rect.y + rect.height, height); ++y)
                for (int x = std::max<int>(rect.x, 0); x < std::min(rect.x + rect.width, width);
                     ++x)
                    shape[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
        }
        if (outside) shape.push_back("outside");
        return shape;
    }

    void Cut(xcb_window_t w, const Art& art, int stride) {
        const std::vector<std::uint32_t> pixels = PixelsOf(art, stride);
        system_.CutOutColor(Handle(w), pixels.data(), static_cast<int>(art[0].size()),
                            static_cast<int>(art.size()), stride, kKeyColor);
    }

    void AskManagerToAdd(xcb_window_t w, const char* state) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = w;
        message.type = Atom("_NET_WM_STATE");
        message.data.data32[0] = 1;  // add
        message.data.data32[1] = Atom(state);
        message.data.data32[3] = 1;
        xcb_send_event(c_, 0, screen_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }

    bool HasWindowManager() { return !Property(screen_->root, "_NET_SUPPORTING_WM_CHECK").empty(); }

    bool Viewable(xcb_window_t w) {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    std::uint32_t RootPixel(int x, int y) {
        XcbReply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(c_,
                                xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root,
                                              static_cast<std::int16_t>(x),
                                              static_cast<std::int16_t>(y), 1, 1, 0xFFFFFFFFu),
                                nullptr));
        std::uint32_t pixel = 0;
        if (image) std::memcpy(&pixel, xcb_get_image_data(image.get()), sizeof pixel);
        return pixel & 0xFFFFFFu;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    X11OverlayWindowSystem system_;
};

TEST_F(X11OverlayWindowSystemTest, BeforeMapMakesADockOffTaskBarsAndKeepsTheStatesSetBefore) {
    const xcb_window_t w = NewWindow(20, 20);
    // What a toolkit writes before the window is shown.
    SetProperty(w, "_NET_WM_WINDOW_TYPE",
                Atoms({"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_NORMAL"}));
    SetProperty(w, "_NET_WM_STATE", Atoms({"_NET_WM_STATE_ABOVE"}));

    system_.KeepOutOfTheWay(Handle(w));
    system_.KeepOutOfTheWay(Handle(w));  // again, as before every show

    EXPECT_EQ(Property(w, "_NET_WM_WINDOW_TYPE"), Atoms({"_NET_WM_WINDOW_TYPE_DOCK"}));
    EXPECT_EQ(
        Property(w, "_NET_WM_STATE"),
        Atoms({"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}));
}

// Once mapped, the state is the window manager's: it must be asked (a state written over its head
// is lost when it next writes its own), and the type a toolkit rewrote (as Qt does on every change
// of a window's flags) becomes a dock again.
TEST_F(X11OverlayWindowSystemTest, OnAMappedWindowTheManagerAddsTheStates) {
    if (!HasWindowManager()) GTEST_SKIP() << "no window manager on this display";
    const xcb_window_t w = NewWindow(20, 20);
    xcb_map_window(c_, w);
    xcb_flush(c_);
    ASSERT_TRUE(test::WaitFor([&] { return Viewable(w); }, 300));
    SetProperty(w, "_NET_WM_WINDOW_TYPE", Atoms({"_NET_WM_WINDOW_TYPE_UTILITY"}));

    system_.KeepOutOfTheWay(Handle(w));
    system_.Flush(Handle(w));
    // Another state change, which makes the manager write the state afresh.
    AskManagerToAdd(w, "_NET_WM_STATE_ABOVE");

    const std::vector<xcb_atom_t> wanted =
        Atoms({"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    const auto hasAllWanted = [&] {
        const std::vector<xcb_atom_t> state = Property(w, "_NET_WM_STATE");
        return std::all_of(wanted.begin(), wanted.end(), [&](xcb_atom_t a) {
            return std::find(state.begin(), state.end(), a) != state.end();
        });
    };
    EXPECT_TRUE(test::WaitFor(hasAllWanted, 300))
        << "the window manager does not keep the skip states";
    EXPECT_EQ(Property(w, "_NET_WM_WINDOW_TYPE"), Atoms({"_NET_WM_WINDOW_TYPE_DOCK"}));
    xcb_destroy_window(c_, w);
}

TEST_F(X11OverlayWindowSystemTest, ShapeIsEveryPixelButTheKeyColourAndReplacesTheLastOne) {
    struct Case {
        const char* name;
        Art art;
        int stride;  // in pixels; wider than the picture where rows are padded
    };
    const Case cases[] = {
        {"picture",
         {"......", "..##..",
          "..##..",  // the same runs as the row above: one band
          ".#ww#.",
          "#q..k#",  // the swapped key is a colour like any other; the key without alpha is not
          "######", "......", "#....#"},
         6},
        // A picture with nothing but the key shows nothing, not the whole window.
        {"all key", {".....", ".....", "....."}, 5},
        {"no key", {"#####", "#w#q#"}, 5},
        // The padding is black: it must not widen the region.
        {"padded rows", {"#..#", "....", "..##"}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = static_cast<int>(c.art[0].size());
        const int height = static_cast<int>(c.art.size());
        const xcb_window_t w = NewWindow(width, height);
        Cut(w, Art(c.art.size(), std::string(c.art[0].size(), '#')), width);  // an earlier cut
        Cut(w, c.art, c.stride);
        EXPECT_EQ(Shape(w, width, height), Expected(c.art));
        xcb_destroy_window(c_, w);
    }
}

// The region is what reaches the screen: the cut-out pixels show what lies below.
TEST_F(X11OverlayWindowSystemTest, CutOutPixelsShowWhatLiesBelow) {
    const std::uint32_t red = 0xFF0000;
    const std::uint32_t below = RootPixel(12, 10);
    ASSERT_NE(below, red);
    const xcb_window_t w = NewWindow(4, 1, /*overrideRedirect=*/true, red);  // at 10,10
    Cut(w, {"#..#"}, 4);
    xcb_map_window(c_, w);
    xcb_flush(c_);
    ASSERT_TRUE(test::WaitFor([&] { return Viewable(w) && RootPixel(10, 10) == red; }, 300));
    EXPECT_EQ(RootPixel(11, 10), below);
    EXPECT_EQ(RootPixel(12, 10), below);
    EXPECT_EQ(RootPixel(13, 10), red);
    xcb_destroy_window(c_, w);
}

// More rectangles than a plain request holds: the server would take one big request for an empty
// region.
TEST_F(X11OverlayWindowSystemTest, ShapeLargerThanOneRequestArrivesWhole) {
    const int perRequest = 65535 / 2;
    const int width = 2048;  // a run every other pixel: 1024 rectangles a row
    const int height = 2 * perRequest / (width / 2) + 2;  // three requests' worth
    Art art(static_cast<std::size_t>(height), std::string(width, '.'));
    for (int y = 0; y < height; ++y)
        for (int x = (y % 2); x < width; x += 2)
            art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    const xcb_window_t w = NewWindow(width, height);

    Cut(w, art, width);

    ASSERT_EQ(xcb_connection_has_error(c_), 0);
    EXPECT_TRUE(Shape(w, width, height) == Expected(art));
    xcb_destroy_window(c_, w);
}

// Letting clicks through empties the input region alone, and holds across a new cut; taking them
// again gives the input back wherever the picture is.
TEST_F(X11OverlayWindowSystemTest, LettingClicksThroughEmptiesTheInputRegionUntilTakenBack) {
    const Art art = {"..##", "#..#"};
    const Art none = {"....", "...."};
    const xcb_window_t w = NewWindow(4, 2);
    Cut(w, art, 4);

    system_.LetClicksThrough(Handle(w), true);
    EXPECT_EQ(Shape(w, 4, 2, XCB_SHAPE_SK_INPUT), none);
    EXPECT_EQ(Shape(w, 4, 2), Expected(art));
    const Art next = {"####", "...."};
    Cut(w, next, 4);
    EXPECT_EQ(Shape(w, 4, 2, XCB_SHAPE_SK_INPUT), none);

    system_.LetClicksThrough(Handle(w), false);
    // No input shape of its own: the server takes input within the bounding region.
    EXPECT_EQ(Shape(w, 4, 2, XCB_SHAPE_SK_INPUT), Art({"####", "####"}));
    EXPECT_EQ(Shape(w, 4, 2), Expected(next));
    ASSERT_EQ(xcb_connection_has_error(c_), 0);
    xcb_destroy_window(c_, w);
}

// A compositing manager is whoever owns _NET_WM_CM_S<screen>: this test plays one on a connection
// of its own, and the news must reach the watch's descriptor without being asked for.
TEST_F(X11OverlayWindowSystemTest, CompositorStartAndStopArriveAsNews) {
    int screenNumber = 0;
    xcb_connection_t* manager = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(manager), 0);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    const xcb_atom_t selection = Atom(name.c_str());
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr));
    if (owner && owner->owner) GTEST_SKIP() << "a compositing manager runs on this display";

    X11CompositorWatch watch;
    ASSERT_GE(watch.Descriptor(), 0);
    EXPECT_FALSE(watch.Runs());
    EXPECT_FALSE(watch.TakeNews());

    // Readable within a while, then taken; the descriptor's wakes are only hints.
    const auto awaitNews = [&watch] {
        for (int i = 0; i < 50; ++i) {
            pollfd fd{watch.Descriptor(), POLLIN, 0};
            if (poll(&fd, 1, 100) > 0 && watch.TakeNews()) return true;
        }
        return false;
    };

    const xcb_window_t owning = xcb_generate_id(manager);
    xcb_create_window(manager, XCB_COPY_FROM_PARENT, owning, screen_->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(manager, owning, selection, XCB_CURRENT_TIME);
    xcb_flush(manager);
    ASSERT_TRUE(awaitNews()) << "no news of the compositor's start";
    EXPECT_TRUE(watch.Runs());

    // A compositor that ends without a word: its connection closes.
    xcb_disconnect(manager);
    ASSERT_TRUE(awaitNews()) << "no news of the compositor's end";
    EXPECT_FALSE(watch.Runs());
}

}  // namespace
}  // namespace vp

namespace vp {
namespace {

// The window's configure notices as the server and a window manager send them, each judged as a
// toolkit's event filter would see it.
class X11MoveNoticeTest : public X11OverlayWindowSystemTest {
protected:
    // The next configure notice for `w`, waiting up to three seconds.
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> NextConfigureNotice(xcb_window_t w) {
        xcb_flush(c_);
        for (int i = 0; i < 300; ++i) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(e, &std::free);
                if ((e->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
                    reinterpret_cast<xcb_configure_notify_event_t*>(e)->window == w)
                    return event;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {nullptr, &std::free};
    }
    void WatchStructure(xcb_window_t w) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
    }
};

TEST_F(X11MoveNoticeTest, AMoveKeepingTheSizeIsToldFromEveryOtherNotice) {
    const xcb_window_t w = NewWindow(30, 40);
    const xcb_window_t other = NewWindow(30, 40);
    WatchStructure(w);
    WatchStructure(other);

    system_.Place(Handle(w), 200, 150, 30, 40);
    auto moved = NextConfigureNotice(w);
    ASSERT_TRUE(moved);
    const auto notice = system_.MoveNoticeOf("xcb_generic_event_t", moved.get(), Handle(w), 30, 40);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->x, 200);
    EXPECT_EQ(notice->y, 150);
    // The same event under another toolkit's type name, or for a window of another size.
    EXPECT_FALSE(system_.MoveNoticeOf("windows_generic_MSG", moved.get(), Handle(w), 30, 40));
    EXPECT_FALSE(system_.MoveNoticeOf("xcb_generic_event_t", moved.get(), Handle(w), 31, 40));
    EXPECT_FALSE(system_.MoveNoticeOf("xcb_generic_event_t", moved.get(), Handle(other), 30, 40));
    EXPECT_FALSE(system_.MoveNoticeOf("xcb_generic_event_t", nullptr, Handle(w), 30, 40));

    system_.Place(Handle(w), 200, 150, 50, 40);  // a resize is news for the toolkit
    auto resized = NextConfigureNotice(w);
    ASSERT_TRUE(resized);
    EXPECT_FALSE(system_.MoveNoticeOf("xcb_generic_event_t", resized.get(), Handle(w), 30, 40));

    xcb_map_window(c_, other);  // a notice of another kind
    xcb_flush(c_);
    xcb_generic_event_t* e = nullptr;
    for (int i = 0; i < 300 && !e; ++i) {
        e = xcb_poll_for_event(c_);
        if (!e) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(system_.MoveNoticeOf("xcb_generic_event_t", e, Handle(other), 30, 40));
    std::free(e);
    xcb_destroy_window(c_, w);
    xcb_destroy_window(c_, other);
}

// A window manager moves a window it took in on the window's behalf and tells it so itself, in
// root coordinates: the notice the overlay meets on every step of following the pointer.
TEST_F(X11MoveNoticeTest, AManagersNoticeOfAMoveGivesTheNewPlace) {
    if (!HasWindowManager()) GTEST_SKIP() << "no window manager on this display";
    const xcb_window_t w = NewWindow(30, 40);
    system_.KeepOutOfTheWay(Handle(w));  // undecorated, so the place asked for is the place
    WatchStructure(w);
    xcb_map_window(c_, w);
    xcb_flush(c_);
    ASSERT_TRUE(test::WaitFor([&] { return Viewable(w); }, 300));

    for (const auto& [x, y] : {std::pair{300, 200}, std::pair{310, 207}}) {
        system_.Place(Handle(w), x, y, 30, 40);
        std::optional<MoveNotice> notice;
        for (int i = 0; i < 5 && !(notice && notice->x == x && notice->y == y); ++i) {
            auto event = NextConfigureNotice(w);
            ASSERT_TRUE(event);
            notice = system_.MoveNoticeOf("xcb_generic_event_t", event.get(), Handle(w), 30, 40);
        }
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->x, x);
        EXPECT_EQ(notice->y, y);
    }
    xcb_destroy_window(c_, w);
}

}  // namespace
}  // namespace vp

namespace vp {
namespace {

// The stacking is read from the root's children, bottom to top, as the server keeps them.
class X11StayInFrontTest : public X11OverlayWindowSystemTest {
protected:
    std::vector<xcb_window_t> Stack() {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr));
        if (!tree) return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }
    bool Above(xcb_window_t upper, xcb_window_t lower) {
        const std::vector<xcb_window_t> stack = Stack();
        const auto u = std::find(stack.begin(), stack.end(), upper);
        const auto l = std::find(stack.begin(), stack.end(), lower);
        return u != stack.end() && l != stack.end() && u > l;
    }
    // Takes the news as the program does, whenever the descriptor says some arrived, until none
    // has come for a tenth of a second.
    void Settle() {
        for (int i = 0; i < 50; ++i) {
            pollfd fd{system_.StackingNewsDescriptor(), POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0) return;
            system_.TakeStackingNews();
        }
    }
    // A frame as fluxbox makes them: override-redirect, with a client reparented into it.
    xcb_window_t NewFrame() {
        const xcb_window_t frame = NewWindow(30, 30, true);
        const xcb_window_t client = NewWindow(10, 10);
        xcb_reparent_window(c_, client, frame, 0, 0);
        xcb_map_window(c_, client);
        xcb_map_window(c_, frame);
        xcb_flush(c_);
        return frame;
    }
    // The overlay as the program shows it.
    xcb_window_t NewKeptWindow() {
        const xcb_window_t w = NewWindow(20, 20);
        system_.KeepOutOfTheWay(Handle(w));
        xcb_map_window(c_, w);
        xcb_flush(c_);
        return w;
    }
};

TEST_F(X11StayInFrontTest, NoWindowManagerTakesTheWindowOn) {
    const xcb_window_t w = NewKeptWindow();
    XcbReply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->override_redirect);
    ASSERT_TRUE(test::WaitFor([&] { return Viewable(w); }, 300));
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->parent, screen_->root) << "a window manager framed the window";
    xcb_destroy_window(c_, w);
}

// Managed windows that come up go behind the kept window again; other override-redirect windows
// (menus, tool tips) stay in front of it.
TEST_F(X11StayInFrontTest, InFrontTheWindowGoesBackOverManagedWindowsButNotMenus) {
    const xcb_window_t w = NewKeptWindow();
    system_.StayInFront(Handle(w), true);
    const xcb_window_t frame = NewFrame();
    Settle();
    EXPECT_TRUE(Above(w, frame)) << "a frame shown stayed in front";

    const xcb_window_t menu = NewWindow(10, 10, true);
    xcb_map_window(c_, menu);
    xcb_flush(c_);
    Settle();
    EXPECT_TRUE(Above(menu, w)) << "raised over a menu";

    const std::uint32_t raise = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, frame, XCB_CONFIG_WINDOW_STACK_MODE, &raise);
    xcb_flush(c_);
    Settle();
    EXPECT_TRUE(Above(w, frame)) << "a frame raised stayed in front";
    ASSERT_EQ(xcb_connection_has_error(c_), 0);
    for (const xcb_window_t window : {w, frame, menu}) xcb_destroy_window(c_, window);
}

// Not on top, the window goes behind the managed window in front, and those shown later stay in
// front of it, as of a normal window.
TEST_F(X11StayInFrontTest, NotInFrontManagedWindowsComeInFront) {
    const xcb_window_t w = NewKeptWindow();
    system_.StayInFront(Handle(w), true);
    const xcb_window_t frame = NewFrame();
    Settle();
    ASSERT_TRUE(Above(w, frame));

    system_.StayInFront(Handle(w), false);
    Settle();
    EXPECT_TRUE(Above(frame, w)) << "still in front of the frame";
    const xcb_window_t later = NewFrame();
    Settle();
    EXPECT_TRUE(Above(later, w)) << "raised over a window shown later";

    system_.StayInFront(Handle(w), true);
    Settle();
    EXPECT_TRUE(Above(w, later) && Above(w, frame));
    ASSERT_EQ(xcb_connection_has_error(c_), 0);
    for (const xcb_window_t window : {w, frame, later}) xcb_destroy_window(c_, window);
}

}  // namespace
}  // namespace vp
