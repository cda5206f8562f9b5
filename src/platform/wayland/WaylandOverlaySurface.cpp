#include "platform/wayland/WaylandOverlaySurface.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "fractional-scale-client-protocol.h"
#include "layer-shell-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-client-protocol.h"

namespace vp {

namespace {

// The buttons as the kernel numbers them (linux/input-event-codes.h).
constexpr std::uint32_t kButtonLeft = 0x110;
constexpr std::uint32_t kButtonRight = 0x111;
constexpr std::uint32_t kButtonMiddle = 0x112;

constexpr const char* kLayerShell = "zwlr_layer_shell_v1";

// The compositor's socket as libwayland finds it: $WAYLAND_DISPLAY, a path or a name in
// $XDG_RUNTIME_DIR. Connected here rather than by wl_display_connect, which would take an
// inherited $WAYLAND_SOCKET first and use it up. Returns -1 and says why in `error`.
int ConnectToCompositor(std::string& error) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) {
        error = "WAYLAND_DISPLAY is not set: this is no Wayland session.";
        return -1;
    }
    std::string path = name;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) {
            error = "XDG_RUNTIME_DIR is not set, so the Wayland display \"" + path +
                    "\" cannot be found.";
            return -1;
        }
        path = std::string(runtime) + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        error = "The Wayland display's path is too long: " + path;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = "Cannot connect to the Wayland compositor at " + path + ": " +
                std::strerror(errno) + '.';
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

wl_display* ConnectDisplay(std::string& error) {
    const int fd = ConnectToCompositor(error);
    if (fd < 0) return nullptr;
    // The display owns the descriptor from here, also when it fails.
    wl_display* display = wl_display_connect_to_fd(fd);
    if (!display)
        error = std::string("Cannot talk to the Wayland compositor: ") + std::strerror(errno) + '.';
    return display;
}

