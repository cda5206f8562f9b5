#include "platform/wayland/LibinputDevices.h"

#include <dirent.h>
#include <fcntl.h>
#include <libinput.h>
#include <libudev.h>
#include <linux/input-event-codes.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <string_view>

namespace vp::wayland {

namespace {

int OpenRestricted(const char* path, int flags, void* userData) {
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd >= 0) return fd;
    const int err = errno;
    if (err == EACCES || err == EPERM) *static_cast<bool*>(userData) = true;
    return -err;
}

void CloseRestricted(int fd, void* /*userData*/) {
    ::close(fd);
}

constexpr libinput_interface kInterface{OpenRestricted, CloseRestricted};

// libinput would write to stderr for every device it may not open; the user is told once, in
// words that say what to do.
void Quiet(libinput* /*context*/, libinput_log_priority /*priority*/, const char* /*format*/,
           va_list /*args*/) {}

bool IsReadable(libinput_device* device) {
    return libinput_device_has_capability(device, LIBINPUT_DEVICE_CAP_KEYBOARD) ||
           libinput_device_has_capability(device, LIBINPUT_DEVICE_CAP_POINTER);
}

// Whether a device node in `folder` may not be read: where udev lists no device to libinput
// (a container), the nodes themselves still tell.
bool AnyNodeRefused(const char* folder) {
    DIR* dir = ::opendir(folder);
    if (!dir) return errno == EACCES;
    bool refused = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with("event")) continue;
        const std::string path = std::string(folder) + "/" + entry->d_name;
        if (::access(path.c_str(), R_OK) != 0 && errno == EACCES) refused = true;
    }
    ::closedir(dir);
    return refused;
}

}  // namespace

std::string CurrentUserName() {
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_name) return user->pw_name;
    const char* name = std::getenv("USER");
    return name && *name ? name : "$USER";
}

std::string InputDeviceProblem(bool anyReadable, bool anyRefused, const std::string& userName) {
    if (anyReadable) return {};
    if (anyRefused) return InputGroupAdvice(userName);
    return "found no keyboard or mouse: on Wayland, Veltrane Pro 1.0 reads them from /dev/input "
           "and finds none there, so no press shows until one is plugged in.";
}

std::string InputGroupAdvice(const std::string& userName) {
    return "cannot read the keyboard and mouse: on Wayland, Veltrane Pro 1.0 reads them from "
           "/dev/input, which needs membership of the \"input\" group. To grant it: sudo usermod "
           "-aG input " +
           userName + ", then log out and in again.";
}

LibinputDevices::LibinputDevices(PointerSettings settings, const char* seat) : settings_(settings) {
    udev_ = udev_new();
    if (!udev_) return;
    context_ = libinput_udev_create_context(&kInterface, &refused_, udev_);
    if (!context_) return;
    libinput_log_set_handler(context_, Quiet);
    if (libinput_udev_assign_seat(context_, seat) != 0) {
        libinput_unref(context_);
        context_ = nullptr;
        return;
    }
    // The devices there now are added at once: count them before anyone asks.
    Dispatch([](const DeviceEvent&) {});
}

LibinputDevices::~LibinputDevices() {
    if (context_) libinput_unref(context_);
    if (udev_) udev_unref(udev_);
}

int LibinputDevices::Fd() const {
    return context_ ? libinput_get_fd(context_) : -1;
}

void LibinputDevices::Suspend(bool suspended) {
    if (!context_) return;
    if (suspended)
        libinput_suspend(context_);
    else
        libinput_resume(context_);
}

void LibinputDevices::Dispatch(const std::function<void(const DeviceEvent&)>& hear) {
    if (!context_) return;
    libinput_dispatch(context_);
    while (libinput_event* event = libinput_get_event(context_)) {
        Handle(event, hear);
        libinput_event_destroy(event);
    }
}

void LibinputDevices::Handle(libinput_event* event,
                             const std::function<void(const DeviceEvent&)>& hear) {
    switch (libinput_event_get_type(event)) {
        case LIBINPUT_EVENT_DEVICE_ADDED: {
            libinput_device* device = libinput_event_get_device(event);
            if (IsReadable(device)) readable_.insert(device);
            // Our context starts from libinput's defaults, not from what the compositor set.
            if (libinput_device_config_left_handed_is_available(device))
                libinput_device_config_left_handed_set(device, settings_.leftHanded ? 1 : 0);
            if (settings_.tapToClick && libinput_device_config_tap_get_finger_count(device) > 0)
                libinput_device_config_tap_set_enabled(device, *settings_.tapToClick
                                                                   ? LIBINPUT_CONFIG_TAP_ENABLED
                                                                   : LIBINPUT_CONFIG_TAP_DISABLED);
            break;
        }
        case LIBINPUT_EVENT_DEVICE_REMOVED:
            readable_.erase(libinput_event_get_device(event));
            break;
        case LIBINPUT_EVENT_KEYBOARD_KEY: {
            libinput_event_keyboard* key = libinput_event_get_keyboard_event(event);
            hear({DeviceEvent::Kind::kKey, libinput_event_keyboard_get_key(key),
                  libinput_event_keyboard_get_key_state(key) == LIBINPUT_KEY_STATE_PRESSED,
                  libinput_event_keyboard_get_time_usec(key)});
            break;
        }
        case LIBINPUT_EVENT_POINTER_BUTTON: {
            libinput_event_pointer* button = libinput_event_get_pointer_event(event);
            hear({DeviceEvent::Kind::kButton, libinput_event_pointer_get_button(button),
                  libinput_event_pointer_get_button_state(button) == LIBINPUT_BUTTON_STATE_PRESSED,
                  libinput_event_pointer_get_time_usec(button)});
            break;
        }
        // A pen's tip on a tablet clicks as the left button does.
        case LIBINPUT_EVENT_TABLET_TOOL_TIP: {
            libinput_event_tablet_tool* tool = libinput_event_get_tablet_tool_event(event);
            hear({DeviceEvent::Kind::kButton, BTN_LEFT,
                  libinput_event_tablet_tool_get_tip_state(tool) == LIBINPUT_TABLET_TOOL_TIP_DOWN,
                  libinput_event_tablet_tool_get_time_usec(tool)});
            break;
        }
        default:
            break;
    }
}

std::string LibinputDevices::Problem() const {
    const bool readable = context_ && !readable_.empty();
    return InputDeviceProblem(readable, !readable && (refused_ || AnyNodeRefused(kDeviceFolder)),
                              CurrentUserName());
}

}  // namespace vp::wayland
