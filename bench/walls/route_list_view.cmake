# The wall page's route list on screen: a scroll step of its lazy card list (4 columns, 500 routes)
# rendered offscreen, and a search keystroke on a big crag's route list (3,000 problems in 20
# sectors on the embedded database).
vrex_benchmark(wall_route_list_view_bench SOURCES walls/WallRouteListViewBench.cpp
  DEPS vrex_feature_walls vrex_core_route_cards vrex_core_routes vrex_core_widgets vrex_core_theme
    vrex_core_localization vrex_core_account vrex_core_providers vrex_core_shield vrex_core_sponsored
    vrex_core_walls vrex_app_l10n vrex_platform_clock vrex_platform_firestore vrex_platform_firestore_embedded
    vrex_platform_backend_rules vrex_platform_preferences vrex_platform_providers)
