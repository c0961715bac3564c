# The build's switches as interface targets, each linked by the targets that want it, so a target
# says which flags it takes instead of every target under this folder getting every flag:
#
#   tessel_warnings    -Wall -Wextra -Wpedantic (-Werror with TESSEL_WERROR): every target made
#                      from our own sources links it, PRIVATE (it is about our code, not about
#                      the code that uses it)
#   tessel_sanitizers  the instrumentation that TESSEL_SANITIZE, TESSEL_THREAD_SANITIZER or
#                      TESSEL_FUZZ asks for, compile and link flags alike; empty otherwise. Every
#                      library links it PUBLIC, so whatever links a library is built and linked
#                      the same way (mixing instrumented and plain code makes false reports)
#   tessel_asserts     assert() kept on in optimised builds with TESSEL_ASSERTS; PUBLIC like the
#                      sanitizers, so a header's inline code has one meaning in every unit
#
# tessel_build_flags bundles the three for an executable built from sources of its own (tests,
# tools, benchmarks, fuzz targets).

add_library(tessel_warnings INTERFACE)
target_compile_options(tessel_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(TESSEL_WERROR)
    target_compile_options(tessel_warnings INTERFACE -Werror)
endif()
if(TESSEL_SANITIZE)
    # GCC 12's flow analysis is confused by the sanitizers' instrumentation and reports
    # uninitialised reads inside the standard library (std::regex, std::function) that the plain
    # build, which keeps the warning, does not have.
    target_compile_options(tessel_warnings INTERFACE -Wno-maybe-uninitialized)
endif()
if(EMSCRIPTEN)
    # This libc++ has coroutines only in std::experimental (engine/routine/Coroutine.h), and
    # clang warns at every co_await that it will drop them in LLVM 15. Nothing can move: the std
    # names need a newer libc++, whose <coroutine> the header then takes by itself. After -Wall,
    # so that it stays off.
    target_compile_options(tessel_warnings INTERFACE -Wno-deprecated-experimental-coroutine)
endif()

add_library(tessel_sanitizers INTERFACE)
if(TESSEL_SANITIZE)
    target_compile_options(tessel_sanitizers INTERFACE -fsanitize=address,undefined
                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(tessel_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
if(TESSEL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TESSEL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    # Coverage for the fuzzer and both sanitizers over every library, so a fault anywhere a
    # reader reaches is caught where it happens.
    # Without UBSan's "function" check: clang 14 cannot emit it beside the fuzzer's coverage
    # for coroutines ("Cannot represent a difference across sections").
    target_compile_options(tessel_sanitizers INTERFACE
                           -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(tessel_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
if(TESSEL_THREAD_SANITIZER)
    target_compile_options(tessel_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(tessel_sanitizers INTERFACE -fsanitize=thread)
endif()

add_library(tessel_asserts INTERFACE)
if(TESSEL_ASSERTS)
    # Compile options come after the build type's -DNDEBUG on the command line, so this wins.
    target_compile_options(tessel_asserts INTERFACE -UNDEBUG)
endif()

add_library(tessel_build_flags INTERFACE)
target_link_libraries(tessel_build_flags INTERFACE tessel_warnings tessel_sanitizers
                      tessel_asserts)
