# The overlay as a layer surface: vp_platform_wayland_surface.
