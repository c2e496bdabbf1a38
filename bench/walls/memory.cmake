# The running app's idle memory on the walls tab with 5,000 walls (goal: under 150 MB): the real
# window and app library over the embedded backend, as the host tests run them.
if(TARGET vrex_app_over_areas)
  vrex_executable(walls_tab_memory
    SOURCES walls/WallsTabMemory.cpp walls/WallsTabCorpus.cpp walls/WallsTabPhotos.cpp
      firestore/WallCorpus.cpp firestore/RouteCorpus.cpp firestore/ProcessFigures.cpp
    DEPS vrex_host vrex_platform_auth vrex_platform_firestore vrex_platform_firestore_embedded vrex_platform_backend
      vrex_platform_storage Qt6::Test)
  target_compile_definitions(walls_tab_memory PRIVATE VREX_WALLS_TAB_APP_LIBRARY="$<TARGET_FILE:vrex_app_over_areas>")
  add_dependencies(walls_tab_memory vrex_app_over_areas)
  vrex_bench_program(walls_tab_memory SMOKE_ARGS 50)
endif()
