# Use ccache when it is installed; precompiled headers need its sloppiness settings to hit.
find_program(VREX_CCACHE ccache)
if(VREX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${VREX_CCACHE})
endif()
