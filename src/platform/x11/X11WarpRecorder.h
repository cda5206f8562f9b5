#pragma once

#include <memory>

struct xcb_connection_t;

namespace vp {

// Tells when a program warps the pointer (XWarpPointer, which xdotool's absolute moves use too, or
// XInput 2's XIWarpPointer, which GTK 3 uses).
// A warp moves the pointer without device input and sends no raw event, so the RECORD extension
// copies every WarpPointer request of any client to a connection of our own instead.
class X11WarpRecorder {
public:
    // Connects to the display (null: $DISPLAY). Without RECORD, or without the display, it is
    // not Available() and tells nothing.
    explicit X11WarpRecorder(const char* displayName = nullptr);
    ~X11WarpRecorder();
    X11WarpRecorder(const X11WarpRecorder&) = delete;
    X11WarpRecorder& operator=(const X11WarpRecorder&) = delete;

    // While recording works; false once the connection has failed.
    bool Available() const;
    // The recording connection's socket; -1 when not Available().
    int Fd() const;
    // True when a warp was recorded since the last call. Never waits.
    bool Drain();

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const;
    };
    std::unique_ptr<xcb_connection_t, Disconnect> conn_;
    bool recording_ = false;
    unsigned int enableSequence_ = 0;
};

}  // namespace vp
