// The overlay's own window on a real X server ($DISPLAY; scripts/test.sh runs openbox on it),
// driven through IOverlaySurface as the program drives it, with input from XTEST (xdotool). The
// surface talks to the server on connections of its own: the test reads what the server made of
// it on another, after WaitUntilShown.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "RecordedSurfaceEvents.h"
#include "TestDisplay.h"
#include "core/Colors.h"
#include "platform/x11/X11OverlaySurface.h"
#include "platform/x11/XcbReply.h"
#include "present/OverlayShape.h"
#include "present/OverlaySurface.h"

namespace vp {
namespace {

using test::Held;
using test::Kinds;
using test::RecordedSurfaceEvents;
using test::Shell;
using test::WaitFor;

// Pictures as text, one character a pixel:
//   '.' the key colour, 'k' the key colour with a zero alpha byte (still the key),
//   '#' black, 'w' white, 'g' green, 'q' the key's number read the wrong way round (red and blue
//   swapped).
std::uint32_t PixelOf(char c) {
    switch (c) {
        case '.':
            return ArgbOf(kKeyColor);
        case 'k':
            return ArgbOf(kKeyColor) & 0x00FFFFFFu;
        case 'w':
            return 0xFFFFFFFFu;
        case 'g':
            return 0xFF00FF00u;
        case 'q':
            return 0xFF000000u | kKeyColor;
        default:
            return 0xFF000000u;
    }
}

using Art = std::vector<std::string>;

ArgbImage PictureOf(const Art& art) {
    ArgbImage picture(static_cast<int>(art[0].size()), static_cast<int>(art.size()));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.At(x, y) =
                PixelOf(art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    return picture;
}

// What must show of `art`: every pixel but those drawn with one of `cut`.
Art Expected(const Art& art, const std::string& cut = ".k") {
    Art shown = art;
    for (std::string& row : shown)
        for (char& c : row) c = cut.find(c) != std::string::npos ? '.' : '#';
    return shown;
}

OverlayShape PlainCut(const ArgbImage& picture, ColorValue key = kKeyColor) {
    return OverlayShape::Of(picture, key, 255);
}

class X11OverlaySurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) throw std::runtime_error("no X display (set DISPLAY)");
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    void TearDown() override {
        for (const xcb_window_t w : made_) xcb_destroy_window(c_, w);
        surface_.reset();
        EXPECT_EQ(xcb_connection_has_error(c_), 0) << "the test's connection was closed";
        xcb_disconnect(c_);
    }

    static OverlaySurfaceStart Start(bool onTop = true) {
        return {"Overlay surface test " + std::to_string(getpid()), "vp-surface-test", onTop};
    }
    IOverlaySurface& NewSurface(const OverlaySurfaceStart& start = Start()) {
        surface_.reset();
        events_ = RecordedSurfaceEvents();
        surface_ = CreateX11OverlaySurface(start, events_);
        return *surface_;
    }
    xcb_window_t Window() const { return static_cast<xcb_window_t>(surface_->WindowId()); }

    // Places the surface and has it show `picture` cut by `shape`; returns once it shows.
    void ShowPicture(int x, int y, const ArgbImage& picture, const OverlayShape& shape) {
        surface_->Place(x, y, picture.Width(), picture.Height());
        surface_->Paint(picture);
        surface_->Cut(shape, picture);
        surface_->Show();
        surface_->WaitUntilShown();
        ASSERT_TRUE(WaitFor([&] { return Viewable(Window()); }, 300));
    }

    // Waits for the surface's news as the program's event loop does: true when a descriptor is
    // readable or news already arrived.
    bool AwaitNews(int timeoutMs) {
        if (surface_->NewsWaiting()) return true;
        std::vector<pollfd> fds;
        for (const int fd : surface_->NewsDescriptors()) fds.push_back({fd, POLLIN, 0});
        return ::poll(fds.data(), fds.size(), timeoutMs) > 0;
    }
    // Takes the news whenever some arrived until done() holds; false after three seconds.
    template <typename Done>
    bool TakeNewsUntil(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (AwaitNews(50)) surface_->TakeNews();
        }
        return true;
    }
    // Takes the news until none has come for a tenth of a second.
    void Settle() {
        // A round trip first: once the server has answered it, it has dealt with this
        // connection's requests and sent the window's connection their news, however slowly a
        // loaded machine lets it run.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        for (int i = 0; i < 50 && AwaitNews(100); ++i) surface_->TakeNews();
    }

