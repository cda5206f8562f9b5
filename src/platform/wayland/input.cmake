# Presses and key names from the input devices: vp_platform_wayland_input.
pkg_check_modules(VP_WAYLAND_INPUT_LIBS REQUIRED IMPORTED_TARGET libinput libudev xkbcommon)

add_library(vp_platform_wayland_input STATIC
    DeviceInputState.cpp
    DeviceInputState.h
    LibinputDevices.cpp
    LibinputDevices.h
    SessionKeyboard.cpp
    SessionKeyboard.h
    WaylandInputWatcher.cpp
    WaylandInputWatcher.h
    WaylandKeyInput.cpp
    WaylandKeyInput.h
)
target_include_directories(vp_platform_wayland_input PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/../..)
target_link_libraries(vp_platform_wayland_input PUBLIC vp_core vp_platform_xkb
                      PRIVATE PkgConfig::VP_WAYLAND_INPUT_LIBS)
