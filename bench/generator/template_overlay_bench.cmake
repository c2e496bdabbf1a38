# The template editor's overlay: a frame of 800 holds (half of them outlined) on a 1600 × 1000
# canvas while zooming (goal under 16 ms a frame); merging 300 detected holds into 500 (under 50 ms).
vrex_benchmark(template_overlay_bench SOURCES generator/template_overlay_bench.cpp
  DEPS vrex_feature_generator vrex_app_l10n vrex_platform_clock Qt6::Widgets)
