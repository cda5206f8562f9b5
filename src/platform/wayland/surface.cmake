# The overlay as a layer surface: vp_platform_wayland_surface, with the client code of the
# protocols it speaks (layer shell; viewporter, fractional scale and xdg-output for its scale and
# the output's logical size) generated from our own descriptions of them.
enable_language(C)
pkg_check_modules(VP_WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
find_program(VP_WAYLAND_SCANNER wayland-scanner REQUIRED)

set(vp_protocol_dir ${CMAKE_CURRENT_BINARY_DIR}/protocol)
# WORKAROUND(wayland-scanner 1.21): an object argument of no interface (get_popup's xdg_popup)
# comes out as `struct (null) *` in the client header; it is written as the proxy it is.
set(vp_protocol_sources)
foreach(protocol layer-shell viewporter fractional-scale xdg-output)
    set(xml ${CMAKE_CURRENT_LIST_DIR}/protocol/${protocol}.xml)
    add_custom_command(
        OUTPUT ${vp_protocol_dir}/${protocol}-client-protocol.h
        BYPRODUCTS ${vp_protocol_dir}/${protocol}-client-protocol.h.in
        COMMAND ${CMAKE_COMMAND} -E make_directory ${vp_protocol_dir}
        COMMAND ${VP_WAYLAND_SCANNER} client-header ${xml}
                ${vp_protocol_dir}/${protocol}-client-protocol.h.in
        COMMAND sed -e "s/struct (null) \\*/struct wl_proxy */g"
                ${vp_protocol_dir}/${protocol}-client-protocol.h.in
                > ${vp_protocol_dir}/${protocol}-client-protocol.h
        DEPENDS ${xml}
        VERBATIM)
    add_custom_command(
        OUTPUT ${vp_protocol_dir}/${protocol}-protocol.c
        COMMAND ${CMAKE_COMMAND} -E make_directory ${vp_protocol_dir}
        COMMAND ${VP_WAYLAND_SCANNER} private-code ${xml} ${vp_protocol_dir}/${protocol}-protocol.c
        DEPENDS ${xml}
        VERBATIM)
    list(APPEND vp_protocol_sources ${vp_protocol_dir}/${protocol}-client-protocol.h
         ${vp_protocol_dir}/${protocol}-protocol.c)
endforeach()

add_library(vp_platform_wayland_surface STATIC
    ${vp_protocol_sources}
    ${CMAKE_CURRENT_LIST_DIR}/WaylandOverlaySurface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaylandOverlaySurface.h
)
target_include_directories(vp_platform_wayland_surface
    PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..
    PRIVATE ${vp_protocol_dir})
target_link_libraries(vp_platform_wayland_surface
    PUBLIC vp_core vp_present PRIVATE PkgConfig::VP_WAYLAND_CLIENT)