// Premultiplied, as wl_shm's ARGB8888 is.
std::uint32_t Premultiplied(std::uint32_t rgb, std::uint32_t alpha) {
    auto channel = [&](int shift) {
        return ((((rgb >> shift) & 0xFFu) * alpha + 127u) / 255u) << shift;
    };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

struct WaylandOverlaySurface::Output {
    WaylandOverlaySurface* owner = nullptr;
    wl_output* proxy = nullptr;
    std::uint32_t name = 0;
    std::uint32_t version = 0;
    int modeWidth = 0;
    int modeHeight = 0;
    int scale = 1;
    bool turned = false;
    // Its size in logical pixels where the compositor tells it (xdg-output): at a fractional
    // scale the mode divided by the whole-number scale is not.
    zxdg_output_v1* logical = nullptr;
    int logicalWidth = 0;
    int logicalHeight = 0;
    // As the last done event left it.
    int width = 0;
    int height = 0;

    void Describe(zxdg_output_manager_v1* manager);
    void Release();
};

struct WaylandOverlaySurface::Buffer {
    wl_buffer* proxy = nullptr;
    void* data = nullptr;
    std::size_t bytes = 0;
    int width = 0;
    int height = 0;
    // Until the compositor releases it, it may still read it.
    bool busy = false;

    ~Buffer() {
        if (proxy) wl_buffer_destroy(proxy);
        if (data) ::munmap(data, bytes);
    }
};

// A wl_display.sync sent just before the commit that moves the surface: events read before its
// done were made with the surface where it was.
struct WaylandOverlaySurface::PlaceSync {
    WaylandOverlaySurface* owner = nullptr;
    wl_callback* proxy = nullptr;
    int x = 0;
    int y = 0;

    ~PlaceSync() {
        if (proxy) wl_callback_destroy(proxy);
    }
};

struct WaylandOverlaySurface::Listeners {
    static WaylandOverlaySurface& Of(void* data) {
        return *static_cast<WaylandOverlaySurface*>(data);
    }

    static void Global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        Of(data).Bind(name, interface, version);
    }
    static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
        WaylandOverlaySurface& s = Of(data);
        auto& outputs = s.outputs_;
        const auto gone = std::find_if(outputs.begin(), outputs.end(),
                                       [&](const auto& o) { return o->name == name; });
        if (gone == outputs.end()) return;
        if (s.surfaceOutput_ == (*gone)->proxy) s.surfaceOutput_ = nullptr;
        (*gone)->Release();
        outputs.erase(gone);
        s.UpdateDesktop();
    }
    static constexpr wl_registry_listener kRegistry = {&Global, &GlobalRemove};

    static void OutputGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t, std::int32_t, const char*, const char*,
                               std::int32_t transform) {
        static_cast<Output*>(data)->turned = transform % 2 == 1;
    }
    static void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                           std::int32_t height, std::int32_t) {
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        auto* o = static_cast<Output*>(data);
        o->modeWidth = width;
        o->modeHeight = height;
    }
    static void OutputScale(void* data, wl_output*, std::int32_t factor) {
        static_cast<Output*>(data)->scale = std::max(factor, 1);
    }
    static void OutputDone(void* data, wl_output*) {
        auto* o = static_cast<Output*>(data);
        if (o->logicalWidth > 0 && o->logicalHeight > 0) {
            o->width = o->logicalWidth;
            o->height = o->logicalHeight;
        } else {
            const int width = o->modeWidth / o->scale;
            const int height = o->modeHeight / o->scale;
            o->width = o->turned ? height : width;
            o->height = o->turned ? width : height;
        }
        o->owner->UpdateDesktop();
    }
    static void OutputName(void*, wl_output*, const char*) {}
    static void OutputDescription(void*, wl_output*, const char*) {}
    static constexpr wl_output_listener kOutput = {.geometry = &OutputGeometry,
                                                   .mode = &OutputMode,
                                                   .done = &OutputDone,
                                                   .scale = &OutputScale,
                                                   .name = &OutputName,
                                                   .description = &OutputDescription};

    static void LogicalPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
    static void LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
        auto* o = static_cast<Output*>(data);
        o->logicalWidth = width;
        o->logicalHeight = height;
    }
    // Before version 3; from then on the wl_output's done follows.
    static void LogicalDone(void* data, zxdg_output_v1*) { OutputDone(data, nullptr); }
    static void LogicalName(void*, zxdg_output_v1*, const char*) {}
    static void LogicalDescription(void*, zxdg_output_v1*, const char*) {}
    static constexpr zxdg_output_v1_listener kLogical = {.logical_position = &LogicalPosition,
                                                         .logical_size = &LogicalSize,
                                                         .done = &LogicalDone,
                                                         .name = &LogicalName,
                                                         .description = &LogicalDescription};

    static void PreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
        WaylandOverlaySurface& s = Of(data);
        s.preferredScale_ = scale;
        s.UpdateDesktop();
    }
    static constexpr wp_fractional_scale_v1_listener kFractionalScale = {&PreferredScale};

    static void SeatCapabilities(void* data, wl_seat* seat, std::uint32_t caps) {
        WaylandOverlaySurface& s = Of(data);
        const bool hasPointer = caps & WL_SEAT_CAPABILITY_POINTER;
        if (hasPointer && !s.pointer_) {
            s.pointer_ = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(s.pointer_, &kPointer, &s);
        } else if (!hasPointer && s.pointer_) {
            // The last pointer device went, perhaps in the middle of a drag.
            if (s.inside_) s.Leave();
            if (wl_pointer_get_version(s.pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION)
                wl_pointer_release(s.pointer_);
            else
                wl_pointer_destroy(s.pointer_);
            s.pointer_ = nullptr;
        }
    }
    static void SeatName(void*, wl_seat*, const char*) {}
    static constexpr wl_seat_listener kSeat = {.capabilities = &SeatCapabilities,
                                               .name = &SeatName};

    static bool Ours(WaylandOverlaySurface& s, wl_surface* surface) {
        return surface && surface == s.surface_;
    }
    static void PointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface,
                             wl_fixed_t x, wl_fixed_t y) {
        WaylandOverlaySurface& s = Of(data);
        if (!Ours(s, surface)) return;
        // What was pressed elsewhere is not ours to know.
        s.held_ = MouseButtons();
        s.inside_ = true;
        s.Pointer(PointerEvent::Kind::kEnter, wl_fixed_to_int(x), wl_fixed_to_int(y), 0);
    }
    static void PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
        WaylandOverlaySurface& s = Of(data);
        if (!Ours(s, surface)) return;
        // A surface keeps the pointer while a button pressed on it is held: a leave then means
        // the compositor took it away, and the release will never come.
        s.Leave();
    }
    static void PointerMotion(void* data, wl_pointer*, std::uint32_t time, wl_fixed_t x,
                              wl_fixed_t y) {
        Of(data).Pointer(PointerEvent::Kind::kMove, wl_fixed_to_int(x), wl_fixed_to_int(y), time);
    }
    static void PointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t time,
                              std::uint32_t button, std::uint32_t state) {
        WaylandOverlaySurface& s = Of(data);
        MouseButton b = MouseButton::kLeft;
        if (button == kButtonLeft)
            b = MouseButton::kLeft;
        else if (button == kButtonRight)
            b = MouseButton::kRight;
        else if (button == kButtonMiddle)
            b = MouseButton::kMiddle;
        else
            return;
        const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
        s.Pointer(pressed ? PointerEvent::Kind::kPress : PointerEvent::Kind::kRelease, 0, 0, time,
                  b);
        s.held_ = pressed ? s.held_.With(b) : s.held_.Without(b);
    }
    static void PointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
    static void PointerFrame(void*, wl_pointer*) {}
    static void PointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
    static void PointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void PointerAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
    static void PointerAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
    // By name: libwayland's newer versions add events the seat's version never sends.
    static constexpr wl_pointer_listener kPointer = {.enter = &PointerEnter,
                                                     .leave = &PointerLeave,
                                                     .motion = &PointerMotion,
                                                     .button = &PointerButton,
                                                     .axis = &PointerAxis,
                                                     .frame = &PointerFrame,
                                                     .axis_source = &PointerAxisSource,
                                                     .axis_stop = &PointerAxisStop,
                                                     .axis_discrete = &PointerAxisDiscrete,
                                                     .axis_value120 = &PointerAxisValue120};

    static void SurfaceEnter(void* data, wl_surface*, wl_output* output) {
        WaylandOverlaySurface& s = Of(data);
        s.surfaceOutput_ = output;
        s.UpdateDesktop();
    }
    static void SurfaceLeave(void* data, wl_surface*, wl_output* output) {
        WaylandOverlaySurface& s = Of(data);
        if (s.surfaceOutput_ != output) return;
        s.surfaceOutput_ = nullptr;
        s.UpdateDesktop();
    }
    static constexpr wl_surface_listener kSurface = {.enter = &SurfaceEnter,
                                                     .leave = &SurfaceLeave};

    static void Configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                          std::uint32_t, std::uint32_t) {
        WaylandOverlaySurface& s = Of(data);
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        s.role_ = Role::kConfigured;
        s.Apply();
    }
    static void Closed(void* data, zwlr_layer_surface_v1*) {
        // The compositor will not show this surface again (its output went away): a new one
        // takes its place, on whichever output the compositor chooses.
        WaylandOverlaySurface& s = Of(data);
        s.DropSurface();
        s.MakeSurface();
        s.Apply();
    }
    static constexpr zwlr_layer_surface_v1_listener kLayerSurface = {&Configure, &Closed};

    static void BufferRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
    static constexpr wl_buffer_listener kBuffer = {&BufferRelease};

    static void PlaceDone(void* data, wl_callback*, std::uint32_t) {
        auto* sync = static_cast<PlaceSync*>(data);
        WaylandOverlaySurface& s = *sync->owner;
        s.eventOriginX_ = sync->x;
        s.eventOriginY_ = sync->y;
        auto& syncs = s.placeSyncs_;
        // Those sent before it are done too.
        const auto it = std::find_if(syncs.begin(), syncs.end(),
                                     [&](const auto& p) { return p.get() == sync; });
        if (it != syncs.end()) syncs.erase(syncs.begin(), it + 1);
    }
    static constexpr wl_callback_listener kPlaceSync = {&PlaceDone};
};

