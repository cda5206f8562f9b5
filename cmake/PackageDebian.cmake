# The Debian package of the Linux program: `cpack -G DEB` in a build configured with
# CMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does both).
set(VP_PACKAGE_MAINTAINER "Veltrane Pro developers <packages@veltrane.example.org>")
include(${PROJECT_SOURCE_DIR}/packaging/Copyright.cmake)

# What Debian asks of every package besides the program: the copyright and a changelog, compressed
# without a name or time stamp.
set(VP_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/veltranepro)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in
               ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
find_program(VP_GZIP gzip)
if(VP_GZIP)
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
        COMMAND ${VP_GZIP} -9nkf changelog.Debian
        DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging
        VERBATIM)
    add_custom_target(vp_package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${VP_DOC_DIR})
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in
               ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${VP_DOC_DIR})

# What software centres show of the program; it names the menu entry src/app/qt installs.
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/org.example.veltrane.pro.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/org.example.veltrane.pro.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.example.veltrane.pro.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltranepro)
set(CPACK_PACKAGE_VENDOR "Veltrane")
set(CPACK_PACKAGE_CONTACT ${VP_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "held mouse buttons and modifier keys shown beside the pointer")
# The summary is the description's first line; CPack indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Veltrane Pro 1.0 is a small overlay for screen recordings, demos and
tutorials: a picture of a computer mouse beside the pointer shows which
mouse buttons and which of Ctrl, Shift and Alt are held, with a short
caption naming a key held at the same time. It sits in the notification
area and keeps its settings per copy of the executable.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VP_HOMEPAGE_ADDRESS})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from the binary (dpkg-shlibdeps): xcb, libinput, udev, Wayland's client.
# Qt's X11 and Wayland platform plugins are loaded at run time, so nothing in the binary names
# them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
