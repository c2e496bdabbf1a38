# The route repository on the embedded database (a real SQLite file, the app's rules): a merged
# update without photos beside a plain read and field update of the same document.
vrex_benchmark(routes_repository_bench SOURCES routes/RouteRepositoryBench.cpp
  DEPS vrex_feature_routes vrex_core_routes vrex_platform_firestore vrex_platform_firestore_embedded
    vrex_platform_backend_rules vrex_platform_auth vrex_platform_storage)
