#include "platform/wayland/WaylandKeyInput.h"

#include <utility>

#include "core/WakeSource.h"
#include "platform/wayland/LibinputDevices.h"
#include "platform/wayland/SessionKeyboard.h"

namespace vp {

namespace {

constexpr int kShift = 16, kCtrl = 17, kAlt = 18;

// Buttons, Ctrl, Shift and Alt are what the click display shows at once.
bool IsPress(const wayland::DeviceInputState& state, const wayland::DeviceEvent& event) {
    if (event.kind == wayland::DeviceEvent::Kind::kButton) return true;
    for (const std::uint8_t vk : state.CodesOf(event.kind, event.code))
        if (vk == kShift || vk == kCtrl || vk == kAlt) return true;
    return false;
}

}  // namespace

WaylandKeyInput::WaylandKeyInput(std::unique_ptr<wayland::IDeviceEventSource> devices,
                                 xkb::KeyTable table)
    : devices_(std::move(devices)), state_(std::move(table)) {}

std::unique_ptr<WaylandKeyInput> WaylandKeyInput::ForSession() {
    std::optional<xkb::KeyTable> table = wayland::KeyTableFor(wayland::ReadSessionRuleNames());
    return std::make_unique<WaylandKeyInput>(
        std::make_unique<wayland::LibinputDevices>(wayland::ReadSessionPointerSettings()),
        table ? std::move(*table) : xkb::KeyTable{});
}

void WaylandKeyInput::Dispatch() {
    devices_->Dispatch([this](const wayland::DeviceEvent& event) {
        if (!suspended_ && state_.Hear(event))
            news_ |= IsPress(state_, event) ? kWakeKeys | kWakePress : kWakeKeys;
    });
}

unsigned WaylandKeyInput::TakeNews() {
    return std::exchange(news_, kWakeNone);
}

void WaylandKeyInput::BeginMoment() {
    if (momentOpen_) return;
    momentOpen_ = true;
    Dispatch();
}

void WaylandKeyInput::EndMoment() {
    momentOpen_ = false;
}

bool WaylandKeyInput::AsyncKeyDown(int code) {
    BeginMoment();
    return state_.Held(code);
}

bool WaylandKeyInput::KeyboardState(std::array<std::uint8_t, 256>& state) {
    BeginMoment();
    state = state_.State();
    return true;
}

std::string WaylandKeyInput::SystemKeyName(int code) {
    if (code < 0 || code > 255) return {};
    return state_.Table().nameOfVk[static_cast<std::size_t>(code)];
}

// A Wayland client is told where the pointer is only over its own surfaces.
bool WaylandKeyInput::CursorPos(int& /*x*/, int& /*y*/) {
    return false;
}

void WaylandKeyInput::Suspend(bool suspended) {
    suspended_ = suspended;
    devices_->Suspend(suspended);
    // The devices' last events (their keys let go as they close) are read and dropped.
    Dispatch();
    state_.Forget();
    news_ = kWakeNone;
}

InputChanges WaylandKeyInput::TakeInputChanges() {
    return state_.TakeChanges();
}

}  // namespace vp