    xcb_window_t NewWindow(int x, int y, int width, int height, bool overrideRedirect = false,
                           std::uint32_t background = 0) {
        const xcb_window_t w = xcb_generate_id(c_);
        const std::uint32_t values[] = {background, overrideRedirect ? 1u : 0u};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen_->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        return w;
    }

    xcb_window_t Made(xcb_window_t w) {
        made_.push_back(w);
        return w;
    }
    // A managed window as fluxbox frames them: override-redirect, with a client reparented into
    // it.
    xcb_window_t NewFrame(int x = 10, int y = 10, int width = 30, int height = 30) {
        const xcb_window_t frame = Made(NewWindow(x, y, width, height, true));
        const xcb_window_t client = NewWindow(0, 0, 10, 10);
        xcb_reparent_window(c_, client, frame, 0, 0);
        xcb_map_window(c_, client);
        xcb_map_window(c_, frame);
        xcb_flush(c_);
        return frame;
    }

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
    XcbReply<xcb_get_property_reply_t> RawProperty(xcb_window_t w, xcb_atom_t property) {
        return XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    }
    // A property of 32-bit values (atoms, cardinals, windows); empty where there is none.
    std::vector<std::uint32_t> Words(xcb_window_t w, xcb_atom_t property) {
        const auto r = RawProperty(w, property);
        if (!r || r->format != 32) return {};
        const auto* begin = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
        return {begin, begin + xcb_get_property_value_length(r.get()) / 4};
    }
    std::vector<std::uint32_t> Words(xcb_window_t w, const char* name) {
        return Words(w, Atom(name));
    }
    // A text property and its type.
    std::pair<std::string, xcb_atom_t> Text(xcb_window_t w, xcb_atom_t property) {
        const auto r = RawProperty(w, property);
        if (!r || r->format != 8) return {};
        const auto* begin = static_cast<const char*>(xcb_get_property_value(r.get()));
        return {std::string(begin, begin + xcb_get_property_value_length(r.get())), r->type};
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
    Art Shape(const ArgbImage& picture, xcb_shape_kind_t kind = XCB_SHAPE_SK_BOUNDING) {
        return Shape(Window(), picture.Width(), picture.Height(), kind);
    }

    bool Viewable(xcb_window_t w) {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    bool HasWindowManager() { return !Words(screen_->root, "_NET_SUPPORTING_WM_CHECK").empty(); }

    // The screen's pixels in a rectangle, 0xRRGGBB, rows top first.
    std::vector<std::uint32_t> ScreenPixels(int x, int y, int width, int height) {
        XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root,
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                          0xFFFFFFFFu),
            nullptr));
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                          static_cast<std::size_t>(height));
        if (!image || xcb_get_image_data_length(image.get()) != static_cast<int>(pixels.size() * 4))
            return {};
        std::memcpy(pixels.data(), xcb_get_image_data(image.get()), pixels.size() * 4);
        for (std::uint32_t& p : pixels) p &= 0xFFFFFFu;
        return pixels;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    RecordedSurfaceEvents events_;
    std::unique_ptr<IOverlaySurface> surface_;
    // Windows of the test's own, destroyed at its end.
    std::vector<xcb_window_t> made_;
};

// Born unmanaged: no window manager ever takes it on, so none frames, focuses, lists or stacks
// it, also a manager started while it shows. Its properties still tell compositors, task bars
// and tools what it is.
TEST_F(X11OverlaySurfaceTest, IsAnUnmanagedDockOffTaskBarsThatTakesNoFocusAndIsFoundByName) {
    const OverlaySurfaceStart start = Start();
    IOverlaySurface& surface = NewSurface(start);
    EXPECT_NE(dynamic_cast<X11OverlaySurface*>(&surface), nullptr);
    const xcb_window_t w = Window();
    ASSERT_NE(w, 0u);
    surface.WaitUntilShown();

    XcbReply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->override_redirect) << "not override-redirect before the first show";
    EXPECT_EQ(Words(w, "_NET_WM_WINDOW_TYPE"), Atoms({"_NET_WM_WINDOW_TYPE_DOCK"}));
    // WM_HINTS: flags with InputHint (bit 0), then the input field, which says no.
    const std::vector<std::uint32_t> hints = Words(w, XCB_ATOM_WM_HINTS);
    ASSERT_GE(hints.size(), 2u);
    EXPECT_TRUE(hints[0] & 1u);
    EXPECT_EQ(hints[1], 0u);
    EXPECT_EQ(Text(w, XCB_ATOM_WM_NAME).first, start.title);
    EXPECT_EQ(Text(w, Atom("_NET_WM_NAME")), std::make_pair(start.title, Atom("UTF8_STRING")));
    EXPECT_EQ(Words(w, "_NET_WM_PID"),
              std::vector<std::uint32_t>{static_cast<std::uint32_t>(getpid())});
    EXPECT_EQ(Text(w, XCB_ATOM_WM_CLASS).first,
              start.programName + '\0' + start.programName + '\0');
    // A process number names a process only on its own machine.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(Text(w, XCB_ATOM_WM_CLIENT_MACHINE).first, host);

    surface.Place(40, 50, 20, 10);
    surface.Paint(ArgbImage(20, 10, 0xFF000000u));
    surface.Show();
    surface.WaitUntilShown();
    ASSERT_TRUE(WaitFor([&] { return Viewable(w); }, 300));
    Settle();
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->parent, screen_->root) << "a window manager framed the window";
    if (HasWindowManager()) {
        const std::vector<std::uint32_t> clients = Words(screen_->root, "_NET_CLIENT_LIST");
        EXPECT_EQ(std::count(clients.begin(), clients.end(), w), 0) << "a manager lists it";
    }
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    ASSERT_TRUE(focus);
    EXPECT_NE(focus->focus, w);
}

