# Presses and key names from the input devices: vp_platform_wayland_input.
