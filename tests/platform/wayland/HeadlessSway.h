#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct wl_display;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace vp::test {

// A private headless sway (tests/support/headless-sway.sh) for one test program: one output of
// 1280 x 1024 at 0,0 on a black background, no input devices. Needs root, to run sway as a user
// of its own; the tests connect to its sockets by path.
class HeadlessSway {
public:
    // Starts one in a fresh folder and waits for its background; Failure() says why it did
    // not start.
    HeadlessSway();
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    bool Runs() const { return failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    // The absolute path of its Wayland socket, for $WAYLAND_DISPLAY.
    const std::string& Display() const { return display_; }

    // Ends it, as a compositor that quits.
    void Stop();
    // swaymsg with these arguments; true when it succeeded.
    bool Command(const std::string& arguments) const;
    // The screen's pixels in a rectangle as 0xRRGGBB, row by row (grim); empty when that failed.
    std::vector<std::uint32_t> Screenshot(int x, int y, int width, int height) const;

private:
    std::string folder_;
    std::string display_;
    std::string ipc_;
    std::string failure_;
    bool stopped_ = true;
};

// A pointer device of the tests' own on the compositor's seat (the virtual pointer protocol): it
// gives the seat a pointer, and it moves and presses as a mouse would, at times it chooses. Each
// call returns once the compositor has handled it.
class VirtualPointer {
public:
    // Raises std::runtime_error when the compositor makes none.
    explicit VirtualPointer(const std::string& display);
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    // To a point of the 1280 x 1024 output.
    void MoveTo(int x, int y, std::uint32_t timeMs);
    // A kernel button code: 0x110 left, 0x111 right, 0x112 middle.
    void Button(std::uint32_t button, bool pressed, std::uint32_t timeMs);

private:
    void Done();

    wl_display* display_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

}  // namespace vp::test
