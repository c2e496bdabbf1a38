# The generator screen's proposals on the 300-hold sample wall with the real generator on workers:
# from the template arriving to the first usable proposal (goal under 150 ms), and the UI thread's
# longest event-loop gap while three proposals are made and published, plain and wide lens (goal
# none over 16 ms).
vrex_benchmark(generator_screen_bench SOURCES generator/generator_screen_bench.cpp
  DEPS vrex_feature_generator vrex_sample_template vrex_platform_preferences vrex_platform_providers)
