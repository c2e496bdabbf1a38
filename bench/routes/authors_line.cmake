# A line of 20 authors fitted to a card's width (goal: under 1 ms), the fit alone with a font's
# widths and the widget laying itself out again.
vrex_benchmark(routes_authors_line_bench SOURCES routes/AuthorsLineBench.cpp
  DEPS vrex_core_routes_widgets vrex_core_support vrex_core_theme Qt6::Widgets)
