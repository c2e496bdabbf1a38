# The outdoor repair of 100 imported areas with 30 problems each on the embedded database (a real
# SQLite file, the app's rules, an owner account).
vrex_benchmark(walls_repair_bench SOURCES walls/OutdoorRepairBench.cpp
  DEPS vrex_feature_walls vrex_platform_firestore vrex_platform_firestore_embedded vrex_platform_backend_rules)
