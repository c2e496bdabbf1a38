# The walls list over 5,000 walls (1,000 outdoor): a keystroke, the mapping of the documents, and
# the page's first list on screen.
vrex_benchmark(walls_list_bench SOURCES walls/WallsListBench.cpp
  DEPS vrex_feature_walls vrex_core_wall_providers vrex_core_walls vrex_core_shield vrex_core_utils vrex_core_account
    vrex_core_providers vrex_platform_preferences vrex_platform_providers)