void WaylandOverlaySurface::Output::Describe(zxdg_output_manager_v1* manager) {
    if (logical || !manager) return;
    logical = zxdg_output_manager_v1_get_xdg_output(manager, proxy);
    zxdg_output_v1_add_listener(logical, &Listeners::kLogical, this);
}

void WaylandOverlaySurface::Output::Release() {
    if (logical) zxdg_output_v1_destroy(logical);
    logical = nullptr;
    if (version >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(proxy);
    else
        wl_output_destroy(proxy);
    proxy = nullptr;
}

WaylandOverlaySurface::WaylandOverlaySurface(const OverlaySurfaceStart& start,
                                             IOverlaySurfaceEvents& events)
    : events_(events),
      namespace_(start.programName.empty() ? "VeltranePro" : start.programName),
      onTop_(start.onTop) {
    std::string error;
    display_ = ConnectDisplay(error);
    if (!display_) throw std::runtime_error(error);
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &Listeners::kRegistry, this);
    // The globals, then what the bound ones say at once (outputs' modes, the seat's pointer).
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
        const int failure = wl_display_get_error(display_);
        Disconnect();
        throw std::runtime_error(std::string("The Wayland compositor broke the connection: ") +
                                 std::strerror(failure) + '.');
    }
    const char* missing = !layerShell_   ? kLayerShell
                          : !compositor_ ? "wl_compositor"
                          : !shm_        ? "wl_shm"
                                         : nullptr;
    if (missing) {
        Disconnect();
        throw std::runtime_error(std::string("The Wayland compositor offers no ") + missing +
                                 ", which the overlay needs to show itself.");
    }
    MakeSurface();
    wl_display_flush(display_);
    // The outputs as they were found are where the program starts from, not news.
    news_.clear();
}

