#pragma once

namespace vp {

// Frames a second assumed where the platform cannot tell the display's own.
inline constexpr int kAssumedRefreshRate = 60;

// The follow tick's period for a display drawing `refreshRate` frames a second (0: unknown): one
// frame, in whole milliseconds rounded up, so that no frame sees the overlay moved twice.
inline int FramePeriodMs(int refreshRate) {
    const int rate = refreshRate > 0 ? refreshRate : kAssumedRefreshRate;
    return rate >= 1000 ? 1 : (1000 + rate - 1) / rate;
}

}  // namespace vp
