# A wall's leaderboard ranked from 50,000 sends by 2,000 climbers (goal: under 10 ms).
vrex_benchmark(wall_leaderboard_bench SOURCES walls/WallLeaderboardBench.cpp DEPS vrex_feature_walls vrex_core_ascents)
