# How every Vrex target is declared: one shared library per area, the same warnings and one
# precompiled header shared by all, tests grouped in a few executables per area, sources compiled
# together in batches, moc run on the files that declare Qt meta-objects.

include(GoogleTest)

# Unity builds: the sources of a target are compiled together in batches, so the precompiled
# header is loaded, and the templates every file instantiates (coroutines, streams, providers,
# containers) are compiled and optimised, once a batch instead of once a file. Names local to a
# file (anonymous namespaces, static functions) must therefore be unique within their target:
# scripts/check-unity-names finds those that are not.
option(VREX_UNITY_BUILD "Compile the sources of each target together in batches" ON)
# A cold build (CI's: a clean clone, built once, never edited) spends the least CPU in big batches,
# since what every file of a batch instantiates is compiled once: 96 sources of a feature took
# 330 s in batches of 8 and 220 s in batches of 48. An edit recompiles its whole batch, so a
# working copy keeps small ones.
option(VREX_COLD_BUILD "Shape the build for one cold build (CI): big unity batches, line tables only" OFF)
if(VREX_COLD_BUILD)
  set(_vrex_default_batch 48)
else()
  set(_vrex_default_batch 8)
endif()
set(VREX_UNITY_BATCH_SIZE ${_vrex_default_batch} CACHE STRING "Sources compiled together in one unity batch (0: the whole target)")
if(VREX_COLD_BUILD)
  # Nobody steps through CI's binaries in a debugger: line tables keep their backtraces readable
  # at three quarters of the compile time of full debug information.
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

set(VREX_WARNINGS -Winvalid-pch -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers)
if(VREX_UNITY_BUILD)
  # GCC takes every source of a unity batch for a header, and so warns of each coroutine whose
  # frame holds a lambda or a file-local type ("has a field whose type has no linkage").
  list(APPEND VREX_WARNINGS -Wno-subobject-linkage)
endif()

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

# The product's code (everything but the tests' own, whose precompiled headers are their own):
# - inline functions are not exported (-fvisibility-inlines-hidden): each library calls its own copy
#   instead of putting one more name in its symbol table for the loader to look through (their
#   function-local statics stay one for the process). Nothing may compare the address of an inline
#   function taken in one library with one taken in another (a Qt::UniqueConnection or a disconnect
#   by member pointer of an inline slot across libraries).
# - each function and datum in a section of its own, so the link drops what nothing reaches
#   (--gc-sections below): the app library exports its entry points only.
set(VREX_PRODUCT_COMPILE_OPTIONS -fvisibility-inlines-hidden -ffunction-sections -fdata-sections)

