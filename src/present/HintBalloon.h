#pragma once

#include <string>

namespace vp {

// A control's hint as a small balloon beside the pointer, shown once the pointer has rested.
class IHintBalloon {
public:
    virtual ~IHintBalloon() = default;
    // The pointer is over something with this hint, at a point on the screen in the window
    // system's pixels. Offered again with the same text, the balloon keeps its place and time.
    virtual void Offer(const std::string& text, int screenX, int screenY) = 0;
    // Nothing with a hint is under the pointer any more.
    virtual void Withdraw() = 0;
};

}  // namespace vp
