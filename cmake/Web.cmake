# The web build's libraries: the same target names the desktop build gets from find_package and
# pkg-config, pointing at the WebAssembly builds scripts/web makes from Debian's sources in
# TESSEL_WEB_PREFIX. The static archives are named by full path: a bare -lSDL2_mixer would make
# emcc quietly switch to its own (downloading) port.

if(NOT TESSEL_WEB_PREFIX)
    message(FATAL_ERROR "The web build needs -DTESSEL_WEB_PREFIX=<folder>: run scripts/web, "
                        "which builds the libraries there and configures this build.")
endif()

function(tessel_web_library name)
    cmake_parse_arguments(ARG "" "" "ARCHIVES;LINK" ${ARGN})
    add_library(${name} INTERFACE IMPORTED)
    set(paths)
    foreach(archive ${ARG_ARCHIVES})
        set(path ${TESSEL_WEB_PREFIX}/lib/${archive})
        if(NOT EXISTS ${path})
            message(FATAL_ERROR "${path} is missing: delete ${TESSEL_WEB_PREFIX} and run scripts/web again")
        endif()
        list(APPEND paths ${path})
    endforeach()
    target_link_libraries(${name} INTERFACE ${paths} ${ARG_LINK})
    target_include_directories(${name} INTERFACE ${TESSEL_WEB_PREFIX}/include
                                                 ${TESSEL_WEB_PREFIX}/include/SDL2)
endfunction()

tessel_web_library(SDL2::SDL2 ARCHIVES libSDL2.a)
tessel_web_library(SDL2_image::SDL2_image ARCHIVES libSDL2_image.a LINK SDL2::SDL2)
tessel_web_library(Freetype::Freetype ARCHIVES libfreetype.a)
tessel_web_library(PkgConfig::SDL2_TTF ARCHIVES libSDL2_ttf.a LINK Freetype::Freetype SDL2::SDL2)
tessel_web_library(PkgConfig::SDL2_MIXER ARCHIVES libSDL2_mixer.a LINK SDL2::SDL2)
tessel_web_library(SQLite::SQLite3 ARCHIVES libsqlite3.a)
tessel_web_library(fmt::fmt ARCHIVES libfmt.a)
# Header-only; scripts/web copies Debian's headers into the prefix, since the desktop's
# /usr/include must not leak into a wasm build.
tessel_web_library(nlohmann_json::nlohmann_json)
# There is no fontconfig in a browser: the font is packed into the data file (below) and the
# SDL backend opens it by path.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
# The browser build has no threads (they need cross-origin isolation headers that a plain static
# server does not send); work that a desktop build hands to a thread runs on the main thread
# (engine/core/WorkerThread.h).
add_library(Threads::Threads INTERFACE IMPORTED)
add_compile_definitions(TESSEL_NO_THREADS)

# Coroutines use symmetric transfer (await_suspend returning a handle), which needs wasm tail
# calls; tail calls rule out ASYNCIFY, so the main loop is frame-driven (the SDL backend's
# emscripten_set_main_loop).
#
# Emscripten 3.1.6's compiler (clang 14) miscompiles an ordinary call in tail position that
# passes a struct by value once tail calls are on: the by-value copy lives in the caller's frame,
# which the tail call has already popped, so the callee's own calls overwrite the argument
# (tools/web/tail_call_byval.cpp shows it; scripts/web runs it). -fno-optimize-sibling-calls
# stops the compiler from turning ordinary calls into tail calls; the coroutines' symmetric
# transfer is a required tail call and is still made one.
add_compile_options(-fexceptions -mtail-call -fno-optimize-sibling-calls)
# The warning about this libc++'s std::experimental coroutines is turned off with the others
# (tessel_warnings, cmake/BuildFlags.cmake).
add_link_options(-fexceptions -mtail-call)

set(TESSEL_WEB_FONT /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf)
if(NOT EXISTS ${TESSEL_WEB_FONT})
    message(FATAL_ERROR "${TESSEL_WEB_FONT} is missing: install fonts-quicksand")
endif()

# Links the browser page's program: resources and the font packed into tessel.data, storage that
# outlives the tab, and memory that grows with the rasters.
function(tessel_web_executable target)
    set_target_properties(${target} PROPERTIES SUFFIX ".js")
    # SDL's audio, built from source, calls these JS helpers without pulling them in. The list is
    # handed over in a file: the '$' of their names does not survive make's and the shell's
    # quoting.
    set(js_helpers ${CMAKE_BINARY_DIR}/web_js_helpers.json)
    file(WRITE ${js_helpers} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
    target_link_options(${target} PRIVATE
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
        "SHELL:--preload-file ${TESSEL_WEB_FONT}@/fonts/Quicksand-Bold.ttf"
        -lidbfs.js
        -sALLOW_MEMORY_GROWTH=1
        -sINITIAL_MEMORY=64MB
        -sTOTAL_STACK=1MB
        -sEXIT_RUNTIME=0
        -sENVIRONMENT=web
        "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${js_helpers}")
endfunction()