// No manager owns an unmanaged window's state: the window writes it itself, then and later.
TEST_F(X11OverlaySurfaceTest, StateIsOffTaskBarsAndPagersAndAboveOnlyWhileKeptInFront) {
    const std::vector<xcb_atom_t> skip =
        Atoms({"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    const xcb_atom_t above = Atom("_NET_WM_STATE_ABOVE");
    const auto state = [&] {
        std::vector<std::uint32_t> atoms = Words(Window(), "_NET_WM_STATE");
        std::sort(atoms.begin(), atoms.end());
        return atoms;
    };
    const auto wanted = [&](bool onTop) {
        std::vector<std::uint32_t> atoms = skip;
        if (onTop) atoms.push_back(above);
        std::sort(atoms.begin(), atoms.end());
        return atoms;
    };
    for (const bool onTop : {true, false}) {
        SCOPED_TRACE(onTop ? "started on top" : "started not on top");
        IOverlaySurface& surface = NewSurface(Start(onTop));
        surface.WaitUntilShown();
        EXPECT_EQ(state(), wanted(onTop));
        surface.KeepInFront(!onTop);
        surface.WaitUntilShown();
        EXPECT_EQ(state(), wanted(!onTop)) << "before the show";

        surface.Place(40, 50, 20, 10);
        surface.Show();
        surface.KeepInFront(onTop);
        surface.WaitUntilShown();
        Settle();
        EXPECT_EQ(state(), wanted(onTop)) << "while shown";
    }
}

TEST_F(X11OverlaySurfaceTest, CutIsEveryPixelButTheKeyColourAndReplacesTheLastOne) {
    struct Case {
        const char* name;
        Art art;
        ColorValue key;
        std::string cut;  // the characters of `art` drawn in the key colour
    };
    const Case cases[] = {
        {"picture",
         {"......", "..##..",
          "..##..",  // the same runs as the row above: one band
          ".#ww#.",
          "#q..k#",  // the swapped key is a colour like any other; the key without alpha is not
          "######", "......", "#....#"},
         kKeyColor,
         ".k"},
        // A picture with nothing but the key shows nothing, not the whole window.
        {"all key", {".....", ".....", "....."}, kKeyColor, ".k"},
        {"no key", {"#####", "#w#q#"}, kKeyColor, ".k"},
        // The shape's own key, not the program's usual one.
        {"another key", {"gg..#", "#g.gg"}, 0x00FF00, "g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IOverlaySurface& surface = NewSurface();
        const ArgbImage picture = PictureOf(c.art);
        surface.Place(10, 10, picture.Width(), picture.Height());
        const ArgbImage whole(picture.Width(), picture.Height(), 0xFF000000u);
        surface.Cut(PlainCut(whole), whole);  // an earlier cut
        surface.Cut(PlainCut(picture, c.key), picture);
        surface.WaitUntilShown();
        EXPECT_EQ(Shape(picture), Expected(c.art, c.cut));
    }
}

// More rectangles than a plain request holds: the server would take one big request for an empty
// region.
TEST_F(X11OverlaySurfaceTest, CutLargerThanOneRequestArrivesWhole) {
    const int perRequest = 65535 / 2;
    const int width = 2048;  // a run every other pixel: 1024 rectangles a row
    const int height = 2 * perRequest / (width / 2) + 2;  // three requests' worth
    Art art(static_cast<std::size_t>(height), std::string(width, '.'));
    for (int y = 0; y < height; ++y)
        for (int x = (y % 2); x < width; x += 2)
            art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    IOverlaySurface& surface = NewSurface();
    const ArgbImage picture = PictureOf(art);
    surface.Place(0, 0, width, height);

    surface.Cut(PlainCut(picture), picture);
    surface.WaitUntilShown();

    EXPECT_TRUE(Shape(picture) == Expected(art));
}

// Where nothing blends the opacity the window is thinned to a screen door: the shape is the door,
// but the whole picture still takes the clicks (X11OverlayPointerTest).
TEST_F(X11OverlaySurfaceTest, AThinnedCutIsTheDoor) {
    const Art art = {"##..#", "#w..#", "##..#", "##..#"};
    IOverlaySurface& surface = NewSurface();
    const ArgbImage picture = PictureOf(art);
    surface.Place(10, 10, picture.Width(), picture.Height());
    // Half the opacity keeps every other row.
    const OverlayShape door = OverlayShape::Of(picture, kKeyColor, 128);
    ASSERT_TRUE(door.thinned);

    surface.Cut(door, picture);
    surface.WaitUntilShown();

    EXPECT_EQ(Shape(picture), Art({"##..#", ".....", "##..#", "....."}));
    surface.Cut(PlainCut(picture), picture);  // opaque again
    surface.WaitUntilShown();
    EXPECT_EQ(Shape(picture), Expected(art));
}

// What reaches the screen: the picture exactly, each channel in its place, and where the key
// colour is cut out, what lies below. A new picture shows at once, also one of another size.
TEST_F(X11OverlaySurfaceTest, ThePictureShowsExactlyAndCutPixelsShowWhatLiesBelow) {
    const int x = 200, y = 150, width = 24, height = 9;
    const std::uint32_t red = 0xFF0000;
    const xcb_window_t below = NewWindow(x, y, width, height, /*overrideRedirect=*/true, red);
    xcb_map_window(c_, below);
    xcb_flush(c_);
    ASSERT_TRUE(WaitFor([&] { return Viewable(below); }, 300));

    // Every channel differs from the others and from pixel to pixel; a diagonal of the key.
    const auto pictureOf = [&](int w, int h, std::uint32_t salt) {
        ArgbImage picture(w, h);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                picture.At(px, py) =
                    (px + py) % 7 == 0
                        ? ArgbOf(kKeyColor)
                        : 0xFF000000u | ((static_cast<std::uint32_t>(px) * 10u + salt) << 16) |
                              ((static_cast<std::uint32_t>(py) * 25u + salt) << 8) |
                              ((static_cast<std::uint32_t>(px * py) + 3u * salt) & 0xFFu);
        return picture;
    };
    // The screen where the red window lies, with `picture` in its top left corner.
    const auto shownOf = [&](const ArgbImage& picture) {
        std::vector<std::uint32_t> shown;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                const std::uint32_t p = px < picture.Width() && py < picture.Height()
                                            ? picture.At(px, py) & 0xFFFFFFu
                                            : red;
                shown.push_back(p == (ArgbOf(kKeyColor) & 0xFFFFFFu) ? red : p);
            }
        return shown;
    };

    IOverlaySurface& surface = NewSurface();
    const ArgbImage first = pictureOf(width, height, 0);
    ShowPicture(x, y, first, PlainCut(first));
    EXPECT_EQ(ScreenPixels(x, y, width, height), shownOf(first));

    const ArgbImage second = pictureOf(width, height, 7);
    surface.Paint(second);
    surface.Cut(PlainCut(second), second);
    surface.WaitUntilShown();
    EXPECT_EQ(ScreenPixels(x, y, width, height), shownOf(second)) << "the same size";

    const ArgbImage smaller = pictureOf(width - 5, height - 3, 3);
    surface.Place(x, y, smaller.Width(), smaller.Height());
    surface.Paint(smaller);
    surface.Cut(PlainCut(smaller), smaller);
    surface.WaitUntilShown();
    EXPECT_EQ(ScreenPixels(x, y, width, height), shownOf(smaller)) << "another size";
    xcb_destroy_window(c_, below);
}

// Letting clicks through empties the input region alone, and holds across a new cut; taking them
// again gives the input back wherever the picture is.
TEST_F(X11OverlaySurfaceTest, LettingClicksThroughEmptiesTheInputRegionUntilTakenBack) {
    const Art art = {"..##", "#..#"};
    const Art none = {"....", "...."};
    IOverlaySurface& surface = NewSurface();
    const ArgbImage picture = PictureOf(art);
    surface.Place(10, 10, 4, 2);
    surface.Cut(PlainCut(picture), picture);

    surface.LetClicksThrough(true);
    surface.WaitUntilShown();
    EXPECT_EQ(Shape(picture, XCB_SHAPE_SK_INPUT), none);
    EXPECT_EQ(Shape(picture), Expected(art));
    const Art next = {"####", "...."};
    const ArgbImage nextPicture = PictureOf(next);
    surface.Cut(PlainCut(nextPicture), nextPicture);
    surface.WaitUntilShown();
    EXPECT_EQ(Shape(picture, XCB_SHAPE_SK_INPUT), none);

    surface.LetClicksThrough(false);
    surface.WaitUntilShown();
    // No input region of its own: the server takes input within the bounding region.
    EXPECT_EQ(Shape(picture, XCB_SHAPE_SK_INPUT), Art({"####", "####"}));
    EXPECT_EQ(Shape(picture), Expected(next));
}

// A compositor reads the opacity from the window; fully opaque it has nothing to blend.
TEST_F(X11OverlaySurfaceTest, OpacityIsWrittenForACompositorAndRemovedWhenFull) {
    struct Step {
        std::uint8_t alpha;
        std::vector<std::uint32_t> property;
    };
    const Step steps[] = {
        {128, {0x80808080u}}, {0, {0u}}, {255, {}}, {255, {}}, {1, {0x01010101u}},
        {254, {0xFEFEFEFEu}},
    };
    IOverlaySurface& surface = NewSurface();
    surface.WaitUntilShown();
    EXPECT_EQ(Words(Window(), "_NET_WM_WINDOW_OPACITY"), std::vector<std::uint32_t>{});
    for (const Step& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.alpha));
        surface.SetOpacity(step.alpha, kKeyColor);
        surface.WaitUntilShown();
        EXPECT_EQ(Words(Window(), "_NET_WM_WINDOW_OPACITY"), step.property);
    }
}

