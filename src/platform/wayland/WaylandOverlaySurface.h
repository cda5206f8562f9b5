#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "present/OverlaySurface.h"

struct wl_buffer;
struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zxdg_output_manager_v1;

namespace vp {

// The overlay's window on a Wayland compositor with the layer shell (sway, Hyprland, KDE Plasma,
// COSMIC), on a connection of its own: a layer surface anchored to the top left corner of one
// output and placed by its margins, in the overlay layer while kept in front and the top layer
// otherwise, never taking the keyboard, keeping no room free and moved by no panel. Its picture is
// a shared-memory buffer with real alpha: the opacity scales every pixel's, the key colour's
// pixels have none, and its input region is the picture without them. Hidden, it is unmapped (a
// null buffer): it shows nothing and takes no clicks, and shows again after a fresh configure.
// Its size is in logical pixels; its picture is drawn at the scale of the output it is on (the
// compositor's preferred fractional scale, shown through a viewport, where it offers both), so
// that every device pixel is drawn. All state goes to the compositor on Flush.
class WaylandOverlaySurface final : public IOverlaySurface {
public:
    // Connects to $WAYLAND_DISPLAY; raises std::runtime_error when that fails or the compositor
    // offers no layer shell.
    WaylandOverlaySurface(const OverlaySurfaceStart& start, IOverlaySurfaceEvents& events);
    ~WaylandOverlaySurface() override;
    WaylandOverlaySurface(const WaylandOverlaySurface&) = delete;
    WaylandOverlaySurface& operator=(const WaylandOverlaySurface&) = delete;

    void Show() override;
    void Hide() override;
    // The margins from the output's top left corner, and the surface's size in logical pixels.
    void Place(int x, int y, int width, int height) override;
    // The picture at DeviceScale(): the buffer's scale, or the viewport's, makes it the
    // surface's size.
    void Paint(const ArgbImage& picture) override;
    // Nothing: the key colour is cut by the alpha the picture is drawn with (SetOpacity).
    void Cut(const OverlayShape& shape, const ArgbImage& picture) override;
    // Every pixel's alpha; the key's pixels are transparent and let clicks through.
    void SetOpacity(std::uint8_t alpha, std::optional<ColorValue> key) override;
    void LetClicksThrough(bool through) override;
    // The overlay layer, above fullscreen windows but below a lock screen; the top layer
    // otherwise. A compositor of layer shell version 1 cannot move a surface to another layer: it
    // stays on the layer it was made on.
    void KeepInFront(bool onTop) override;
    void Flush() override;
    // Round trips until the compositor has configured the surface and taken its last commit.
    void WaitUntilShown() override;
    // The logical size of the output the surface is on (until it is on one: the first output).
    int DesktopWidth() const override { return desktopWidth_; }
    int DesktopHeight() const override { return desktopHeight_; }
    // The compositor's preferred scale for the surface where it tells one (fractional), else the
    // scale of the output it is on (until it is on one: the first output's).
    double DeviceScale() const override { return deviceScale_; }
    // The compositor always blends the buffer's alpha.
    bool OpacityShows() const override { return true; }
    // The surface's object id on its connection: stable unless the compositor closes the
    // surface and a new one is made.
    std::uintptr_t WindowId() const override { return surfaceId_; }

    // The connection's descriptor, until the compositor goes away.
    std::vector<int> NewsDescriptors() const override;
    bool NewsWaiting() const override { return !news_.empty(); }
    // Reads what is there without blocking, then hands on pointer events and screen changes.
    void TakeNews() override;

private:
    // The compositor's events, and what they are about.
    struct Listeners;
    struct Output;
    struct Buffer;
    struct PlaceSync;
    // What the program hears, kept until TakeNews: the listeners also run inside round trips.
    struct News {
        bool screenChanged = false;
        PointerEvent pointer;
    };
    // The layer surface's life: made, waiting for its first configure, configured.
    enum class Role { kUnconfigured, kAwaiting, kConfigured };

    // Lets every object go and closes the connection.
    void Disconnect();
    void Bind(std::uint32_t name, const char* interface, std::uint32_t version);
    void MakeSurface();
    void DropSurface();
    void SendRoleState();
    // Sends everything that changed, with one commit.
    void Apply();
    Buffer* DrawBuffer();
    // The buffer's size and scale for the surface's size.
    void SetScale(const Buffer& buffer);
    void SetInputRegion();
    void UpdateDesktop();
    bool Usable();
    // `x` and `y` as the compositor gave them, for moves and enters.
    void Pointer(PointerEvent::Kind kind, int x, int y, std::uint32_t time,
                 MouseButton button = MouseButton::kLeft, bool pointerTaken = false);
    // The pointer's place on the screen from its place on the surface.
    std::pair<int, int> ScreenOf(int x, int y);
    void Leave();

    IOverlaySurfaceEvents& events_;
    std::string namespace_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    std::uint32_t compositorVersion_ = 0;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    std::uint32_t layerShellVersion_ = 0;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScales_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    wl_output* surfaceOutput_ = nullptr;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractionalScale_ = nullptr;
    // The preferred scale in 120ths, 0 until the compositor tells one.
    std::uint32_t preferredScale_ = 0;
    std::uintptr_t surfaceId_ = 0;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::vector<std::unique_ptr<PlaceSync>> placeSyncs_;

    Role role_ = Role::kUnconfigured;
    bool mapped_ = false;
    std::uint32_t createdLayer_ = 0;
    bool shown_ = false;
    bool onTop_ = true;
    bool clicksThrough_ = false;
    int x_ = 0;
    int y_ = 0;
    int width_ = 1;
    int height_ = 1;
    ArgbImage picture_;
    std::uint8_t alpha_ = 255;
    std::optional<ColorValue> key_ = kKeyColor;
    bool placeChanged_ = false;
    bool layerChanged_ = false;
    bool pictureChanged_ = false;
    bool regionChanged_ = false;
    std::uint64_t commits_ = 0;

    // Where the surface was when the compositor made the events now being read.
    int eventOriginX_ = 0;
    int eventOriginY_ = 0;
    // Where the pointer last was, on the screen: presses and leaves say nothing of it.
    int lastScreenX_ = 0;
    int lastScreenY_ = 0;
    // Buttons pressed on the surface since the pointer entered it, and the surface's place at
    // the first of them.
    MouseButtons held_;
    int holdOriginX_ = 0;
    int holdOriginY_ = 0;
    // Whether the compositor gives places during a drag relative to the place at the press; not
    // known until a drag shows it.
    std::optional<bool> placeFromPress_;
    bool inside_ = false;
    int desktopWidth_ = 0;
    int desktopHeight_ = 0;
    double deviceScale_ = 1.0;
    bool lost_ = false;
    std::deque<News> news_;
};

// Whether $WAYLAND_DISPLAY names a compositor that offers the layer shell: connects, reads its
// globals and disconnects. False without a Wayland session, or on one without (GNOME), where the
// overlay is an X window under XWayland.
bool CompositorOffersLayerShell();

// The overlay's surface on Wayland; raises std::runtime_error as the constructor does.
std::unique_ptr<IOverlaySurface> CreateWaylandOverlaySurface(const OverlaySurfaceStart& start,
                                                             IOverlaySurfaceEvents& events);

}  // namespace vp
