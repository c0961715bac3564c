# The allocation smoke test: runs the frame benchmarks briefly and fails when a steady frame
# allocated. Their timings are printed, never judged (performance targets live in bench/).
#
#   cmake -DBENCH=<tessel_bench> -DOUT=<json file> -P cmake/CheckAllocations.cmake

cmake_minimum_required(VERSION 3.25)

# Every benchmark that reports "allocs_per_frame" runs a few hundred frames (0.02 s of frames
# after its warm-up).
execute_process(
    COMMAND ${BENCH} --benchmark_filter=Frame --benchmark_min_time=0.02
            --benchmark_format=json --benchmark_out=${OUT} --benchmark_out_format=json
    OUTPUT_QUIET
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the benchmarks did not run: ${BENCH} exited ${status}")
endif()

file(READ ${OUT} report)
string(JSON count LENGTH "${report}" benchmarks)
set(checked 0)
set(problems "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${report}" benchmarks ${i} name)
    string(JSON error ERROR_VARIABLE none GET "${report}" benchmarks ${i} error_message)
    if(NOT error MATCHES "NOTFOUND$" AND NOT error STREQUAL "")
        string(APPEND problems "\n  ${name}: did not run: ${error}")
        continue()
    endif()
    string(JSON allocations ERROR_VARIABLE missing GET "${report}" benchmarks ${i} allocs_per_frame)
    if(missing)
        continue()  # a benchmark that does not count allocations
    endif()
    string(JSON iterations GET "${report}" benchmarks ${i} iterations)
    math(EXPR checked "${checked} + 1")
    message(STATUS "${name}: ${allocations} allocations per frame over ${iterations} frames")
    if(NOT allocations MATCHES "^-?0(\\.0*)?([eE][-+]?[0-9]+)?$")
        string(APPEND problems "\n  ${name}: ${allocations} allocations per frame over ${iterations} frames")
    endif()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no benchmark reported allocs_per_frame: the smoke test checked nothing")
endif()
if(NOT problems STREQUAL "")
    message(NOTICE "Steady frames must not allocate (docs/ARCHITECTURE.md, Conventions). Run "
                   "${BENCH} --benchmark_filter=Frame to see them; keep working lists as members "
                   "and reuse them:${problems}")
    message(FATAL_ERROR "the allocation smoke test failed")
endif()
