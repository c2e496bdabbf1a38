# How every Vrex target is declared: one shared library per area, the same warnings and one
# precompiled header shared by all, tests grouped in a few executables per area.

include(GoogleTest)

set(VREX_WARNINGS -Winvalid-pch -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers)

# The base every area builds on: the same Qt modules for all, so that all targets share one set
# of compile definitions and can reuse one precompiled header.
add_library(vrex_base INTERFACE)
target_link_libraries(vrex_base INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Concurrent
    QCoro6::Core)
target_include_directories(vrex_base INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/app)
target_compile_options(vrex_base INTERFACE ${VREX_WARNINGS})
target_compile_definitions(vrex_base INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY
    QT_USE_QSTRINGBUILDER)
qcoro_enable_coroutines()

add_library(vrex_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(vrex_pch PUBLIC vrex_base)
target_precompile_headers(vrex_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)

function(_vrex_use_pch target)
  target_precompile_headers(${target} REUSE_FROM vrex_pch)
endfunction()

# vrex_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [STATIC])
function(vrex_library name)
  cmake_parse_arguments(ARG "STATIC" "OUTPUT_NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_STATIC)
    add_library(${name} STATIC ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PUBLIC vrex_base ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  _vrex_use_pch(${name})
endfunction()

# vrex_executable(<name> SOURCES ... [DEPS ...])
function(vrex_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vrex_base ${ARG_DEPS})
  _vrex_use_pch(${name})
endfunction()

# vrex_test(<name> SOURCES ... [DEPS ...] [ENVIRONMENT ...])
# One executable per group of tests; each test case becomes a CTest test so they run in parallel.
function(vrex_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vrex_base vrex_test_support ${ARG_DEPS})
  _vrex_use_pch(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}"
      TIMEOUT ${ARG_TIMEOUT})
endfunction()

# vrex_benchmark(<name> SOURCES ... [DEPS ...]): a program, never a test.
function(vrex_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vrex_base benchmark::benchmark ${ARG_DEPS})
  _vrex_use_pch(${name})
endfunction()
