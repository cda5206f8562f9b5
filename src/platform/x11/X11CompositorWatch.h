#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace vp {

// Whether a compositing manager runs on the default screen, kept up to date on a connection of
// its own: a compositor owns the selection _NET_WM_CM_S<screen>, and XFixes reports every change
// of its owner, so nothing has to be polled.
class X11CompositorWatch {
public:
    // Connects to $DISPLAY. Without a display or XFixes it reports no compositor and no news.
    X11CompositorWatch();
    ~X11CompositorWatch();
    X11CompositorWatch(const X11CompositorWatch&) = delete;
    X11CompositorWatch& operator=(const X11CompositorWatch&) = delete;

    bool Runs() const { return owner_ != 0; }
    // Readable when news may have arrived; -1 without a connection.
    int Descriptor() const;
    // Reads all that arrived; true when Runs() changed.
    bool TakeNews();

private:
    xcb_connection_t* c_ = nullptr;
    std::uint8_t xfixesEvent_ = 0;
    std::uint32_t selection_ = 0;
    std::uint32_t owner_ = 0;
};

}  // namespace vp
