# One frame of the photo editor (photo, dim, scan, lasso, holds) at 1600 × 1200 with 60 holds and
# 300 detected outlines while zooming and panning, from its cached layers (bound: under 16 ms); beside
# it the layers drawn anew, as once a gesture ends.
vrex_benchmark(hold_editor_frame_bench SOURCES holds/EditorFrameBench.cpp DEPS vrex_core_holds_editor vrex_core_holds_painters)
# The editor view: a click's hit test and detected-hold lookup (500 holds, 300 detected; under
# 0.5 ms), the overlap rule over 200 holds (under 16 ms), and the view's frame from its cached
# layers while zooming and panning (under 16 ms) beside a frame that renders them again.
vrex_benchmark(hold_editor_view_bench SOURCES holds/EditorViewBench.cpp DEPS vrex_core_holds_editor)
