# Every header of ours compiles on its own: `cmake --build <build> --target check-headers` compiles
# each header of app/, platform/, server/, host/, tools/ and tests/support/ as a translation unit of
# its own, with -fsyntax-only, without the precompiled header, under the include paths and
# definitions of the target that owns it (scripts/check-headers, which reads compile_commands.json).
# Never part of the default build nor of the tests: it costs a compile per header (see
# ARCHITECTURE.md, "How the build stays fast").
set(VREX_HEADER_CHECK_JOBS "" CACHE STRING "Compilers check-headers runs at once (empty: one per core it may use)")
set(_vrex_header_check_jobs)
if(VREX_HEADER_CHECK_JOBS)
  set(_vrex_header_check_jobs -j ${VREX_HEADER_CHECK_JOBS})
endif()
add_custom_target(check-headers
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-headers --build ${CMAKE_BINARY_DIR} ${_vrex_header_check_jobs}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Compiling every header on its own"
  USES_TERMINAL
  VERBATIM)
