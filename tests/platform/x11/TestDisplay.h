#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

struct xcb_connection_t;

namespace vp::test {

// Runs a shell command (xdotool, setxkbmap); throws when it fails.
void Shell(const std::string& command);

// Waits up to tries x 10 ms for something the server or the window manager does on its own time
// (mapping, focus, a property); true once done() is.
template <typename Done>
bool WaitFor(Done done, int tries = 200) {
    for (int i = 0; i < tries; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The test's own client on $DISPLAY: a focused window and facts about the current layout.
class TestDisplay {
public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    // Maps a window of our own and gives it the input focus; waits until the server agrees.
    void ShowFocusedWindow();
    bool WindowHasFocus();
    // Puts the pointer on the window's centre, so that clicks land on it and not on the desktop.
    void PointAtWindow();
    int WindowCentreX() const { return centreX_; }
    int WindowCentreY() const { return centreY_; }

    // The keycode that types this keysym on the first level of the current layout, 0 if none.
    int KeycodeOf(std::uint32_t keysym);

    // Locks the keyboard group (a layout switch that sends only XKB state notifications).
    void LockGroup(int group);

private:
    xcb_connection_t* conn_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t window_ = 0;
    int centreX_ = 0;
    int centreY_ = 0;
};

// A key or mouse button held through xdotool for the guard's lifetime.
class Held {
public:
    // What xdotool presses: a key ("a", "F5", or a keycode such as "105"), or "button N".
    explicit Held(std::string what);
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    std::string what_;
    bool button_;
};

// An X server of the test's own, on a display number the server picks.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    const std::string& Display() const { return display_; }
    void Kill();

private:
    int pid_ = -1;
    std::string display_;
};

}  // namespace vp::test
