# Compiler cache when the machine has one: worktrees of this repository then
# share object files, since paths under the source folder are hashed relative to it.
find_program(WOODSPIN_CCACHE ccache)
if(WOODSPIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${WOODSPIN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Warnings and sanitizers for our own targets; third-party code is left alone.
function(woodspin_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(WOODSPIN_SANITIZE)
    # g++ 12 reports false maybe-uninitialized warnings under the sanitizers.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 at -O3 misreads "literal" + std::string as an overlapping copy (its bug 105651).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

if(WOODSPIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Debug builds assert on programmer errors; release builds only log them.
add_compile_definitions($<$<CONFIG:Debug>:WOODSPIN_DEBUG_ASSERTS=1>)

# One GoogleTest executable; its tests are registered with CTest one by one.
# Every test has the shared helpers of tests/support (temporary folders).
# LABELS, when given, mark its tests for `ctest -L`; SERIAL runs each with no other test beside it.
function(woodspin_add_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  woodspin_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} woodspin_test_support GTest::gmock GTest::gtest_main)
  set(properties TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# One Google Benchmark executable; run by hand or by scripts/bench.sh.
function(woodspin_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  woodspin_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# One libFuzzer program (clang only, WOODSPIN_FUZZ=ON). CTest runs it for a
# bounded time on a corpus kept in the build tree.
function(woodspin_add_fuzz name)
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  woodspin_target(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048 ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# Tells a test or benchmark where the back-end program is: this build's own
# woodspin-server, else $WOODSPIN_SERVER_BINARY, else nothing (the tests that
# need it then fail: a missing program is a broken build).
function(woodspin_use_backend_program target)
  set(server "")
  if(TARGET woodspin-server)
    set(server $<TARGET_FILE:woodspin-server>)
    add_dependencies(${target} woodspin-server)
  elseif(DEFINED ENV{WOODSPIN_SERVER_BINARY})
    set(server $ENV{WOODSPIN_SERVER_BINARY})
  endif()
  target_compile_definitions(${target} PRIVATE WOODSPIN_SERVER_BINARY="${server}")
endfunction()

# Fails the configure step when a source under `folder` includes a project
# header outside the listed prefixes: each folder's README names what it may
# depend on, and this keeps the code true to it.
function(woodspin_allow_includes folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^#include \"[a-z]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      set(allowed FALSE)
      foreach(prefix ${ARGN})
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
        message(FATAL_ERROR "${shown} includes ${header}; ${folder}/ may include only: ${ARGN}")
      endif()
    endforeach()
  endforeach()
endfunction()
