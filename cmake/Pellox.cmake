# pellox_library(<name> SOURCES ... [DEPS ...])
#   A static library for one source folder; headers are included as "folder/File.h" from src/.
function(pellox_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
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

# pellox_test(<name> SOURCES ... [DEPS ...] [FIXTURES ...] [ENV ...])
#   One GoogleTest binary per test folder. Each of its cases is a CTest test of its own,
#   named <name>.<Suite>.<Case> and run as a process of its own, so that `ctest -j`
#   spreads the cases of a big folder over the cores; `ctest -R <name>` still runs the
#   whole folder. The cases are listed when CTest starts (after a build that changed the
#   binary), so a new case needs no new configure.
include(GoogleTest)
function(pellox_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;FIXTURES;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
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
  # Every case starts a process of its own: linked at a fixed address, the binary needs no
  # start-up pass over its hundreds of thousands of relocations.
  target_link_options(${name} PRIVATE -no-pie)
  # ASAN_OPTIONS: the sanitizer runtime of GCC 12 takes the 16 bytes before a dynamic TLS
  # block for a header that glibc no longer writes; a block that starts 16 bytes into a
  # page (libLLVM's, run by Mesa's software renderer) gets a garbage range and the leak
  # check at exit crashes on it. Without the guess the leak check still reaches those
  # blocks, through the heap the thread's TLS vector points to.
  set(env
    "PELLOX_BUNDLE=${PELLOX_BUNDLE_DIR}"
    "ASAN_OPTIONS=intercept_tls_get_addr=0"
    "PELLOX_SOURCE=${PROJECT_SOURCE_DIR}"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "QT_QPA_PLATFORM=offscreen"
    ${A_ENV})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 120)
  # The cases' properties are set once CTest has listed them: a list such as the
  # environment cannot pass through the listing whole. Generator expressions in ENV
  # (a program's path) are expanded.
  set(script "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES\n")
  string(APPEND script "    ENVIRONMENT [==[${env}]==] TIMEOUT 300")
  if(A_FIXTURES)
    string(APPEND script " FIXTURES_REQUIRED [==[${A_FIXTURES}]==]")
  endif()
  string(APPEND script ")\nendif()\n")
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(GENERATE OUTPUT ${properties_file} CONTENT "${script}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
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
