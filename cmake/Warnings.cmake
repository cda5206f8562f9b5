# Compiler warnings for every target of the project.
add_compile_options(-Wall -Wextra)

# CI builds stop at the first warning (on by default where CI is set in the environment, as .ci/run
# is run, and in the "ci" preset); a developer's build carries on, so work in progress still runs.
if(DEFINED ENV{CI})
    set(vp_warnings_stop ON)
else()
    set(vp_warnings_stop OFF)
endif()
option(VP_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ${vp_warnings_stop})
if(VP_WARNINGS_AS_ERRORS)
    # Applies to the targets made after this line; `cmake --compile-no-warning-as-error` overrides.
    set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()
