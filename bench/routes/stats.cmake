# A route's community statistics over 5,000 sent ascent records, from their documents to the
# figures the card shows (goal: under 2 ms).
vrex_benchmark(route_stats_bench SOURCES routes/RouteStatsBench.cpp DEPS vrex_feature_routes vrex_core_ascents
  vrex_app_l10n)
