# The route generator on the 300-hold sample wall: 100 routes of the recommended settings' picks
# (seeds 0-99; goal under 1 s for all, none over 50 ms), and a wall where nothing fits, all 280
# attempts run (goal under 300 ms).
vrex_benchmark(generator_engine_bench SOURCES generator/GeneratorEngineBench.cpp
  DEPS vrex_feature_generator vrex_sample_template)
