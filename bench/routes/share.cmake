# The share picture of a send: the story format painted (bound 150 ms) and as PNG bytes (bound
# 600 ms), and the sheet's 280 × 350 preview repainted with unchanged data (bound 16 ms).
vrex_benchmark(route_post_bench SOURCES routes/RoutePostBench.cpp DEPS vrex_feature_routes vrex_core_io vrex_core_theme
  vrex_app_l10n)
