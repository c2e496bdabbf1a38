# The import page laying out a preview of 2,000 ascents (budget: 100 ms to a finished layout).
vrex_benchmark(zaruvev_import_bench SOURCES walls/ZaruvEvImportBench.cpp
  DEPS vrex_feature_zaruvev_import vrex_core_account vrex_core_widgets vrex_app_l10n vrex_platform_clock
    vrex_platform_providers)
