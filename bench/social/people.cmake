# The users directory's filter on one keystroke (300 loaded users and 60 server results) and the
# people-search matching over 1,000 users.
vrex_benchmark(people_bench SOURCES social/PeopleBench.cpp DEPS vrex_core_people vrex_core_account vrex_core_utils)
