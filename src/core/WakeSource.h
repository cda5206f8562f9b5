#pragma once

#include <functional>

namespace vp {

// What may have changed, as a wake source reports it (bits, combined with |).
enum WakeReason : unsigned {
    kWakeNone = 0,
    // Any key or mouse button went down or up, or the keyboard layout changed.
    kWakeKeys = 1u << 0,
    // The pointer moved, or the monitors it moves over changed.
    kWakePointer = 1u << 1,
    // A settings file was written, replaced or removed.
    kWakeStore = 1u << 2,
    // A mouse button, Ctrl, Shift or Alt went down or up: what the click display shows at once.
    // Every source that reports it reports it also under kWakeKeys, where that is wanted.
    kWakePress = 1u << 3,
    // The screen's size or its monitors changed. Every source that reports it reports it also
    // under kWakePointer, as the pointer's monitor may be another now.
    kWakeMonitors = 1u << 4,
    // The keyboard layout changed, so a key's name may stand for another key now. Every source
    // that reports it reports it also under kWakeKeys.
    kWakeLayout = 1u << 5,
};

// Something the event loop watches so that the ticks need not look on a clock: a descriptor that
// becomes readable when there is news, and a drain that reads the news without waiting.
class IWakeSource {
public:
    virtual ~IWakeSource() = default;

    // The descriptor to watch for reading; -1 when there is none (any longer).
    virtual int Fd() const = 0;

    // The reasons this source reports reliably. Zero when it cannot watch (the platform lacks
    // the facility, or the descriptor broke); what it no longer covers must be polled again.
    virtual unsigned Covers() const = 0;

    // Reads everything pending without waiting; returns what may have changed since the last
    // call (kWake... bits), also for news that arrived by other ways meanwhile.
    virtual unsigned Drain() = 0;

    // News already read off the descriptor by someone else (a connection the source shares),
    // taken without a system call; run after every tick and handler.
    virtual unsigned TakeQueued() { return kWakeNone; }

    // The news someone waits for now (kWake... bits). A source may stop listening for the rest
    // while it is not wanted, where listening costs a wake-up per event: news that comes again
    // is wanted again before anyone relies on it.
    virtual void Want(unsigned reasons) { (void)reasons; }

    // Where the event loop dispatches messages instead of watching descriptors (Windows), a source
    // with no descriptor calls this itself, on the loop's thread, when it has news to drain.
    virtual void SetReadyHandler(std::function<void()> handler) { (void)handler; }
};

}  // namespace vp
