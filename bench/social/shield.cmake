# The content shield over a big wall's routes: 5,000 routes with creators and co-authors, against
# a shield of 100 hidden users and 400 hidden paths, and against the empty shield.
vrex_benchmark(shield_bench SOURCES social/ShieldBench.cpp DEPS vrex_core_shield)