// A compositing manager is whoever owns _NET_WM_CM_S<screen>: this test plays one on a connection
// of its own, and the news arrives through the surface's descriptors without being asked for.
TEST_F(X11OverlaySurfaceTest, CompositorStartAndStopArriveAsNews) {
    int screenNumber = 0;
    xcb_connection_t* manager = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(manager), 0);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    const xcb_atom_t selection = Atom(name.c_str());
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr));
    if (owner && owner->owner) {
        xcb_disconnect(manager);
        GTEST_SKIP() << "a compositing manager runs on this display";
    }

    IOverlaySurface& surface = NewSurface();
    EXPECT_FALSE(surface.OpacityShows());
    Settle();
    EXPECT_EQ(events_.screenChanges, 0);

    const xcb_window_t owning = xcb_generate_id(manager);
    xcb_create_window(manager, XCB_COPY_FROM_PARENT, owning, screen_->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(manager, owning, selection, XCB_CURRENT_TIME);
    xcb_flush(manager);
    EXPECT_TRUE(TakeNewsUntil([&] { return surface.OpacityShows(); }))
        << "no news of the compositor's start";
    EXPECT_EQ(events_.screenChanges, 1);

    // A compositor that ends without a word: its connection closes.
    xcb_disconnect(manager);
    EXPECT_TRUE(TakeNewsUntil([&] { return !surface.OpacityShows(); }))
        << "no news of the compositor's end";
    EXPECT_EQ(events_.screenChanges, 2);
}

