# The generator screen's frames rendered offscreen: a route page at 1600 × 1000 (photo, dimming,
# band, 20 holds, dyno; goal under 8 ms) and the draw pad while a 4 m line is drawn (goal under
# 16 ms a frame).
vrex_benchmark(generator_frame_bench SOURCES generator/generator_frame_bench.cpp
  DEPS vrex_feature_generator vrex_sample_template vrex_core_images vrex_core_photo_look_panel vrex_core_providers
    vrex_platform_providers Qt6::Widgets)