WaylandOverlaySurface::~WaylandOverlaySurface() {
    Disconnect();
}

void WaylandOverlaySurface::Disconnect() {
    if (!display_) return;
    DropSurface();
    placeSyncs_.clear();
    if (pointer_) wl_pointer_destroy(pointer_);
    if (seat_) wl_seat_destroy(seat_);
    for (const auto& o : outputs_) o->Release();
    outputs_.clear();
    if (shm_) wl_shm_destroy(shm_);
    if (viewporter_) wp_viewporter_destroy(viewporter_);
    if (fractionalScales_) wp_fractional_scale_manager_v1_destroy(fractionalScales_);
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (layerShell_) {
        if (layerShellVersion_ >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
            zwlr_layer_shell_v1_destroy(layerShell_);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
    }
    if (compositor_) wl_compositor_destroy(compositor_);
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
    display_ = nullptr;
}

void WaylandOverlaySurface::Bind(std::uint32_t name, const char* interface, std::uint32_t version) {
    auto bind = [&](const wl_interface& type, std::uint32_t upTo) {
        return wl_registry_bind(registry_, name, &type, std::min(version, upTo));
    };
    const std::string_view what = interface;
    if (what == wl_compositor_interface.name && !compositor_) {
        compositorVersion_ = std::min(version, 4u);
        compositor_ = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
    } else if (what == wl_shm_interface.name && !shm_) {
        shm_ = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    } else if (what == kLayerShell && !layerShell_) {
        layerShellVersion_ = std::min(version, 4u);
        layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, 4));
    } else if (what == wp_viewporter_interface.name && !viewporter_) {
        viewporter_ = static_cast<wp_viewporter*>(bind(wp_viewporter_interface, 1));
    } else if (what == wp_fractional_scale_manager_v1_interface.name && !fractionalScales_) {
        fractionalScales_ = static_cast<wp_fractional_scale_manager_v1*>(
            bind(wp_fractional_scale_manager_v1_interface, 1));
    } else if (what == zxdg_output_manager_v1_interface.name && !xdgOutputs_) {
        xdgOutputs_ =
            static_cast<zxdg_output_manager_v1*>(bind(zxdg_output_manager_v1_interface, 3));
        for (const auto& o : outputs_) o->Describe(xdgOutputs_);
    } else if (what == wl_seat_interface.name && !seat_) {
        // The first seat's pointer is the one the user moves.
        seat_ = static_cast<wl_seat*>(bind(wl_seat_interface, 5));
        wl_seat_add_listener(seat_, &Listeners::kSeat, this);
    } else if (what == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->owner = this;
        output->name = name;
        output->version = std::min(version, 4u);
        output->proxy = static_cast<wl_output*>(bind(wl_output_interface, 4));
        wl_output_add_listener(output->proxy, &Listeners::kOutput, output.get());
        output->Describe(xdgOutputs_);
        outputs_.push_back(std::move(output));
    }
}

