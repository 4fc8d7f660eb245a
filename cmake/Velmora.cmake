# Helpers shared by every folder's CMakeLists.txt.

# velmora_library(<name> [LINK <libs>...])
# One static library per source folder, made of every .cpp below it.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LINK)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  endif()
endfunction()

# How many files are compiled together; 0 compiles each folder as one unit.
set(VELMORA_BATCH 8 CACHE STRING "Files compiled together in one unit")
# Every target compiles its files in batches: the headers they share are read once per batch, which
# more than halves a build without a compiler cache. -DCMAKE_UNITY_BUILD=OFF compiles each library
# and tool file alone (test files stay batched).
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VELMORA_BATCH})
# g++ takes a batched file for a header and warns of every type in its unnamed namespace.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(VELMORA_BATCH_WARNINGS $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  if(CMAKE_UNITY_BUILD)
    add_compile_options(${VELMORA_BATCH_WARNINGS})
  endif()
endif()

# velmora_tests(<name> [COST <seconds>] [LINK <libs>...])
# One test executable per tests/ folder, made of every .cpp below it. All of them together are
# the target unit_tests, which builds them side by side. COST guesses a test's time, so that a
# tree without timings yet (a fresh clone) starts the slow folders' tests first.
function(velmora_tests name)
  cmake_parse_arguments(ARG "" "COST" "LINK" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # Test code needs no optimisation; compiling it at -O0 keeps the test build (which CI runs twice) quick.
  target_compile_options(${name} PRIVATE -O0)
  # Every test file reads GoogleTest's header, which costs more than many a test file itself:
  # clang reads it precompiled. g++ loads its precompiled header more slowly than it parses the text.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  endif()
  # Test files are compiled in batches, which shares the cost of the headers they all read;
  # names at a test file's top level must therefore be unique within its folder.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMORA_BATCH})
  target_compile_options(${name} PRIVATE ${VELMORA_BATCH_WARNINGS})
  # In an instrumented tree the libraries carry the sanitizers' checks; the test code itself is
  # compiled plain, which halves its compile time. Allocations and leaks are still tracked.
  if(SANITIZE OR BUILD_FUZZERS)
    target_compile_options(${name} PRIVATE -fno-sanitize=all)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT TARGET unit_tests)
    add_custom_target(unit_tests)
  endif()
  add_dependencies(unit_tests ${name})
  # The checked tree runs each test executable whole; its tests are not listed for CTest.
  if(BUILD_FUZZERS)
    return()
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" COST ${ARG_COST}
    DISCOVERY_TIMEOUT 60)
endfunction()
