include(GoogleTest)

# sorbenta_unit_test(NAME SOURCES ... LIBS ... [LABELS ...] [DEFINITIONS ...] [DEPENDS ...])
# A GoogleTest executable whose cases are registered with CTest under the
# label "unit" (run again under the sanitizers in CI). DEFINITIONS are extra
# compile definitions, DEPENDS targets built before it.
function(sorbenta_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;DEFINITIONS;DEPENDS" ${ARGN})
  if(SORBENTA_FUZZ)
    return()  # the fuzz build holds the fuzz targets only
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    SORBENTA_CONFORMANCE_DIR="${SORBENTA_CONFORMANCE_DIR}"
    SORBENTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ${T_DEFINITIONS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  set(labels unit ${T_LABELS})
  gtest_discover_tests(${name} PROPERTIES LABELS "${labels}" DISCOVERY_TIMEOUT 60)
endfunction()

# sorbenta_fuzz_target(NAME SOURCES ... LIBS ... [SEEDS folder])
# A libFuzzer target, built only with SORBENTA_FUZZ=ON and clang. CTest runs
# each one briefly as a smoke test (label "fuzz"); long runs are done by hand.
# The smoke run is bounded by time, not by a count of inputs, so that a busy
# machine makes it find less rather than take longer; an input that takes
# longer than the per-input limit is a finding (a crash of the run), not a
# hung test. SEEDS names a folder of typical inputs that each run starts
# from; the inputs the run finds go to a corpus folder in the build tree.
function(sorbenta_fuzz_target name)
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS;ARGS" ${ARGN})
  if(NOT SORBENTA_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(corpus)
  if(F_SEEDS)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus ${F_SEEDS})
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=5 -timeout=10 -max_len=4096 ${F_ARGS} ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# sorbenta_benchmark(NAME SOURCES ... LIBS ... [OPTIONS ...])
# OPTIONS are extra compile options.
function(sorbenta_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;OPTIONS" ${ARGN})
  if(NOT SORBENTA_BENCH)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_options(${name} PRIVATE ${B_OPTIONS})
  target_compile_definitions(${name} PRIVATE
    SORBENTA_CONFORMANCE_DIR="${SORBENTA_CONFORMANCE_DIR}")
endfunction()

# Desktop tests start the real program, which loads the service's pages:
# their commands go through this runner, which gives them a network name space
# with loopback only (see the script).
set(SORBENTA_OFFLINE_RUNNER ${CMAKE_SOURCE_DIR}/platform/shell/desktop/tests/offline.sh)