void WaylandOverlaySurface::MakeSurface() {
    surface_ = wl_compositor_create_surface(compositor_);
    wl_surface_add_listener(surface_, &Listeners::kSurface, this);
    surfaceId_ = wl_proxy_get_id(reinterpret_cast<wl_proxy*>(surface_));
    // No output: the compositor puts it on the one the user works on.
    createdLayer_ = onTop_ ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP;
    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(layerShell_, surface_, nullptr,
                                                          createdLayer_, namespace_.c_str());
    zwlr_layer_surface_v1_add_listener(layerSurface_, &Listeners::kLayerSurface, this);
    // A fractional scale is drawn at through a viewport; without both, at the output's
    // whole-number scale.
    if (viewporter_ && fractionalScales_) {
        viewport_ = wp_viewporter_get_viewport(viewporter_, surface_);
        fractionalScale_ =
            wp_fractional_scale_manager_v1_get_fractional_scale(fractionalScales_, surface_);
        wp_fractional_scale_v1_add_listener(fractionalScale_, &Listeners::kFractionalScale, this);
    }
    role_ = Role::kUnconfigured;
    mapped_ = false;
}

void WaylandOverlaySurface::DropSurface() {
    if (fractionalScale_) wp_fractional_scale_v1_destroy(fractionalScale_);
    if (viewport_) wp_viewport_destroy(viewport_);
    fractionalScale_ = nullptr;
    viewport_ = nullptr;
    preferredScale_ = 0;
    if (layerSurface_) zwlr_layer_surface_v1_destroy(layerSurface_);
    if (surface_) wl_surface_destroy(surface_);
    layerSurface_ = nullptr;
    surface_ = nullptr;
    surfaceOutput_ = nullptr;
    // The compositor releases no buffer of a surface that is gone.
    buffers_.clear();
    role_ = Role::kUnconfigured;
    mapped_ = false;
}

