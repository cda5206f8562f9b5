#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/ScreenRect.h"
#include "platform/x11/X11Monitors.h"

struct xcb_connection_t;

namespace vp {

// Keeps one window in front of the windows a window manager stacks, on a connection of its own.
// Managers put a focused fullscreen window above every other window they manage, docks and
// "above" windows included, so the kept window is one they leave alone (override-redirect), and
// it is restacked whenever the root's substructure news shows a managed window shown or moved in
// the stack: nothing is polled. It goes right above the topmost managed window, never to the very
// top: other override-redirect windows there (menus, tool tips, another copy of the program, a
// screen locker or saver) stay in front of it, so two programs doing the same never fight, and
// nothing of the window shows on a locked or blanked screen. Such a screen cover is one window over
// the whole screen, or several that together leave no monitor bare (one per monitor).
class X11StackingWatch {
public:
    // Connects to $DISPLAY. Without a display it keeps nothing and brings no news.
    X11StackingWatch();
    ~X11StackingWatch();
    X11StackingWatch(const X11StackingWatch&) = delete;
    X11StackingWatch& operator=(const X11StackingWatch&) = delete;

    // Readable when news may have arrived; -1 without a connection.
    int Descriptor() const;
    // In front (onTop): the window goes in front now and whenever a managed window comes up.
    // Otherwise it goes behind the managed window in front, and managed windows shown from now on
    // come in front of it, as they would of a normal window. 0 keeps no window.
    void Keep(std::uint32_t window, bool onTop);
    // Reads all that arrived and restacks the kept window as Keep asked.
    void TakeNews();
    // A window that goes right below the kept one whenever that is restacked; 0 for none.
    void SetCompanion(std::uint32_t window) { companion_ = window; }
    // Whether unmanaged windows above every managed one cover every monitor now (a locker or a
    // saver that tells nobody), as the last look at the stack found; known once a window is
    // kept, and followed from then on, also while the kept window is hidden.
    std::optional<bool> Covered() const { return covered_; }

private:
    // One of the root's children as the stacking sees it.
    struct Child {
        std::uint32_t window = 0;
        bool viewable = false;
        bool managed = false;
        // An override-redirect window that no manager stacks: menus, tool tips, lockers.
        bool unmanaged = false;
        // With its border.
        ScreenRect rect;
    };
    // A window the manager stacks: any that is not override-redirect.
    // WORKAROUND(fluxbox): fluxbox wraps its clients in override-redirect frames, which count as
    // managed too.
    bool Managed(std::uint32_t window, bool overrideRedirect) const;
    // Whether news of an override-redirect window may be of one that covers the screen: it is at
    // least as large as a monitor.
    bool MayCover(int x, int y, int width, int height);
    // The lowest of the unmanaged windows above `top` (the topmost managed one) that together
    // cover every monitor, counted from the top of the stack down; -1 for none.
    int Cover(const std::vector<Child>& stack, int top);
    // Looks at the stack afresh for Covered().
    void LookForCover();
    // The root's children, bottom to top; empty when the server would not tell.
    std::vector<Child> Stack();
    // The topmost viewable managed child of the root other than the kept window; 0 for none.
    std::uint32_t TopManaged();
    // Puts the kept window right above the topmost managed window and below any screen cover
    // above that, unless it is there already (so that nothing is restacked at rest). Returns
    // whether it was restacked.
    bool PutInFront();
    void StackCompanion();

    xcb_connection_t* c_ = nullptr;
    std::uint32_t root_ = 0;
    int rootWidth_ = 0;
    int rootHeight_ = 0;
    std::uint32_t window_ = 0;
    bool onTop_ = true;
    std::uint32_t companion_ = 0;
    std::optional<X11Monitors> monitors_;
    std::optional<bool> covered_;
    // Windows a client was reparented into.
    std::unordered_set<std::uint32_t> frames_;
    // Managed windows shown since the kept window left the front.
    std::unordered_set<std::uint32_t> newcomers_;
};

}  // namespace vp
