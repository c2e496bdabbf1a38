
# The organiser's boulder list: 200 boulder rows built and laid out offscreen, in the tab and the
# embedded form (bound: under 50 ms).
vrex_benchmark(competitions_boulder_list_bench SOURCES competitions/CompBoulderListBench.cpp
  DEPS vrex_feature_competitions vrex_core_widgets vrex_core_theme vrex_core_localization vrex_app_l10n
    vrex_platform_clock vrex_platform_motion vrex_platform_providers Qt6::Widgets)
