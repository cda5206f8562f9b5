#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "present/OverlaySurface.h"

namespace vp::test {

// What an overlay surface tells the program, kept for a test to read; a hook runs on each pointer
// event, as the program's drag does.
class RecordedSurfaceEvents final : public IOverlaySurfaceEvents {
public:
    void Pointer(const PointerEvent& event) override {
        pointer.push_back(event);
        if (onPointer) onPointer(event);
    }
    void ScreenChanged() override { ++screenChanges; }
    void CloseAsked() override {}
    void SessionLock(LockSource source, bool locked) override {
        lockNews.push_back({source, locked});
    }

    std::vector<PointerEvent> Of(PointerEvent::Kind kind) const {
        std::vector<PointerEvent> found;
        for (const PointerEvent& e : pointer)
            if (e.kind == kind) found.push_back(e);
        return found;
    }
    // Presses and releases, the pointer's moves over the window left out.
    std::vector<PointerEvent> Clicks() const {
        std::vector<PointerEvent> found;
        for (const PointerEvent& e : pointer)
            if (e.kind == PointerEvent::Kind::kPress || e.kind == PointerEvent::Kind::kRelease)
                found.push_back(e);
        return found;
    }

    std::vector<PointerEvent> pointer;
    std::function<void(const PointerEvent&)> onPointer;
    int screenChanges = 0;
    std::vector<std::pair<LockSource, bool>> lockNews;
};

// The events' kinds in order, for a failure's message.
inline std::string Kinds(const std::vector<PointerEvent>& events) {
    std::string kinds;
    for (const PointerEvent& e : events) {
        static const char* const names[] = {"press", "release", "move", "enter", "leave"};
        kinds += std::string(kinds.empty() ? "" : " ") + names[static_cast<int>(e.kind)];
    }
    return kinds;
}

}  // namespace vp::test
