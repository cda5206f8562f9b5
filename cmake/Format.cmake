# `format` rewrites the C++ sources under src, tests, bench and tools with the root .clang-format;
# `format-check` lists the files that differ from it and fails. Both run scripts/format.sh, which
# finds the files when it runs, so new files need no new configure.
find_program(VP_BASH bash)
if(VP_BASH)
    add_custom_target(format
        COMMAND ${VP_BASH} ${PROJECT_SOURCE_DIR}/scripts/format.sh
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        USES_TERMINAL VERBATIM)
    add_custom_target(format-check
        COMMAND ${VP_BASH} ${PROJECT_SOURCE_DIR}/scripts/format.sh --check
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        USES_TERMINAL VERBATIM)
endif()
