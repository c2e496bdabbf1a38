
# The generator screen's wall preparation: PreparedWall::from of 800 holds with 24-point outlines,
# plain and with the wide lens (bound: under 16 ms each).
vrex_benchmark(generator_prepared_wall_bench SOURCES generator/PreparedWallBench.cpp DEPS vrex_feature_generator)
