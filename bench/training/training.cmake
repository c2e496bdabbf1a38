# One frame of the training page's disco backdrop at 1280 × 800 (goal: under 4 ms) and of a phase
# pulse's glow around a timer card (goal: under 1 ms).
vrex_benchmark(training_backdrop_bench SOURCES training/TrainingBackdropBench.cpp DEPS vrex_feature_training)
