// The ticks on the real Qt event loop: they come to rest, a resting timer stays off the loop, and
// news on a wake source's descriptor wakes the ticks it concerns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <memory>

#include "CoreHarness.h"
#include "toolkit/qt/QtTimerHost.h"
#include "toolkit/qt/QtWakeNotifiers.h"

namespace vp::test {
namespace {

// News written into a pipe by the test, read as a real source reads its socket.
class PipeWakeSource : public IWakeSource {
public:
    PipeWakeSource() {
        if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
    }
    ~PipeWakeSource() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void Send(unsigned news) {
        const unsigned char byte = static_cast<unsigned char>(news);
        ASSERT_EQ(::write(fds_[1], &byte, 1), 1);
    }
    int Fd() const override { return fds_[0]; }
    unsigned Covers() const override {
        return kWakeKeys | kWakePress | kWakePointer | kWakeStore | kWakeLayout;
    }
    unsigned Drain() override {
        unsigned news = kWakeNone;
        unsigned char byte = 0;
        while (::read(fds_[0], &byte, 1) == 1) news |= byte;
        return news;
    }

private:
    int fds_[2];
};

class WakeLoop : public ::testing::Test {
protected:
    void SetUp() override {
        h.store.Set(CoreHarness::kKey, "followpointer", 1);
        h.app.AddWakeSource(source);
        h.Create();
        notifiers = std::make_unique<ui::QtWakeNotifiers>(h.app);
        h.app.Run(host);
    }
    bool AllResting() {
        OverlayWindow& o = h.Overlay();
        for (Timer* t : {&o.clickTimer, &o.followTimer, &o.sizeTimer, &o.captionTimer})
            if (!t->Resting()) return false;
        return true;
    }

    PipeWakeSource source;
    CoreHarness h;
    std::unique_ptr<ui::QtWakeNotifiers> notifiers;
    ui::QtTimerHost host{h.app};
};

TEST_F(WakeLoop, TicksRestThenNewsOnTheDescriptorWakesThem) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllResting(); }, 5000));
    EXPECT_FALSE(h.Overlay().held.Any());

    // A resting click tick does not see a press that brings no news.
    h.input.Hold({17});
    QTest::qWait(300);
    EXPECT_FALSE(h.Overlay().held.Any());

    source.Send(kWakeKeys | kWakePress);
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.Overlay().held.Any(); }, 2000));
    EXPECT_EQ(h.TopImage(), 5);
    h.input.ReleaseAll();
    source.Send(kWakeKeys | kWakePress);
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.TopImage() == 1; }, 2000));
    // Once it has seen the release, it rests again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return AllResting(); }, 5000));

    h.input.cursorX = 640;
    source.Send(kWakePointer);
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.Overlay().Left == 645; }, 2000));
}

}  // namespace
}  // namespace vp::test
