# One walls-map paint with 2,000 pins at 1240 × 800 (bound: under 8 ms).
vrex_benchmark(walls_map_bench SOURCES walls/WallsMapBench.cpp DEPS vrex_core_map Qt6::Widgets)
