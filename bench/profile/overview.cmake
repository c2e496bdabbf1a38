# The own profile's overview values from 10,000 ascent records, 5,000 of them sends (goal: under 2 ms).
vrex_benchmark(profile_overview_bench SOURCES profile/OverviewValuesBench.cpp DEPS vrex_feature_profile vrex_core_ascents)
