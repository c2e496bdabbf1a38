
# The wall page's route list on screen: a scroll step of its lazy card list (4 columns, 500 routes)
# rendered offscreen.
vrex_benchmark(wall_route_list_view_bench SOURCES walls/WallRouteListViewBench.cpp
  DEPS vrex_feature_walls vrex_core_route_cards vrex_core_routes vrex_core_widgets vrex_core_theme
    vrex_core_localization vrex_app_l10n vrex_platform_clock)
