#pragma once

#include <cstdint>
#include <optional>

#include "core/WakeSource.h"
#include "platform/x11/X11WarpRecorder.h"

namespace vp {

class X11KeyInput;

// Tells when keys, buttons or the pointer may have changed, from XInput 2 raw events selected on
// the root window of the key input's own connection. Raw events arrive whichever window has the
// focus or holds a grab, and none arrive while nobody touches the keyboard or the mouse.
//
// Shares the connection: the key input reads every event and hands each on to this watcher, so
// events read during a state question are not lost. Pointer warps made by programs
// (XWarpPointer) are no device input and send no raw event: a recorder on a connection of its
// own reports them. One descriptor (an epoll set of both sockets) stands for both.
class X11InputWatcher final : public IWakeSource {
public:
    // kNews: tells of input so that the ticks may rest. kPressesOnly: tells nothing, and the
    // ticks poll; the key input still hears every press and release, read off the connection
    // whenever the ticks ask for the state.
    enum class Mode { kNews, kPressesOnly };

    // Selects the raw events on the key input's connection, and records warps on the display
    // named (null: $DISPLAY), which must be the key input's. Without XInput 2 on the server it
    // covers nothing and hears no press; without RECORD it covers no pointer moves.
    explicit X11InputWatcher(X11KeyInput& input, const char* displayName = nullptr,
                             Mode mode = Mode::kNews);
    ~X11InputWatcher() override;
    X11InputWatcher(const X11InputWatcher&) = delete;
    X11InputWatcher& operator=(const X11InputWatcher&) = delete;

    // Whether the server has XInput 2 and the raw events were selected.
    bool Available() const { return available_; }

    int Fd() const override;
    // kWakeKeys, kWakePress, kWakeMonitors and kWakeLayout while the connection works and XInput 2
    // is there,
    // with kWakePointer while warps are recorded too; else nothing.
    unsigned Covers() const override;
    // kWakeKeys for key and button presses and releases, and with kWakeLayout for layout changes;
    // kWakePress
    // for buttons and modifiers; kWakePointer for pointer motion and warps; kWakeMonitors with
    // kWakePointer for changes of the screen's size or monitors, which may call for the overlay
    // to go elsewhere.
    unsigned Drain() override;
    // What the key input read off the connection while it asked for the state.
    unsigned TakeQueued() override;
    // Selects the raw button events while presses or keys are wanted, the raw key events while
    // keys are, and the raw motion while the pointer is.
    void Want(unsigned reasons) override;

private:
    void OnEvent(const void* event);
    unsigned TakeNews();

    X11KeyInput& input_;
    std::optional<X11WarpRecorder> warps_;
    int epoll_ = -1;
    int warpsFd_ = -1;
    bool warpsWatched_ = false;
    bool available_ = false;
    // The raw events selected now (kWakeKeys, kWakePointer).
    unsigned selected_ = kWakeNone;
    std::uint8_t opcode_ = 0;
    unsigned pending_ = kWakeNone;
    std::uint64_t tableBuilds_ = 0;
    std::uint64_t modifierChanges_ = 0;
    std::uint64_t screenChanges_ = 0;
};

}  // namespace vp