// The stacking is read from the root's children, bottom to top, as the server keeps them, and the
// news taken as the program's event loop takes it.
class X11OverlayStackingTest : public X11OverlaySurfaceTest {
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
    // A window the window manager takes on; returns its frame, once shown.
    xcb_window_t NewManagedWindow() {
        const xcb_window_t client = Made(NewWindow(10, 10, 30, 30));
        xcb_map_window(c_, client);
        xcb_flush(c_);
        xcb_window_t frame = 0;
        EXPECT_TRUE(WaitFor(
            [&] {
                XcbReply<xcb_query_tree_reply_t> tree(
                    xcb_query_tree_reply(c_, xcb_query_tree(c_, client), nullptr));
                frame = tree && tree->parent != screen_->root ? tree->parent : 0;
                return frame && Viewable(client);
            },
            300))
            << "the window manager did not frame the window";
        // Not the client's own parent: the child of the root it lies in.
        for (xcb_window_t w = frame; w;) {
            XcbReply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
            if (!tree || tree->parent == screen_->root) break;
            w = frame = tree->parent;
        }
        return frame;
    }
    // The overlay as the program shows it.
    IOverlaySurface& ShowSurface(bool onTop) {
        IOverlaySurface& surface = NewSurface(Start(onTop));
        ShowPicture(20, 20, ArgbImage(20, 20, 0xFF000000u),
                    PlainCut(ArgbImage(20, 20, 0xFF000000u)));
        return surface;
    }
};

