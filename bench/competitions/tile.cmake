
# A tap on one of 60 live boulder tiles in the scoring list, the tile repainted (bound: under 8 ms,
# and only that tile paints).
vrex_benchmark(competitions_tile_bench SOURCES competitions/LiveTileBench.cpp
  DEPS vrex_feature_competitions vrex_core_widgets vrex_core_theme vrex_core_localization vrex_app_l10n
    vrex_platform_clock vrex_platform_motion Qt6::Widgets Qt6::Test)
