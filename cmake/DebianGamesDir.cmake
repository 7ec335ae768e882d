# Run by CPack on the staged files before it packs them: a Debian game's binary lives in
# /usr/games. The binary finds its assets at ../share/nimbolark from either folder.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(usr ${CPACK_TEMPORARY_DIRECTORY}/usr)
    file(MAKE_DIRECTORY ${usr}/games)
    file(RENAME ${usr}/bin/nimbolark ${usr}/games/nimbolark)
    file(GLOB left ${usr}/bin/*)
    if(NOT left)
        file(REMOVE_RECURSE ${usr}/bin)
    endif()
endif()
