# The overlay as a layer surface: vp_platform_wayland_surface, with the layer-shell protocol's
# client code generated from our own description of it.
enable_language(C)
pkg_check_modules(VP_WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
find_program(VP_WAYLAND_SCANNER wayland-scanner REQUIRED)

set(vp_layer_shell_xml ${CMAKE_CURRENT_LIST_DIR}/protocol/layer-shell.xml)
set(vp_protocol_dir ${CMAKE_CURRENT_BINARY_DIR}/protocol)
# WORKAROUND(wayland-scanner 1.21): an object argument of no interface (get_popup's xdg_popup)
# comes out as `struct (null) *` in the client header; it is written as the proxy it is.
add_custom_command(
    OUTPUT ${vp_protocol_dir}/layer-shell-client-protocol.h
    BYPRODUCTS ${vp_protocol_dir}/layer-shell-client-protocol.h.in
    COMMAND ${CMAKE_COMMAND} -E make_directory ${vp_protocol_dir}
    COMMAND ${VP_WAYLAND_SCANNER} client-header ${vp_layer_shell_xml}
            ${vp_protocol_dir}/layer-shell-client-protocol.h.in
    COMMAND sed -e "s/struct (null) \\*/struct wl_proxy */g" ${vp_protocol_dir}/layer-shell-client-protocol.h.in
            > ${vp_protocol_dir}/layer-shell-client-protocol.h
    DEPENDS ${vp_layer_shell_xml}
    VERBATIM)
add_custom_command(
    OUTPUT ${vp_protocol_dir}/layer-shell-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${vp_protocol_dir}
    COMMAND ${VP_WAYLAND_SCANNER} private-code ${vp_layer_shell_xml}
            ${vp_protocol_dir}/layer-shell-protocol.c
    DEPENDS ${vp_layer_shell_xml}
    VERBATIM)

add_library(vp_platform_wayland_surface STATIC
    ${vp_protocol_dir}/layer-shell-client-protocol.h
    ${vp_protocol_dir}/layer-shell-protocol.c
    ${CMAKE_CURRENT_LIST_DIR}/WaylandOverlaySurface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaylandOverlaySurface.h
)
target_include_directories(vp_platform_wayland_surface
    PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..
    PRIVATE ${vp_protocol_dir})
target_link_libraries(vp_platform_wayland_surface
    PUBLIC vp_core vp_present PRIVATE PkgConfig::VP_WAYLAND_CLIENT)
