# AddressSanitizer and UndefinedBehaviorSanitizer for every target (scripts/test-sanitized.sh).
# Undefined behaviour aborts the program instead of printing and carrying on, so a test fails.
option(VP_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VP_SANITIZE)
    if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "VP_SANITIZE needs GCC or Clang on Linux")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
