#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "ScreenRect.h"

namespace vp {

// Keys and buttons heard going down or up, by code (0..255).
struct InputChanges {
    std::bitset<256> pressed;
    std::bitset<256> released;

    bool Any() const { return pressed.any() || released.any(); }
};

// The platform's view of the keyboard and the pointer, in Windows virtual-key codes.
// State is global and does not depend on which window has the focus.
//
// A backend may answer all questions asked within one moment (one tick or one handler) from a
// single snapshot; EndMoment() tells it the moment is over, so the next question asks afresh.
class IKeyInput {
public:
    virtual ~IKeyInput() = default;

    // True while the key or mouse button with this code (0..255) is held.
    virtual bool AsyncKeyDown(int code) = 0;

    // The 256-entry key state table: bit 0x80 set for each held code. False if it cannot be read.
    virtual bool KeyboardState(std::array<std::uint8_t, 256>& state) = 0;

    // The system's name for the key with this code (0..255), "" when no key has it.
    // Single-byte (Windows-1252) text.
    virtual std::string SystemKeyName(int code) = 0;

    // The pointer's position on the screen; false if it cannot be read.
    virtual bool CursorPos(int& x, int& y) = 0;

    // The whole rectangle of the monitor that shows the point (x, y), or of the nearest one where
    // none does; false where the platform cannot tell.
    virtual bool MonitorAt(int x, int y, ScreenRect& monitor) {
        (void)x;
        (void)y;
        (void)monitor;
        return false;
    }

    // How many frames a second the monitor that shows (x, y) draws; 0 where the platform cannot
    // tell.
    virtual int RefreshRateAt(int x, int y) {
        (void)x;
        (void)y;
        return 0;
    }

    virtual void EndMoment() {}

    // What went down or up since the last call, heard as the system's input events rather than
    // sampled, so that a press that begins and ends between two samples (a touchpad tap) is not
    // lost. Each call hands over what it returns and starts afresh. A platform that hears no
    // events reports nothing, and its presses are only seen by sampling.
    virtual InputChanges TakeInputChanges() { return {}; }

    // While the session is locked nothing may be read, as what is typed is a password: a backend
    // that reads the input devices itself lets them go until resumed. What was heard before is
    // dropped either way.
    virtual void Suspend(bool suspended) { (void)suspended; }
};

}  // namespace vp
