# Tests of the presses from recorded input device streams.
add_executable(wayland_input_tests
    DeviceInputCoreTest.cpp
    DeviceInputLibinputTest.cpp
    DeviceInputRecording.cpp
    DeviceInputRecording.h
    DeviceInputStateTest.cpp
    SessionKeyboardTest.cpp
)
target_compile_definitions(wayland_input_tests PRIVATE
    VP_RECORDINGS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/recordings")
target_link_libraries(wayland_input_tests PRIVATE
    vp_platform_wayland_input vp_test_support GTest::gtest_main)
gtest_discover_tests(wayland_input_tests PROPERTIES LABELS platform)
