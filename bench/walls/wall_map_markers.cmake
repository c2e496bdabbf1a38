# The wall map's markers spread apart: 300 scattered (bound: under 2 ms) and 300 on one spot (under
# 16 ms).
vrex_benchmark(wall_map_markers_bench SOURCES wall_map_markers_bench.cpp DEPS vrex_core_wall_map_rules)
