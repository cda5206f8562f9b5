# Tests of the layer surface on a headless compositor: one private sway per test program
# (tests/support/headless-sway.sh), screenshots with grim, and a virtual pointer of the tests' own.
enable_language(C)
pkg_check_modules(VP_WAYLAND_TEST_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
find_program(VP_TEST_WAYLAND_SCANNER wayland-scanner REQUIRED)

set(vp_virtual_pointer_xml ${CMAKE_CURRENT_LIST_DIR}/protocol/virtual-pointer.xml)
set(vp_test_protocol_dir ${CMAKE_CURRENT_BINARY_DIR}/protocol)
add_custom_command(
    OUTPUT ${vp_test_protocol_dir}/virtual-pointer-client-protocol.h
           ${vp_test_protocol_dir}/virtual-pointer-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${vp_test_protocol_dir}
    COMMAND ${VP_TEST_WAYLAND_SCANNER} client-header ${vp_virtual_pointer_xml}
            ${vp_test_protocol_dir}/virtual-pointer-client-protocol.h
    COMMAND ${VP_TEST_WAYLAND_SCANNER} private-code ${vp_virtual_pointer_xml}
            ${vp_test_protocol_dir}/virtual-pointer-protocol.c
    DEPENDS ${vp_virtual_pointer_xml}
    VERBATIM)

add_executable(wayland_overlay_surface_tests
    ${vp_test_protocol_dir}/virtual-pointer-client-protocol.h
    ${vp_test_protocol_dir}/virtual-pointer-protocol.c
    ${CMAKE_CURRENT_LIST_DIR}/HeadlessSway.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeadlessSway.h
    ${CMAKE_CURRENT_LIST_DIR}/WaylandOverlaySurfaceTest.cpp
)
target_include_directories(wayland_overlay_surface_tests PRIVATE ${vp_test_protocol_dir}
                           ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(wayland_overlay_surface_tests PRIVATE
    VP_HEADLESS_SWAY="${CMAKE_CURRENT_LIST_DIR}/../../support/headless-sway.sh")
target_link_libraries(wayland_overlay_surface_tests PRIVATE
    vp_platform_wayland_surface PkgConfig::VP_WAYLAND_TEST_CLIENT GTest::gtest_main)
# Each test program runs a compositor of its own: nothing is shared with other tests.
gtest_discover_tests(wayland_overlay_surface_tests PROPERTIES LABELS platform)