void WaylandOverlaySurface::SendRoleState() {
    zwlr_layer_surface_v1_set_anchor(
        layerSurface_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // -1: placed against the output's own edges, never moved aside for a panel.
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layerSurface_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_size(layerSurface_, static_cast<std::uint32_t>(width_),
                                   static_cast<std::uint32_t>(height_));
    zwlr_layer_surface_v1_set_margin(layerSurface_, y_, 0, 0, x_);
    if (layerShellVersion_ >= ZWLR_LAYER_SURFACE_V1_SET_LAYER_SINCE_VERSION)
        zwlr_layer_surface_v1_set_layer(layerSurface_, onTop_ ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY
                                                              : ZWLR_LAYER_SHELL_V1_LAYER_TOP);
}

bool WaylandOverlaySurface::Usable() {
    if (lost_ || !display_) return false;
    if (wl_display_get_error(display_) == 0) return true;
    // The compositor went away or cut us off: nothing more is sent or read.
    lost_ = true;
    return false;
}

void WaylandOverlaySurface::Apply() {
    if (!Usable() || !layerSurface_) return;
    if (role_ == Role::kUnconfigured) {
        if (!shown_) return;
        // Mapped by a commit without a buffer and the configure that answers it.
        SendRoleState();
        wl_surface_commit(surface_);
        ++commits_;
        role_ = Role::kAwaiting;
        placeChanged_ = layerChanged_ = false;
        return;
    }
    // Nothing may be attached before the first configure; the state goes with the buffer.
    if (role_ == Role::kAwaiting) return;
    if (!shown_) {
        if (!mapped_) return;
        // A null buffer unmaps the surface; it needs a configure again to show.
        wl_surface_attach(surface_, nullptr, 0, 0);
        wl_surface_commit(surface_);
        ++commits_;
        mapped_ = false;
        role_ = Role::kUnconfigured;
        return;
    }
    const bool moved = placeChanged_ || !mapped_;
    bool changed = !mapped_;
    if (placeChanged_) {
        zwlr_layer_surface_v1_set_size(layerSurface_, static_cast<std::uint32_t>(width_),
                                       static_cast<std::uint32_t>(height_));
        if (viewport_) wp_viewport_set_destination(viewport_, width_, height_);
        zwlr_layer_surface_v1_set_margin(layerSurface_, y_, 0, 0, x_);
        changed = true;
    }
    if (layerChanged_ && layerShellVersion_ >= ZWLR_LAYER_SURFACE_V1_SET_LAYER_SINCE_VERSION) {
        zwlr_layer_surface_v1_set_layer(layerSurface_, onTop_ ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY
                                                              : ZWLR_LAYER_SHELL_V1_LAYER_TOP);
        changed = true;
    }
    if (pictureChanged_ || !mapped_) {
        Buffer* buffer = DrawBuffer();
        // Without memory for a picture the surface cannot map; it tries again at the next change.
        if (!buffer && !mapped_) return;
        if (buffer) {
            SetScale(*buffer);
            wl_surface_attach(surface_, buffer->proxy, 0, 0);
            if (compositorVersion_ >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
                wl_surface_damage_buffer(surface_, 0, 0, buffer->width, buffer->height);
            else
                wl_surface_damage(surface_, 0, 0, buffer->width, buffer->height);
            buffer->busy = true;
        }
        changed = true;
    }
    if (regionChanged_ || !mapped_) {
        SetInputRegion();
        changed = true;
    }
    placeChanged_ = layerChanged_ = pictureChanged_ = regionChanged_ = false;
    if (!changed) return;
    if (moved) {
        // Sent with the commit in one batch, which the compositor handles without input in
        // between: events read after its done were made with the surface at its new place.
        auto sync = std::make_unique<PlaceSync>();
        sync->owner = this;
        sync->x = x_;
        sync->y = y_;
        sync->proxy = wl_display_sync(display_);
        wl_callback_add_listener(sync->proxy, &Listeners::kPlaceSync, sync.get());
        placeSyncs_.push_back(std::move(sync));
    }
    wl_surface_commit(surface_);
    ++commits_;
    mapped_ = true;
}

void WaylandOverlaySurface::SetScale(const Buffer& buffer) {
    if (viewport_) {
        // Shown at the surface's size, whatever the buffer's.
        wp_viewport_set_destination(viewport_, width_, height_);
        return;
    }
    if (compositorVersion_ < WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) return;
    // A whole number of device pixels a logical one on both axes, or none at all.
    const int scale = buffer.width / width_;
    const bool whole =
        scale >= 1 && buffer.width == width_ * scale && buffer.height == height_ * scale;
    wl_surface_set_buffer_scale(surface_, whole ? scale : 1);
}

WaylandOverlaySurface::Buffer* WaylandOverlaySurface::DrawBuffer() {
    // Before the first picture: a transparent one as large as the surface.
    const int width = picture_.Empty() ? width_ : picture_.Width();
    const int height = picture_.Empty() ? height_ : picture_.Height();
    // A free buffer of another size is not kept for later.
    std::erase_if(buffers_, [&](const auto& b) {
        return !b->busy && (b->width != width || b->height != height);
    });
    auto free =
        std::find_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return !b->busy; });
    Buffer* buffer = free != buffers_.end() ? free->get() : nullptr;
    if (!buffer) {
        auto made = std::make_unique<Buffer>();
        made->width = width;
        made->height = height;
        made->bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        const int fd = ::memfd_create("veltranepro-overlay", MFD_CLOEXEC);
        if (fd < 0) return nullptr;
        if (::ftruncate(fd, static_cast<off_t>(made->bytes)) != 0) {
            ::close(fd);
            return nullptr;
        }
        void* data = ::mmap(nullptr, made->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        made->data = data;
        wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(made->bytes));
        made->proxy =
            wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
        ::close(fd);
        wl_buffer_add_listener(made->proxy, &Listeners::kBuffer, made.get());
        buffer = made.get();
        buffers_.push_back(std::move(made));
    }

    auto* out = static_cast<std::uint32_t*>(buffer->data);
    if (picture_.Empty()) {
        std::fill(out, out + static_cast<std::size_t>(width) * height, 0u);
        return buffer;
    }
    const std::uint32_t keyRgb = key_ ? ArgbOf(*key_) & 0xFFFFFFu : 0xFFFFFFFFu;
    // The picture's own alpha byte means nothing: its pixels are opaque but for the key.
    const std::uint32_t* in = picture_.Data();
    std::uint32_t lastIn = ~in[0];
    std::uint32_t lastOut = 0;
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
        const std::uint32_t rgb = in[i] & 0xFFFFFFu;
        if (rgb != lastIn) {
            lastIn = rgb;
            lastOut = rgb == keyRgb ? 0u : Premultiplied(rgb, alpha_);
        }
        out[i] = lastOut;
    }
    return buffer;
}

