#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

struct xcb_connection_t;

namespace vp {

// Keeps one window in front of the windows a window manager stacks, on a connection of its own.
// Managers put a focused fullscreen window above every other window they manage, docks and
// "above" windows included, so the kept window is one they leave alone (override-redirect), and
// it is restacked whenever the root's substructure news shows a managed window shown or moved in
// the stack: nothing is polled. It goes right above the topmost managed window, never to the very
// top: other override-redirect windows there (menus, tool tips, another copy of the program, a
// screen locker or saver) stay in front of it, so two programs doing the same never fight, and
// nothing of the window shows on a locked or blanked screen.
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

private:
    // One of the root's children as the stacking sees it.
    struct Child {
        std::uint32_t window = 0;
        bool viewable = false;
        bool managed = false;
        // An override-redirect window over the whole screen that no manager stacks: a screen
        // locker or saver.
        bool covers = false;
    };
    // A window the manager stacks: any that is not override-redirect.
    // WORKAROUND(fluxbox): fluxbox wraps its clients in override-redirect frames, which count as
    // managed too.
    bool Managed(std::uint32_t window, bool overrideRedirect) const;
    // Whether news of an override-redirect window may be of one that covers the screen.
    bool MayCover(int x, int y, int width, int height) const;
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
    // Windows a client was reparented into.
    std::unordered_set<std::uint32_t> frames_;
    // Managed windows shown since the kept window left the front.
    std::unordered_set<std::uint32_t> newcomers_;
};

}  // namespace vp
