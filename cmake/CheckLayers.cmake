# The layer rule of docs/ARCHITECTURE.md ("Who may include whom"), checked on every #include of
# every source and header under the layer folders. The build runs it before compiling (target
# tessel_layer_check), so an upward include fails the build with the rule and how to fix it.
#
#   cmake -DROOT=<source dir> [-DSTAMP=<file written on success>] -P cmake/CheckLayers.cmake
#
# New folders of an existing layer need no edit here: a file's layer is its top folder (and
# engine/backend/sdl/ for the SDL backend). A new top folder must be added to LAYER_OF below.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
    message(FATAL_ERROR "CheckLayers: pass -DROOT=<source dir>")
endif()

# The game's folders; they may include each other.
set(game_folders foundation board game screens ads services)

# The layer of a path relative to ROOT ("engine/core/World.h" -> engine), or "" when the path is
# outside the layers (tests/, bench/, tools/, resources/, a system header).
function(layer_of path out)
    if(path MATCHES "^engine/backend/sdl/")
        set(${out} engine_sdl PARENT_SCOPE)
    elseif(path MATCHES "^engine/")
        set(${out} engine PARENT_SCOPE)
    elseif(path MATCHES "^sdk/")
        set(${out} sdk PARENT_SCOPE)
    elseif(path MATCHES "^foundation/")
        set(${out} foundation PARENT_SCOPE)
    elseif(path MATCHES "^(board|game|screens|ads|services)/")
        set(${out} game PARENT_SCOPE)
    elseif(path MATCHES "^app/")
        set(${out} app PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

# What each layer may include of ours, and the rule's words and fix for a message.
set(allowed_engine engine)
set(rule_engine "engine/ (but its backends) may include only engine/, the standard library, fmt and nlohmann-json")
set(fix_engine "move the code that both need down into engine/, or declare an interface in engine/ that the upper layer implements and hands in")
set(allowed_engine_sdl engine engine_sdl)
set(rule_engine_sdl "engine/backend/sdl/ may include engine/ and the SDL libraries")
set(fix_engine_sdl "a backend knows only the engine: give the engine the hook the backend needs")
set(allowed_sdk engine sdk)
set(rule_sdk "sdk/ may include engine/ and SQLite")
set(fix_sdk "a stand-in for an outside service knows nothing of the game: pass what it needs as plain values or callbacks")
set(allowed_foundation engine sdk foundation)
set(rule_foundation "foundation/ may include engine/ and sdk/")
set(fix_foundation "foundation/ sits under the rest of the game: move the shared piece into foundation/ or lower")
set(allowed_game engine sdk foundation game)
set(rule_game "board/, game/, screens/, ads/ and services/ may include foundation/, each other, sdk/ and engine/ (never app/ or the SDL backend)")
set(fix_game "app/ picks the backend and builds the scenes; hand the game what it needs from there (an engine interface, a callback or a setting)")
set(allowed_app engine engine_sdl sdk foundation game app)

# Outside libraries, by the header's path, and the layers that may use them.
set(library_SDL "^SDL2?/|^SDL[_.]|^SDL$|^fontconfig/")
set(library_SDL_layers engine_sdl)
set(library_SDL_rule "only engine/backend/sdl/ includes SDL and fontconfig")
set(library_SDL_fix "reach the platform through the engine's interfaces (engine/platform/Backend.h); add to them in the backend if one is missing")
set(library_SQLite "^sqlite3\\.h$")
set(library_SQLite_layers sdk foundation)
set(library_SQLite_rule "SQLite belongs to sdk/ and to foundation/'s preferences store")
set(library_SQLite_fix "read and write preferences through PrefsUtils, stored data through the sdk/ stores")
set(libraries SDL SQLite)

set(problems "")
set(checked 0)
foreach(folder engine sdk foundation board game screens ads services app)
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(file ${files})
        layer_of(${file} layer)
        file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        math(EXPR checked "${checked} + 1")
        foreach(line ${lines})
            if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
                continue()
            endif()
            set(quote "${CMAKE_MATCH_1}")
            set(header "${CMAKE_MATCH_2}")
            if(quote STREQUAL "\"")
                layer_of(${header} target)
                if(target STREQUAL "")
                    if(header MATCHES "^(tests|bench|tools)/")
                        string(APPEND problems "\n${file}: includes \"${header}\": the game never includes tests/, bench/ or tools/.\n  Fix: move what both need into the layer that uses it.")
                    endif()
                    continue()
                endif()
                if(NOT target IN_LIST allowed_${layer})
                    string(APPEND problems "\n${file}: includes \"${header}\" (${target} layer): ${rule_${layer}}.\n  Fix: ${fix_${layer}}.")
                endif()
            else()
                foreach(library ${libraries})
                    if(header MATCHES "${library_${library}}" AND NOT layer IN_LIST library_${library}_layers)
                        string(APPEND problems "\n${file}: includes <${header}>: ${library_${library}_rule}.\n  Fix: ${library_${library}_fix}.")
                    endif()
                endforeach()
            endif()
        endforeach()
    endforeach()
endforeach()

if(NOT problems STREQUAL "")
    # NOTICE prints the lines as they are (an error message would be rewrapped).
    message(NOTICE "Layer rule broken (arrows point down: app -> game -> sdk -> engine; see 'Who may include whom' in docs/ARCHITECTURE.md):${problems}\n")
    message(FATAL_ERROR "the layer check failed")
endif()
if(STAMP)
    file(WRITE ${STAMP} "${checked} files follow the layer rule\n")
endif()
