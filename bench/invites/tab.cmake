# The meetups tab's first page on screen from 400 meetups (goal: under 50 ms).
vrex_benchmark(meetups_tab_bench SOURCES invites/MeetupsTabBench.cpp
  DEPS vrex_feature_invites vrex_core_invites vrex_core_invite_providers vrex_core_account vrex_platform_preferences
    vrex_platform_providers vrex_platform_clock)
