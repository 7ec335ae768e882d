# The Android build's libraries, compiled with the NDK from the sources proj.android/sources.txt
# names, under the names the desktop build's packages give them. SDL2 is a shared library of
# its own (its activity loads it before the game's); the rest are linked in statically. zlib
# is the NDK's.
include(FetchContent)
set(NIMBOLARK_SDL2_SHA256 "" CACHE STRING "SHA-256 of the SDL2 release tarball (docs/android.md)")
set(BUILD_SHARED_LIBS OFF)

file(STRINGS ${PROJECT_SOURCE_DIR}/proj.android/sources.txt lines REGEX "^[^#]")
foreach(line ${lines})
    string(REPLACE " " ";" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 url)
    list(GET fields 2 hash)
    if(name STREQUAL "SDL2")
        if(NOT NIMBOLARK_SDL2_SHA256 MATCHES "^[0-9a-f]{64}$")
            message(FATAL_ERROR "Set NIMBOLARK_SDL2_SHA256 to the checked SHA-256 of ${url}"
                                " (docs/android.md)")
        endif()
        set(hash ${NIMBOLARK_SDL2_SHA256})
    endif()
    FetchContent_Declare(${name} URL ${url} URL_HASH SHA256=${hash})
endforeach()

function(nimbolark_android_alias target)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${ARGN})
endfunction()

set(SDL_SHARED ON)
set(SDL_STATIC OFF)
set(SDL_TEST OFF)
FetchContent_MakeAvailable(SDL2)
nimbolark_android_alias(PkgConfig::SDL2 SDL2::SDL2)

set(SDL2IMAGE_SAMPLES OFF)
set(SDL2IMAGE_VENDORED OFF)
set(SDL2IMAGE_BACKEND_STB ON) # PNG through the stb_image it carries
set(SDL2IMAGE_AVIF OFF)
set(SDL2IMAGE_JXL OFF)
set(SDL2IMAGE_TIF OFF)
set(SDL2IMAGE_WEBP OFF)
FetchContent_MakeAvailable(SDL2_image)
nimbolark_android_alias(PkgConfig::SDL2_IMAGE SDL2_image::SDL2_image-static)

set(SDL2MIXER_SAMPLES OFF)
set(SDL2MIXER_VENDORED OFF)
set(SDL2MIXER_MP3_DRMP3 ON) # MP3 and WAV through the dr_libs it carries, OGG through stb_vorbis
set(SDL2MIXER_MP3_MPG123 OFF)
set(SDL2MIXER_FLAC OFF)
set(SDL2MIXER_MOD OFF)
set(SDL2MIXER_MIDI OFF)
set(SDL2MIXER_OPUS OFF)
set(SDL2MIXER_VORBIS STB)
FetchContent_MakeAvailable(SDL2_mixer)
nimbolark_android_alias(PkgConfig::SDL2_MIXER SDL2_mixer::SDL2_mixer-static)

set(BUILD_DEMOS OFF)
set(BUILD_SHARED OFF)
set(BUILD_STATIC ON)
set(INSTALL_STATIC OFF)
FetchContent_MakeAvailable(chipmunk)
FetchContent_GetProperties(chipmunk SOURCE_DIR chipmunk_source)
target_include_directories(chipmunk_static INTERFACE ${chipmunk_source}/include)
nimbolark_android_alias(chipmunk::chipmunk chipmunk_static)

FetchContent_MakeAvailable(pugixml) # gives pugixml::pugixml

set(ZSTD_BUILD_PROGRAMS OFF)
set(ZSTD_BUILD_SHARED OFF)
set(ZSTD_BUILD_TESTS OFF)
FetchContent_Populate(zstd)
add_subdirectory(${zstd_SOURCE_DIR}/build/cmake ${zstd_BINARY_DIR})
target_include_directories(libzstd_static INTERFACE ${zstd_SOURCE_DIR}/lib)
nimbolark_android_alias(PkgConfig::ZSTD libzstd_static)

# SQLite's tree makes its single-file source with the build machine's cc and tclsh.
FetchContent_Populate(sqlite3)
set(amalgamation ${sqlite3_BINARY_DIR}/host)
if(NOT EXISTS ${amalgamation}/sqlite3.c)
    file(MAKE_DIRECTORY ${amalgamation})
    execute_process(COMMAND sh -c "env -u CC -u CFLAGS ${sqlite3_SOURCE_DIR}/configure && make sqlite3.c"
                    WORKING_DIRECTORY ${amalgamation} RESULT_VARIABLE made OUTPUT_QUIET)
    if(NOT made EQUAL 0)
        message(FATAL_ERROR "making sqlite3.c in ${amalgamation} failed (needs cc, make, tclsh)")
    endif()
endif()
add_library(sqlite3_static STATIC ${amalgamation}/sqlite3.c)
target_include_directories(sqlite3_static INTERFACE ${amalgamation})
target_compile_definitions(sqlite3_static PRIVATE SQLITE_OMIT_LOAD_EXTENSION)
nimbolark_android_alias(SQLite::SQLite3 sqlite3_static)

find_package(ZLIB REQUIRED) # the NDK's
