#pragma once

#include "core/WakeSource.h"

namespace vp::test {

// News brought by the test: set `news`, then have the application drain it, as the event loop
// does when a real source's descriptor is ready.
class FakeWakeSource : public IWakeSource {
  public:
    explicit FakeWakeSource(unsigned covers) : covers(covers) {}

    unsigned covers;
    unsigned news = kWakeNone;

    int Fd() const override { return -1; }
    unsigned Covers() const override { return covers; }
    unsigned Drain() override {
        const unsigned drained = news;
        news = kWakeNone;
        return drained;
    }
};

}  // namespace vp::test