add_library(vrex_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(vrex_pch PUBLIC vrex_base)
target_compile_options(vrex_pch PRIVATE ${VREX_PRODUCT_COMPILE_OPTIONS})
target_precompile_headers(vrex_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)

# The tests' own code (everything under tests/: test programs, their support and fixtures) is
# compiled without optimisation and with line tables only: it is more than half of all the code
# compiled, and at -O2 -g it took twice as long, while what a test runs is mostly the product's
# code, which keeps the build type's flags. A Debug build keeps its own.
set(VREX_TEST_COMPILE_OPTIONS -O0 -g1 CACHE STRING "Compile options of the tests' own code (after the build type's)")
set(_vrex_test_compile_options ${VREX_TEST_COMPILE_OPTIONS})
list(TRANSFORM _vrex_test_compile_options PREPEND "$<$<NOT:$<CONFIG:Debug>>:")
list(TRANSFORM _vrex_test_compile_options APPEND ">")

# The tests' own: the shared one with the test framework, which every test source includes, and
# the plain one again with the tests' flags, for test code without the framework (the stand-in app
# library, programs that tests start).
if(VREX_BUILD_TESTS)
  add_library(vrex_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(vrex_test_pch PUBLIC vrex_base GTest::gtest)
  target_compile_options(vrex_test_pch PRIVATE ${_vrex_test_compile_options})
  target_precompile_headers(vrex_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/test_pch.h)
  add_library(vrex_test_code_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(vrex_test_code_pch PUBLIC vrex_base)
  target_compile_options(vrex_test_code_pch PRIVATE ${_vrex_test_compile_options})
  target_precompile_headers(vrex_test_code_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
endif()

# moc runs for the headers (and sources) of a target that declare a Qt meta-object: a header listed
# among the target's sources, or the header beside a listed source. Its output joins the target's
# sources, and so its unity batches, instead of a separate file per target. The declarations are
# read when CMake configures: after adding a Q_OBJECT to a file that had none, configure again.
function(_vrex_moc target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(declaring)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    set(candidates ${path})
    if(path MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
      list(APPEND candidates ${header})
    endif()
    foreach(candidate IN LISTS candidates)
      if(EXISTS ${candidate} AND NOT candidate IN_LIST declaring)
        file(STRINGS ${candidate} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(declarations)
          list(APPEND declaring ${candidate})
        endif()
      endif()
    endforeach()
  endforeach()
  if(declaring)
    qt6_wrap_cpp(mocs ${declaring} TARGET ${target})
    target_sources(${target} PRIVATE ${mocs})
  endif()
endfunction()

# _vrex_compile_settings(<target> [PCH <precompiled header target>])
function(_vrex_compile_settings target)
  cmake_parse_arguments(ARG "" "PCH" "" ${ARGN})
  get_target_property(dir ${target} SOURCE_DIR)
  if(dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
    # Test code: the tests' flags, and so a precompiled header built with them.
    target_compile_options(${target} PRIVATE ${_vrex_test_compile_options})
    if(NOT ARG_PCH)
      set(ARG_PCH vrex_test_code_pch)
    endif()
  endif()
  if(NOT ARG_PCH)
    set(ARG_PCH vrex_pch)
  endif()
  if(ARG_PCH STREQUAL "vrex_pch")
    target_compile_options(${target} PRIVATE ${VREX_PRODUCT_COMPILE_OPTIONS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${ARG_PCH})
  if(VREX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VREX_UNITY_BATCH_SIZE})
  endif()
  _vrex_moc(${target})
endfunction()

# _vrex_link_settings(<target> [DROP_UNUSED]): what every program and shared library of ours is
# linked with: relative relocations packed (VREX_RELR_LINK_OPTIONS, cmake/Linker.cmake) and, with
# DROP_UNUSED (the product's, compiled with a section per function), the sections nothing reaches
# dropped, and the functions GCC marks as cold (.text.unlikely.*) or as run once at start
# (.text.startup.*) kept in sections of their own rather than between the others: mixed in, the
# cold halves spread the code a start runs over more pages (the app library's code resident at the
# signed-in home: 15.4 MB compiled with a section per file, 16.4 MB with a section per function
# mixed in, 11.1 MB with the cold and start-up code apart).
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,keep-text-section-prefix" VREX_LINKER_KEEPS_TEXT_PREFIXES)
function(_vrex_link_settings target)
  cmake_parse_arguments(ARG "DROP_UNUSED" "" "" ${ARGN})
  target_link_options(${target} PRIVATE ${VREX_RELR_LINK_OPTIONS})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VREX_RELR_LINK_DEPENDS})
  if(ARG_DROP_UNUSED)
    target_link_options(${target} PRIVATE LINKER:--gc-sections)
    if(VREX_LINKER_KEEPS_TEXT_PREFIXES)
      target_link_options(${target} PRIVATE LINKER:-z,keep-text-section-prefix)
    endif()
  endif()
endfunction()

# Bundles: a program or library that carries the object files of our libraries instead of loading
# them. Each area stays a shared library of its own (a change compiles one batch and relinks that
# library, and tests link the areas they need), while the program and the app library it loads
# link the same object files, compiled once, so that starting the program loads two files of ours
# instead of one per area. The walk runs once every target exists: at the end of the top folder.
#
# _vrex_bundle_visit(<item>): our libraries under <item>, each after the libraries it depends on
# (so their static initialisers run in that order, as they would across shared libraries), into the
# global property _VREX_BUNDLE_OURS; everything else it links (Qt, system libraries) into
# _VREX_BUNDLE_OTHERS.
function(_vrex_bundle_visit item)
  if(item MATCHES "^::@")  # the folder markers CMake puts around links made in another folder
    return()
  endif()
  get_property(visited GLOBAL PROPERTY _VREX_BUNDLE_VISITED)
  if(item IN_LIST visited)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _VREX_BUNDLE_VISITED ${item})
  if(TARGET ${item})
    get_target_property(on_demand ${item} VREX_ON_DEMAND)
    if(on_demand)  # loaded by the bundle when it is needed, with what it links
      return()
    endif()
  endif()
  set(ours FALSE)
  if(TARGET ${item})
    get_target_property(imported ${item} IMPORTED)
    get_target_property(dir ${item} SOURCE_DIR)
    if(NOT imported AND dir MATCHES "^${PROJECT_SOURCE_DIR}(/|$)")
      set(ours TRUE)
    endif()
  endif()
  if(NOT ours)
    set_property(GLOBAL APPEND PROPERTY _VREX_BUNDLE_OTHERS ${item})
    return()
  endif()
  get_target_property(type ${item} TYPE)
  get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(private_links ${item} LINK_LIBRARIES)
    list(APPEND links ${private_links})
  endif()
  foreach(link IN LISTS links)
    if(link)
      _vrex_bundle_visit(${link})
    endif()
  endforeach()
  if(type MATCHES "^(SHARED|STATIC|OBJECT)_LIBRARY$")
    set_property(GLOBAL APPEND PROPERTY _VREX_BUNDLE_OURS ${item})
  endif()
endfunction()

function(_vrex_bundle target)
  set_property(GLOBAL PROPERTY _VREX_BUNDLE_VISITED)
  set_property(GLOBAL PROPERTY _VREX_BUNDLE_OURS)
  set_property(GLOBAL PROPERTY _VREX_BUNDLE_OTHERS)
  foreach(library IN LISTS ARGN)
    _vrex_bundle_visit(${library})
  endforeach()
  get_property(ours GLOBAL PROPERTY _VREX_BUNDLE_OURS)
  get_property(others GLOBAL PROPERTY _VREX_BUNDLE_OTHERS)
  foreach(library IN LISTS ours)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${others})
  # Every symbol the bundle uses must be in it or in a library it names: a forgotten library shows
  # here, when linking, instead of when the program loads the bundle.
  target_link_options(${target} PRIVATE LINKER:--no-undefined)
endfunction()

# The walk is left for the end of the top folder, with its arguments as they are now.
function(_vrex_bundle_later target)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _vrex_bundle [[${target}]] ${ARGN})")
endfunction()

# vrex_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [STATIC] [ON_DEMAND]
#              [BUNDLE <libraries>... [EXPORTS <version script>]])
# BUNDLE links the object files of those libraries and of every library of ours under them into
# this one, which then links only third-party libraries; EXPORTS names the only symbols it exports.
# ON_DEMAND marks a library that bundles leave out, with everything it links, because the bundle
# loads it itself when it is first needed.
function(vrex_library name)
  cmake_parse_arguments(ARG "STATIC;ON_DEMAND" "OUTPUT_NAME;EXPORTS" "SOURCES;DEPS;PRIVATE_DEPS;BUNDLE" ${ARGN})
  if(ARG_STATIC)
    add_library(${name} STATIC ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
    # A library's calls to its own functions (its inline and template code included) bind inside
    # it when it is linked, instead of being looked up across every loaded library when first
    # made: a test program loads a hundred of ours, and those look-ups were 40% of its start.
    # Data (singletons, function-local statics) is still shared across the libraries.
    target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions)
    _vrex_link_settings(${name} DROP_UNUSED)
  endif()
  target_link_libraries(${name} PUBLIC vrex_base ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  if(ARG_ON_DEMAND)
    set_target_properties(${name} PROPERTIES VREX_ON_DEMAND TRUE)
  endif()
  if(ARG_BUNDLE)
    _vrex_bundle_later(${name} ${ARG_BUNDLE})
  endif()
  if(ARG_EXPORTS)
    get_filename_component(script ${ARG_EXPORTS} ABSOLUTE)
    target_link_options(${name} PRIVATE LINKER:--version-script=${script})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
  endif()
  _vrex_compile_settings(${name})
endfunction()

# vrex_executable(<name> SOURCES ... [DEPS ...] [BUNDLE <libraries>...])
function(vrex_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;BUNDLE" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vrex_base ${ARG_DEPS})
  _vrex_link_settings(${name} DROP_UNUSED)
  if(ARG_BUNDLE)
    _vrex_bundle_later(${name} ${ARG_BUNDLE})
  endif()
  _vrex_compile_settings(${name})
endfunction()

# vrex_test(<name> SOURCES ... [DEPS ...] [ENVIRONMENT <VAR=value> ...] [TIMEOUT <seconds>])
# One executable per group of tests; each test case becomes a CTest test so they run in parallel.
# Every test of the program runs offscreen, with the ENVIRONMENT settings after that (a later
# setting of the same variable wins).
function(vrex_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vrex_base vrex_test_support ${ARG_DEPS})
  _vrex_link_settings(${name})
  _vrex_compile_settings(${name} PCH vrex_test_pch)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # The environment is not given through PROPERTIES above: that list is split at every ";" on its
  # way to CTest, so only the first setting of several would arrive. A script CTest reads after
  # the discovered tests gives the whole list to each of them instead.
  # No test reaches the internet: the outside services (the logbook the backend's import reads,
  # map tiles, the geocoder) default to a closed loopback port; tests that use one start their own
  # fake and name it.
  # Strict indexes: every query the app's database runs over a collection group or a top-level
  # collection must be served by an index declared in appIndexes() (EmbeddedBackend::setStrictIndexes).
  set(environment QT_QPA_PLATFORM=offscreen VREX_STRICT_INDEXES=1 VREX_ZARUVEV_URL=http://127.0.0.1:9
      VREX_TILE_URL=http://127.0.0.1:9/{z}/{x}/{y}.png VREX_GEOCODER_URL=http://127.0.0.1:9 ${ARG_ENVIRONMENT})
  if(environment MATCHES "]==]")
    message(FATAL_ERROR "vrex_test(${name}): an ENVIRONMENT setting may not contain \"]==]\"")
  endif()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(CONFIGURE OUTPUT "${script}" CONTENT
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\nendif()\n"
    @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# vrex_benchmark(<name> SOURCES ... [DEPS ...]): a program, never a test. scripts/bench-smoke runs
# each once at its smallest size (the first case of each benchmark it lists).
function(vrex_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vrex_base benchmark::benchmark ${ARG_DEPS})
  _vrex_link_settings(${name} DROP_UNUSED)
  _vrex_compile_settings(${name})
  set_property(GLOBAL APPEND PROPERTY VREX_BENCH_PROGRAMS "${name}\tlibrary\t$<TARGET_FILE:${name}>\t")
endfunction()

# vrex_bench_program(<name> [SMOKE_ARGS ...]): a benchmark program with a main of its own (not the
# benchmark library's cases), which scripts/bench-smoke runs once with SMOKE_ARGS, its smallest size.
function(vrex_bench_program name)
  cmake_parse_arguments(ARG "" "" "SMOKE_ARGS" ${ARGN})
  string(JOIN " " arguments ${ARG_SMOKE_ARGS})
  set_property(GLOBAL APPEND PROPERTY VREX_BENCH_PROGRAMS "${name}\tplain\t$<TARGET_FILE:${name}>\t${arguments}")
endfunction()

# The list scripts/bench-smoke reads: one line per benchmark program (name, kind, file, arguments).
function(vrex_write_bench_programs)
  get_property(programs GLOBAL PROPERTY VREX_BENCH_PROGRAMS)
  list(JOIN programs "\n" content)
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/bench-programs.txt" CONTENT "${content}\n")
endfunction()
