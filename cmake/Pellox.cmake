# pellox_unity_build(<target>): the target's sources are compiled in batches of eight, each
#   batch as one source: most of a source's compile is its headers (and, for a test, loading
#   the precompiled header). Names that a source keeps to itself (an unnamed namespace's)
#   must therefore differ from those of the other sources of its target.
function(pellox_unity_build target)
  if(PELLOX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# pellox_library(<name> SOURCES ... [DEPS ...])
#   A static library for one source folder; headers are included as "folder/File.h" from src/.
function(pellox_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  pellox_unity_build(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# pellox_test_pch(): the test binaries' shared precompiled header: GoogleTest and the JSON
#   library that the reference-server fixtures speak.
function(pellox_test_pch)
  if(TARGET pellox_test_pch)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pellox_test_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(pellox_test_pch OBJECT ${source})
  target_link_libraries(pellox_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(pellox_test_pch PRIVATE -fPIC)
  if(PELLOX_SANITIZE OR PELLOX_TSAN)
    target_compile_options(pellox_test_pch PRIVATE -O0)
  endif()
  target_precompile_headers(pellox_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>)
endfunction()

# The address sanitizer's options for a test and the programs it starts (which inherit them).
# intercept_tls_get_addr=0: the sanitizer runtime (GCC 12's, and clang 14's of the same code)
#   takes the 16 bytes before a dynamic TLS block for a header that glibc no longer writes; a
#   block that starts 16 bytes into a page (libLLVM's, run by Mesa's software renderer) gets a
#   garbage range and the leak check at exit crashes on it. Without the guess the leak check
#   still reaches those blocks, through the heap the thread's TLS vector points to.
# quarantine_size_mb=32: a freed block is reused once 32 MB were freed after it, not 256. A
#   use after free is still caught within that window, and a test process no longer touches
#   a quarter of a gigabyte of fresh pages before it reuses any: that cost a fifth of the
#   test run's processor time, mostly the kernel's page faults.
# allocator_release_to_os_interval_ms=-1: free pages stay with the process. Handed back to the
#   system, each was faulted in and zeroed again at its next use: a twentieth of the run's
#   processor time. A test process is short and its peak small beside the machine's memory.
set(PELLOX_ASAN_TEST_OPTIONS "intercept_tls_get_addr=0:quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1")
# The thread sanitizer's: a report ends the process at once (so that it fails the test), with
# the second stack of a lock-order report; the suppressions name third-party libraries only.
set(PELLOX_TSAN_TEST_OPTIONS "suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1")
# Under the thread sanitizer Mesa's software renderer draws on the thread that calls it: its
# own worker threads (third-party, their races suppressed) took half the processor time of
# the drawing cases there and checked nothing of ours. The address-sanitizer build keeps them.
set(PELLOX_TSAN_TEST_ENV)
if(PELLOX_TSAN)
  set(PELLOX_TSAN_TEST_ENV "LP_NUM_THREADS=0")
endif()

# pellox_own_temp_folder(<target>): the program keeps what it writes to the temporary folder
#   in a folder of its own, removed however it ends (tests/support/ProcessTempFolder.cpp).
#   Compiled once for every test and benchmark program.
function(pellox_own_temp_folder target)
  if(NOT TARGET pellox_process_temp_folder)
    add_library(pellox_process_temp_folder OBJECT ${PROJECT_SOURCE_DIR}/tests/support/ProcessTempFolder.cpp)
    set_target_properties(pellox_process_temp_folder PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:pellox_process_temp_folder>)
endfunction()

# pellox_test(<name> SOURCES ... [DEPS ...] [FIXTURES ...] [ENV ...] [SHARDS n])
#   One GoogleTest binary per test folder, registered with CTest as n shards
#   (<name>.shard<k>, GoogleTest's own sharding), so that `ctest -j` spreads a big folder
#   over the cores while each process still runs many cases after one start-up; by default
#   one shard per six sources, at most four. `ctest -R <name>` runs the whole folder;
#   `GTEST_FILTER='Suite.*' ctest -R <name>` some of its cases.
function(pellox_test name)
  cmake_parse_arguments(A "" "SHARDS" "SOURCES;DEPS;FIXTURES;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  # Each binary ends through the way out, which leaves no thread of the system running.
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/WayOutEnv.cpp)
  pellox_own_temp_folder(${name})
  pellox_unity_build(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} pellox_platform_life GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(${name} pellox_bundle)
  # Test code compiles at -O0 under the sanitizers: half the compile time, and what the
  # cases exercise is the libraries, built with optimisation.
  if(PELLOX_SANITIZE OR PELLOX_TSAN)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # One precompiled header serves every test binary (built once, not once per folder). GCC
  # takes it only with the same code-generation flags: -fPIC on every test, as Qt's users have.
  pellox_test_pch()
  target_compile_options(${name} PRIVATE -fPIC)
  target_precompile_headers(${name} REUSE_FROM pellox_test_pch)
  # Each shard, and each child process a case starts, loads the binary again: linked at a
  # fixed address it needs no start-up pass over its hundreds of thousands of relocations.
  target_link_options(${name} PRIVATE -no-pie)
  set(env
    "PELLOX_BUNDLE=${PELLOX_BUNDLE_DIR}"
    "ASAN_OPTIONS=${PELLOX_ASAN_TEST_OPTIONS}"
    "PELLOX_SOURCE=${PROJECT_SOURCE_DIR}"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "TSAN_OPTIONS=${PELLOX_TSAN_TEST_OPTIONS}"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "QT_QPA_PLATFORM=offscreen"
    ${PELLOX_TSAN_TEST_ENV}
    ${A_ENV})
  set(shards ${A_SHARDS})
  if(NOT shards)
    list(LENGTH A_SOURCES sources)
    math(EXPR shards "${sources} / 6")
    if(shards LESS 1)
      set(shards 1)
    elseif(shards GREATER 4)
      set(shards 4)
    endif()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(k RANGE ${last})
    add_test(NAME ${name}.shard${k} COMMAND ${name})
    set_tests_properties(${name}.shard${k} PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${k}" TIMEOUT 900)
    if(A_FIXTURES)
      set_tests_properties(${name}.shard${k} PROPERTIES FIXTURES_REQUIRED "${A_FIXTURES}")
    endif()
  endforeach()
endfunction()

# pellox_add_subfolders(): adds every subfolder of the current source folder that has a
# CMakeLists.txt (resources, tools, bench and test support grow one folder at a time).
function(pellox_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS children)
    if(EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
