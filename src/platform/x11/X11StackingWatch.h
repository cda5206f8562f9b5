#pragma once

#include <cstdint>
#include <unordered_set>

struct xcb_connection_t;

namespace vp {

// Keeps one window in front of the windows a window manager stacks, on a connection of its own.
// Managers put a focused fullscreen window above every other window they manage, docks and
// "above" windows included, so the kept window is one they leave alone (override-redirect), and
// it is restacked whenever the root's substructure news shows a managed window shown or moved in
// the stack: nothing is polled. Other override-redirect windows (menus, tool tips, another copy of
// the program) are left in front of it; restacking over them would start a fight between two
// programs doing the same.
class X11StackingWatch {
public:
    // Connects to $DISPLAY. Without a display it keeps nothing and brings no news.
    X11StackingWatch();
    ~X11StackingWatch();
    X11StackingWatch(const X11StackingWatch&) = delete;
    X11StackingWatch& operator=(const X11StackingWatch&) = delete;

    // Readable when news may have arrived; -1 without a connection.
    int Descriptor() const;
    // In front (onTop): the window is raised now and whenever a managed window comes up. Otherwise
    // it goes behind the managed window in front, and managed windows shown from now on come in
    // front of it, as they would of a normal window. 0 keeps no window.
    void Keep(std::uint32_t window, bool onTop);
    // Reads all that arrived and restacks the kept window as Keep asked.
    void TakeNews();
    // A window that goes right below the kept one whenever that is restacked; 0 for none.
    void SetCompanion(std::uint32_t window) { companion_ = window; }

private:
    // A window the manager stacks: any that is not override-redirect, and the override-redirect
    // frames some managers (fluxbox) wrap their clients in.
    bool Managed(std::uint32_t window, bool overrideRedirect) const;
    // The topmost viewable managed child of the root other than the kept window; 0 for none.
    std::uint32_t TopManaged();

    xcb_connection_t* c_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t window_ = 0;
    bool onTop_ = true;
    std::uint32_t companion_ = 0;
    void StackCompanion();
    // Windows a client was reparented into.
    std::unordered_set<std::uint32_t> frames_;
    // Managed windows shown since the kept window left the front.
    std::unordered_set<std::uint32_t> newcomers_;
};

}  // namespace vp