// Managed windows that come up go behind the kept window again; other override-redirect windows
// (menus, tool tips) stay in front of it.
TEST_F(X11OverlayStackingTest, InFrontTheWindowGoesBackOverManagedWindowsButNotMenus) {
    ShowSurface(true);
    const xcb_window_t w = Window();
    const xcb_window_t frame = NewFrame();
    Settle();
    EXPECT_TRUE(Above(w, frame)) << "a frame shown stayed in front";

    const xcb_window_t menu = Made(NewWindow(10, 10, 10, 10, true));
    xcb_map_window(c_, menu);
    xcb_flush(c_);
    Settle();
    EXPECT_TRUE(Above(menu, w)) << "raised over a menu";

    const std::uint32_t raise = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, frame, XCB_CONFIG_WINDOW_STACK_MODE, &raise);
    xcb_flush(c_);
    Settle();
    EXPECT_TRUE(Above(w, frame)) << "a frame raised stayed in front";

    if (HasWindowManager()) {
        const xcb_window_t managed = NewManagedWindow();
        Settle();
        EXPECT_TRUE(Above(w, managed)) << "a window the manager took on stayed in front";
    }
}

// Not on top, the window goes behind the managed window in front, and those shown later stay in
// front of it, as of a normal window.
TEST_F(X11OverlayStackingTest, NotInFrontManagedWindowsComeInFront) {
    IOverlaySurface& surface = ShowSurface(true);
    const xcb_window_t w = Window();
    const xcb_window_t frame = NewFrame();
    Settle();
    ASSERT_TRUE(Above(w, frame));

    surface.KeepInFront(false);
    Settle();
    EXPECT_TRUE(Above(frame, w)) << "still in front of the frame";
    const xcb_window_t later = NewFrame();
    Settle();
    EXPECT_TRUE(Above(later, w)) << "raised over a window shown later";

    surface.KeepInFront(true);
    Settle();
    EXPECT_TRUE(Above(w, later) && Above(w, frame));
}

// A window shown while the surface is not on top from the start also comes in front.
TEST_F(X11OverlayStackingTest, StartedNotOnTopManagedWindowsComeInFront) {
    ShowSurface(false);
    const xcb_window_t later = NewFrame();
    Settle();
    EXPECT_TRUE(Above(later, Window()));
}

// Real presses from XTEST on the shown window, taken as the program takes news.
class X11OverlayPointerTest : public X11OverlaySurfaceTest {
protected:
    // Ten columns of the key colour on the right; the rest of the picture black and white.
    static constexpr int kWidth = 40, kHeight = 30, kKeyFrom = 30;

    void SetUp() override {
        X11OverlaySurfaceTest::SetUp();
        Shell("xdotool mousemove 5 5");  // away from the window
    }

    static ArgbImage Picture() {
        ArgbImage picture(kWidth, kHeight, 0xFF000000u);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (x >= kKeyFrom)
                    picture.At(x, y) = ArgbOf(kKeyColor);
                else if ((x + y) % 3 == 0)
                    picture.At(x, y) = 0xFFFFFFFFu;
        return picture;
    }
    // The surface showing Picture() at x_, y_, thinned to half its rows where asked.
    IOverlaySurface& ShowSurface(bool thinned = false) {
        IOverlaySurface& surface = NewSurface();
        const ArgbImage picture = Picture();
        ShowPicture(x_, y_, picture, OverlayShape::Of(picture, kKeyColor, thinned ? 128 : 255));
        Settle();
        events_.pointer.clear();
        return surface;
    }
    void MoveTo(int x, int y) {
        x_ = x;
        y_ = y;
        surface_->Place(x, y, kWidth, kHeight);
        surface_->WaitUntilShown();
    }
    // Puts the pointer on the window's pixel x, y.
    void PointAt(int x, int y) {
        Shell("xdotool mousemove " + std::to_string(x_ + x) + " " + std::to_string(y_ + y));
    }
    // Clicks at the window's pixel x, y and takes the news: until the release came where the
    // click is to arrive, else until none came for a while.
    void ClickAt(int x, int y, int button = 1, bool arrives = true) {
        const std::size_t before = events_.Clicks().size();
        PointAt(x, y);
        Shell("xdotool click " + std::to_string(button));
        if (arrives) TakeNewsUntil([&] { return events_.Clicks().size() >= before + 2; });
        Settle();
    }

