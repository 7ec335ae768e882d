# The web build's libraries: static archives that tools/web/deps built for the browser from
# Debian's sources, linked by path under the names the desktop build's packages give them.
set(NIMBOLARK_WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps CACHE PATH
    "The prefix tools/web/deps built the browser's libraries into")

function(nimbolark_web_library target archive)
    set(path ${NIMBOLARK_WEB_DEPS}/lib/${archive})
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "${path} is missing: run tools/web/deps ${NIMBOLARK_WEB_DEPS}")
    endif()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${path}
        INTERFACE_INCLUDE_DIRECTORIES "${NIMBOLARK_WEB_DEPS}/include;${ARGN}")
endfunction()

set(sdl_headers ${NIMBOLARK_WEB_DEPS}/include/SDL2)
nimbolark_web_library(PkgConfig::SDL2 libSDL2.a ${sdl_headers})
nimbolark_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a ${sdl_headers})
nimbolark_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a ${sdl_headers})
nimbolark_web_library(PkgConfig::ZSTD libzstd.a)
nimbolark_web_library(pugixml::pugixml libpugixml.a)
nimbolark_web_library(ZLIB::ZLIB libz.a)
nimbolark_web_library(SQLite::SQLite3 libsqlite3.a)
nimbolark_web_library(chipmunk::chipmunk libchipmunk.a)
set_property(TARGET PkgConfig::SDL2_IMAGE PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::SDL2)
set_property(TARGET PkgConfig::SDL2_MIXER PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::SDL2)
set(NIMBOLARK_JNI OFF)