void WaylandOverlaySurface::SetInputRegion() {
    wl_region* region = wl_compositor_create_region(compositor_);
    if (!clicksThrough_ && !picture_.Empty()) {
        const std::uint32_t keyRgb = key_ ? ArgbOf(*key_) & 0xFFFFFFu : 0xFFFFFFFFu;
        // The region is in logical pixels; each takes clicks as the device pixel at its centre
        // shows, which at scale 1 is its own.
        const int width = std::min(width_, picture_.Width());
        const int height = std::min(height_, picture_.Height());
        auto deviceOf = [](int logical, int logicalSide, int deviceSide) {
            const auto at = (2 * static_cast<long long>(logical) + 1) * deviceSide /
                            (2 * static_cast<long long>(logicalSide));
            return static_cast<int>(std::min<long long>(at, deviceSide - 1));
        };
        std::vector<int> columns(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) columns[x] = deviceOf(x, width_, picture_.Width());
        // Each row's runs; a row with the same runs as the one above makes that band taller.
        struct Run {
            int x, width;
            bool operator==(const Run&) const = default;
        };
        std::vector<Run> band, row;
        int bandTop = 0;
        auto addBand = [&](int bottom) {
            for (const Run& r : band)
                wl_region_add(region, r.x, bandTop, r.width, bottom - bandTop);
        };
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* line = picture_.Row(deviceOf(y, height_, picture_.Height()));
            auto opaque = [&](int x) { return (line[columns[x]] & 0xFFFFFFu) != keyRgb; };
            row.clear();
            for (int x = 0; x < width;) {
                if (!opaque(x)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < width && opaque(x)) ++x;
                row.push_back({start, x - start});
            }
            if (y > 0 && row == band) continue;
            addBand(y);
            band.swap(row);
            bandTop = y;
        }
        addBand(height);
    }
    wl_surface_set_input_region(surface_, region);
    wl_region_destroy(region);
}

void WaylandOverlaySurface::UpdateDesktop() {
    const Output* output = nullptr;
    for (const auto& o : outputs_)
        if (o->proxy == surfaceOutput_) output = o.get();
    if (!output && !outputs_.empty()) output = outputs_.front().get();
    const int width = output ? output->width : 0;
    const int height = output ? output->height : 0;
    const double scale = preferredScale_ > 0 ? preferredScale_ / 120.0
                         : output            ? output->scale
                                             : 1.0;
    if (width == desktopWidth_ && height == desktopHeight_ && scale == deviceScale_) return;
    desktopWidth_ = width;
    desktopHeight_ = height;
    deviceScale_ = scale;
    news_.push_back({true, {}});
}

void WaylandOverlaySurface::Pointer(PointerEvent::Kind kind, int x, int y, std::uint32_t time,
                                    MouseButton button, bool pointerTaken) {
    // Presses, releases and leaves come where the pointer last was.
    if (kind == PointerEvent::Kind::kMove || kind == PointerEvent::Kind::kEnter) {
        const auto [screenX, screenY] = ScreenOf(x, y);
        lastScreenX_ = screenX;
        lastScreenY_ = screenY;
    }
    if (kind == PointerEvent::Kind::kPress && held_.Empty()) {
        holdOriginX_ = eventOriginX_;
        holdOriginY_ = eventOriginY_;
    }
    PointerEvent e;
    e.kind = kind;
    e.button = button;
    // No modifier: the surface never has the keyboard.
    e.before.buttons = held_;
    e.screenX = lastScreenX_;
    e.screenY = lastScreenY_;
    e.x = lastScreenX_ - eventOriginX_;
    e.y = lastScreenY_ - eventOriginY_;
    e.timeMs = time;
    e.pointerTaken = pointerTaken;
    news_.push_back({false, e});
}

// WORKAROUND(sway): while a button is held, sway gives the pointer's place relative to where the
// surface was at the press, not where it is now, as other compositors do; a drag moves the
// surface under it. Which of the two this compositor does shows at the first move of a drag that
// tells them apart clearly; until then the one nearer the pointer's last place is taken.
std::pair<int, int> WaylandOverlaySurface::ScreenOf(int x, int y) {
    const int nowX = eventOriginX_ + x;
    const int nowY = eventOriginY_ + y;
    if (held_.Empty() || (holdOriginX_ == eventOriginX_ && holdOriginY_ == eventOriginY_))
        return {nowX, nowY};
    const int pressX = holdOriginX_ + x;
    const int pressY = holdOriginY_ + y;
    if (!placeFromPress_) {
        const int toPress = std::abs(pressX - lastScreenX_) + std::abs(pressY - lastScreenY_);
        const int toNow = std::abs(nowX - lastScreenX_) + std::abs(nowY - lastScreenY_);
        const int apart = std::abs(nowX - pressX) + std::abs(nowY - pressY);
        if (apart >= 8 && 4 * std::min(toPress, toNow) <= std::max(toPress, toNow))
            placeFromPress_ = toPress < toNow;
        if (toPress < toNow) return {pressX, pressY};
        return {nowX, nowY};
    }
    if (*placeFromPress_) return {pressX, pressY};
    return {nowX, nowY};
}

