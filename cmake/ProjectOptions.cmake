# Warnings and sanitizers for our own targets; third-party code is left alone.
function(woodspin_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(WOODSPIN_SANITIZE)
    # g++ 12 reports false maybe-uninitialized warnings under the sanitizers.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()

if(WOODSPIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Debug builds assert on programmer errors; release builds only log them.
add_compile_definitions($<$<CONFIG:Debug>:WOODSPIN_DEBUG_ASSERTS=1>)

# One GoogleTest executable; its tests are registered with CTest one by one.
function(woodspin_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  woodspin_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# One Google Benchmark executable; run by hand or by scripts/bench.sh.
function(woodspin_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  woodspin_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
endfunction()
