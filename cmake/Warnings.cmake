# Compiler warnings for every target of the project.
add_compile_options(-Wall -Wextra)

# CI builds stop at the first warning (scripts/test.sh and scripts/test-windows.sh turn this on when
# CI is set); a developer's build carries on, so work in progress still runs.
option(VP_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(VP_WARNINGS_AS_ERRORS)
    # Applies to the targets made after this line; `cmake --compile-no-warning-as-error` overrides.
    set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()