    // Where the window is on the screen.
    int x_ = 300;
    int y_ = 200;
};

TEST_F(X11OverlayPointerTest, AMoveAPressAndAReleaseArriveWithPlaceButtonsAndTime) {
    ShowSurface();
    PointAt(12, 7);
    ASSERT_TRUE(TakeNewsUntil([&] { return !events_.Of(PointerEvent::Kind::kMove).empty(); }))
        << "no move arrived: " << Kinds(events_.pointer);
    const PointerEvent move = events_.Of(PointerEvent::Kind::kMove).back();
    EXPECT_EQ(move.x, 12);
    EXPECT_EQ(move.y, 7);
    EXPECT_EQ(move.screenX, x_ + 12);
    EXPECT_EQ(move.screenY, y_ + 7);
    EXPECT_TRUE(move.before.buttons.Empty());

    {
        Held button("button 1");
        ASSERT_TRUE(TakeNewsUntil([&] { return !events_.Of(PointerEvent::Kind::kPress).empty(); }))
            << "no press arrived: " << Kinds(events_.pointer);
    }
    ASSERT_TRUE(TakeNewsUntil([&] { return !events_.Of(PointerEvent::Kind::kRelease).empty(); }))
        << "no release arrived: " << Kinds(events_.pointer);
    ASSERT_EQ(Kinds(events_.Clicks()), "press release");
    const PointerEvent press = events_.Clicks()[0];
    const PointerEvent release = events_.Clicks()[1];
    for (const PointerEvent& e : {press, release}) {
        EXPECT_EQ(e.button, MouseButton::kLeft);
        EXPECT_EQ(e.x, 12);
        EXPECT_EQ(e.y, 7);
        EXPECT_EQ(e.screenX, x_ + 12);
        EXPECT_EQ(e.screenY, y_ + 7);
        EXPECT_FALSE(e.before.ctrl || e.before.shift || e.before.alt);
        EXPECT_FALSE(e.pointerTaken);
    }
    EXPECT_TRUE(press.before.buttons.Empty());
    EXPECT_EQ(release.before.buttons, MouseButtons(MouseButton::kLeft));
    EXPECT_NE(press.timeMs, 0u);
    EXPECT_GE(release.timeMs, press.timeMs);
    EXPECT_LT(release.timeMs - press.timeMs, 10000u);
    EXPECT_GE(press.timeMs, move.timeMs);
}

// A tap (a touchpad's, or a click too quick for any poll) is a press and a release back to back:
// both arrive, in order, also when read while the program waited for the server after a frame,
// where they no longer make a descriptor readable.
TEST_F(X11OverlayPointerTest, ATapArrivesAsAPressAndARelease) {
    IOverlaySurface& surface = ShowSurface();
    ClickAt(5, 5);
    EXPECT_EQ(Kinds(events_.Clicks()), "press release");

    events_.pointer.clear();
    Shell("xdotool click 1");
    surface.WaitUntilShown();
    ASSERT_TRUE(AwaitNews(0)) << "the event loop would sleep with the tap unread";
    surface.TakeNews();
    EXPECT_EQ(Kinds(events_.Clicks()), "press release");
}

