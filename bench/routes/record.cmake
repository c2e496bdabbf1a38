# The route record: the merge of two 200-hold versions of a route, and the reading of a wall's
# 1,000 route documents.
vrex_benchmark(routes_record_bench SOURCES routes/RouteRecordBench.cpp DEPS vrex_feature_routes vrex_core_routes vrex_platform_firestore)
