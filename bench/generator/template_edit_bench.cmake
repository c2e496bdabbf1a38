# The template editor's edit of an 800-hold template on the UI thread: the copy, the working copy
# replaced, the save issued (the document's fields made and the write handed to the embedded
# database); goal under 16 ms.
vrex_benchmark(template_edit_bench SOURCES generator/template_edit_bench.cpp
  DEPS vrex_feature_generator vrex_platform_backend vrex_platform_auth vrex_platform_crypto vrex_platform_firestore
    vrex_platform_firestore_embedded vrex_platform_storage vrex_platform_clock)
