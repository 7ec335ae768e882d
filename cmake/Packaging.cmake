# `cpack -G DEB` in a build folder makes a Debian package of what `cmake --install` installs.
set(CPACK_PACKAGE_NAME nimbolark)
set(CPACK_PACKAGE_VENDOR "The Nimbolark developers")
set(CPACK_PACKAGE_CONTACT "The Nimbolark developers <nimbolark@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling physics platformer with a little ghost")
set(CPACK_PACKAGE_DESCRIPTION
    "A small ghost walks, double-jumps, rides elevators, strikes bricks, stomps
monsters and collects coins, keys and golden chests through thirty levels.
It plays with a keyboard, a game controller, a mouse or a touch screen, and
every screen works without a pointer.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${NIMBOLARK_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when sound starts rather than linked, so the libraries linked do not name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6)")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianGamesDir.cmake)
include(CPack)
