# The portable Windows program as one zip: VeltranePro.exe, README.txt and img\ at its root, so
# that Explorer's "Extract All" (which makes a folder named after the zip) gives a folder to start
# the program from, with nothing nested below it. `cpack -G ZIP` in the build folder makes
# VeltranePro-<version>-win64.zip; scripts/package-windows.sh does it all from a clean tree.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME VeltranePro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME VeltranePro-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# One archive of the program's component alone: what tests or tools might install stays out.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};program;/")
# A static link carries its symbols; the user needs none of them.
set(CPACK_STRIP_FILES ON)
include(CPack)
