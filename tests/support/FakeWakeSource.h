#pragma once

#include "core/WakeSource.h"

namespace vp::test {

// News brought by the test: Happen(), then have the application drain it, as the event loop
// does when a real source's descriptor is ready. Like a source that stops listening, it never
// hears of what is not wanted at the moment it happens.
class FakeWakeSource : public IWakeSource {
public:
    explicit FakeWakeSource(unsigned covers) : covers(covers) {}

    unsigned covers;
    unsigned news = kWakeNone;
    unsigned wanted = ~0u;

    void Happen(unsigned what) { news |= what & wanted; }

    int Fd() const override { return -1; }
    unsigned Covers() const override { return covers; }
    unsigned Drain() override {
        const unsigned drained = news;
        news = kWakeNone;
        return drained;
    }
    void Want(unsigned reasons) override { wanted = reasons; }
};

}  // namespace vp::test