// Leaving the window ends a drag; a leave because another program grabbed the pointer says so.
TEST_F(X11OverlayPointerTest, ALeaveSaysWhetherAnotherProgramTookThePointer) {
    const auto leaves = [&] { return events_.Of(PointerEvent::Kind::kLeave); };
    ShowSurface();
    PointAt(5, 5);
    Shell("xdotool mousemove 5 5");
    ASSERT_TRUE(TakeNewsUntil([&] { return !leaves().empty(); })) << Kinds(events_.pointer);
    EXPECT_FALSE(leaves().back().pointerTaken);

    PointAt(5, 5);
    ASSERT_TRUE(TakeNewsUntil([&] { return !events_.Of(PointerEvent::Kind::kEnter).empty(); }));
    events_.pointer.clear();
    XcbReply<xcb_grab_pointer_reply_t> grab(xcb_grab_pointer_reply(
        c_,
        xcb_grab_pointer(c_, 0, screen_->root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);
    EXPECT_TRUE(TakeNewsUntil([&] { return !leaves().empty(); })) << Kinds(events_.pointer);
    EXPECT_TRUE(!leaves().empty() && leaves().back().pointerTaken);
    xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
    xcb_flush(c_);
}

TEST_F(X11OverlayPointerTest, EachButtonArrivesByItsNameAndTheWheelNotAtAll) {
    struct Case {
        int button;
        std::optional<MouseButton> arrives;
    };
    const Case cases[] = {
        {1, MouseButton::kLeft},  {2, MouseButton::kMiddle},
        {3, MouseButton::kRight}, {4, std::nullopt},  // the wheel's steps
        {5, std::nullopt},
    };
    ShowSurface();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        events_.pointer.clear();
        ClickAt(5, 5, c.button, c.arrives.has_value());
        const std::vector<PointerEvent> clicks = events_.Clicks();
        if (!c.arrives) {
            EXPECT_EQ(Kinds(clicks), "");
            continue;
        }
        ASSERT_EQ(Kinds(clicks), "press release");
        EXPECT_EQ(clicks[0].button, *c.arrives);
        EXPECT_EQ(clicks[1].button, *c.arrives);
        EXPECT_TRUE(clicks[0].before.buttons.Empty());
        EXPECT_EQ(clicks[1].before.buttons, MouseButtons(*c.arrives));
    }
}

TEST_F(X11OverlayPointerTest, AModifierHeldDuringAPressArrivesWithIt) {
    struct Case {
        const char* key;
        bool ctrl, shift, alt;
    };
    const Case cases[] = {
        {"Control_L", true, false, false},
        {"Shift_L", false, true, false},
        {"Alt_L", false, false, true},
    };
    ShowSurface();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        events_.pointer.clear();
        {
            Held key(c.key);
            ClickAt(5, 5);
        }
        const std::vector<PointerEvent> clicks = events_.Clicks();
        ASSERT_EQ(Kinds(clicks), "press release");
        for (const PointerEvent& e : clicks) {
            EXPECT_EQ(e.before.ctrl, c.ctrl);
            EXPECT_EQ(e.before.shift, c.shift);
            EXPECT_EQ(e.before.alt, c.alt);
        }
    }
}

// Where the window lets a press through to what lies below, the surface hears nothing of it;
// where the screen door thins the picture, its holes still take the picture's presses. Each case
// ends with a press the window surely takes, so that a press that came late would show.
TEST_F(X11OverlayPointerTest, PressesArriveWhereThePictureTakesThem) {
    enum class Before { kNothing, kClicksThrough, kHide, kMove, kManagedWindowShown };
    struct Case {
        const char* name;
        bool thinned;
        Before before;
        int x, y;
        bool arrives;
    };
    const Case cases[] = {
        {"on the picture", false, Before::kNothing, 5, 5, true},
        {"on the key colour", false, Before::kNothing, kKeyFrom + 3, 5, false},
        {"letting clicks through", false, Before::kClicksThrough, 5, 5, false},
        {"in a hole of the door", true, Before::kNothing, 5, 5, true},
        {"on the key colour in a hole of the door", true, Before::kNothing, kKeyFrom + 3, 5, false},
        {"letting clicks through a door", true, Before::kClicksThrough, 5, 5, false},
        {"hidden with a door", true, Before::kHide, 5, 5, false},
        // Following the pointer: the holes' clicks move with the window.
        {"in a hole of a door moved", true, Before::kMove, 5, 5, true},
        // The window goes back in front of it, and what takes the holes' clicks with it.
        {"in a hole of a door over a window shown since", true, Before::kManagedWindowShown, 5, 5,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x_ = 300;
        y_ = 200;
        IOverlaySurface& surface = ShowSurface(c.thinned);
        if (c.before == Before::kClicksThrough) surface.LetClicksThrough(true);
        if (c.before == Before::kHide) surface.Hide();
        if (c.before == Before::kMove) MoveTo(x_ + 100, y_ + 50);
        if (c.before == Before::kManagedWindowShown) {
            NewFrame(x_, y_, kWidth, kHeight);
            Settle();
        }
        surface.WaitUntilShown();
        ClickAt(c.x, c.y, 1, c.arrives);

        surface.LetClicksThrough(false);
        surface.Show();
        surface.WaitUntilShown();
        ClickAt(2, 1);  // on the picture, in a hole of every door

        const std::vector<PointerEvent> presses = events_.Of(PointerEvent::Kind::kPress);
        ASSERT_EQ(presses.size(), c.arrives ? 2u : 1u) << Kinds(events_.Clicks());
        if (c.arrives) {
            EXPECT_EQ(presses[0].x, c.x);
            EXPECT_EQ(presses[0].y, c.y);
            EXPECT_EQ(presses[0].screenX, x_ + c.x);
            EXPECT_EQ(presses[0].screenY, y_ + c.y);
        }
        EXPECT_EQ(presses.back().x, 2);
        EXPECT_EQ(presses.back().y, 1);
    }
}

}  // namespace
}  // namespace vp
