# Use ccache when it is installed; precompiled headers need its sloppiness settings to hit. Its
# depend mode takes the included files from the compiler's dependency list instead of running the
# preprocessor first: on a cold cache (a fresh CI machine) a miss then costs nothing extra, where
# preprocessing a unity batch without the precompiled header costs seconds.
find_program(VREX_CCACHE ccache)
if(VREX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      CCACHE_DEPEND=true ${VREX_CCACHE})
endif()
