# The template editor canvas's hit test: the hold under a pointer among 800 holds, half of them
# traced with 24-point outlines (goal under 1 ms a look-up).
vrex_benchmark(template_canvas_bench SOURCES generator/template_canvas_bench.cpp
  DEPS vrex_feature_generator vrex_platform_clock Qt6::Widgets)