void WaylandOverlaySurface::Leave() {
    // A surface keeps the pointer while a button pressed on it is held: a leave then means the
    // compositor took it away, and the release will never come.
    Pointer(PointerEvent::Kind::kLeave, 0, 0, 0, MouseButton::kLeft, !held_.Empty());
    held_ = MouseButtons();
    inside_ = false;
}

void WaylandOverlaySurface::Show() {
    shown_ = true;
}

void WaylandOverlaySurface::Hide() {
    shown_ = false;
}

void WaylandOverlaySurface::Place(int x, int y, int width, int height) {
    // A layer surface of no size on an axis would be the compositor's to size.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (x == x_ && y == y_ && width == width_ && height == height_) return;
    // The input region is in logical pixels.
    if (width != width_ || height != height_) regionChanged_ = true;
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    placeChanged_ = true;
}

void WaylandOverlaySurface::Paint(const ArgbImage& picture) {
    picture_ = picture;
    pictureChanged_ = true;
    regionChanged_ = true;
}

void WaylandOverlaySurface::Cut(const OverlayShape&, const ArgbImage&) {}

void WaylandOverlaySurface::SetOpacity(std::uint8_t alpha, std::optional<ColorValue> key) {
    if (alpha == alpha_ && key == key_) return;
    if (key != key_) regionChanged_ = true;
    alpha_ = alpha;
    key_ = key;
    pictureChanged_ = true;
}

void WaylandOverlaySurface::LetClicksThrough(bool through) {
    if (through == clicksThrough_) return;
    clicksThrough_ = through;
    regionChanged_ = true;
}

void WaylandOverlaySurface::KeepInFront(bool onTop) {
    if (onTop == onTop_) return;
    onTop_ = onTop;
    layerChanged_ = true;
}

void WaylandOverlaySurface::Flush() {
    Apply();
    if (Usable()) wl_display_flush(display_);
}

void WaylandOverlaySurface::WaitUntilShown() {
    Apply();
    std::uint64_t seen = commits_ + 1;
    // The first configure comes in answer to a commit, and a buffer goes out in answer to it: a
    // few round trips at most.
    for (int tries = 0; tries < 5 && Usable() && (role_ == Role::kAwaiting || seen != commits_);
         ++tries) {
        seen = commits_;
        if (wl_display_roundtrip(display_) < 0) break;
    }
    Usable();
}

std::vector<int> WaylandOverlaySurface::NewsDescriptors() const {
    // A connection the compositor closed stays readable for ever: it is no longer watched.
    if (lost_ || !display_ || wl_display_get_error(display_) != 0) return {};
    return {wl_display_get_fd(display_)};
}

void WaylandOverlaySurface::TakeNews() {
    if (Usable()) {
        // Events already queued are dispatched before reading more, as libwayland requires.
        while (wl_display_prepare_read(display_) != 0)
            if (wl_display_dispatch_pending(display_) < 0) break;
        if (Usable()) {
            wl_display_flush(display_);
            pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
            if (::poll(&fd, 1, 0) > 0)
                wl_display_read_events(display_);
            else
                wl_display_cancel_read(display_);
            wl_display_dispatch_pending(display_);
            // What the listeners sent in answer (a configure's commit).
            wl_display_flush(display_);
        }
        Usable();
    }
    // Each handler may sync the overlay and wait for the compositor, which queues more behind.
    while (!news_.empty()) {
        const News news = news_.front();
        news_.pop_front();
        if (news.screenChanged)
            events_.ScreenChanged();
        else
            events_.Pointer(news.pointer);
    }
}

bool CompositorOffersLayerShell() {
    std::string error;
    wl_display* display = ConnectDisplay(error);
    if (!display) return false;
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display);
    const wl_registry_listener listener = {
        [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, kLayerShell) == 0) *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}

std::unique_ptr<IOverlaySurface> CreateWaylandOverlaySurface(const OverlaySurfaceStart& start,
                                                             IOverlaySurfaceEvents& events) {
    return std::make_unique<WaylandOverlaySurface>(start, events);
}

}  // namespace vp
