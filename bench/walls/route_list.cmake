# The wall page's route list: 5,000 documents read into routes, the shown list in each order, a
# search keystroke over its index, and 3,000 problems regrouped by sector.
vrex_benchmark(wall_route_list_bench SOURCES walls/WallRouteListBench.cpp
  DEPS vrex_feature_walls vrex_core_walls vrex_core_routes vrex_core_ascents vrex_core_shield vrex_core_grade
    vrex_core_constants vrex_core_utils vrex_app_l10n vrex_platform_firestore vrex_platform_clock)
