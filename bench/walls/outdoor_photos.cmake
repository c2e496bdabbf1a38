# The cover choice of an outdoor area over 3,000 problems (its read limit); bound: under 2 ms.
vrex_benchmark(outdoor_photo_covers_bench SOURCES walls/OutdoorPhotoCoversBench.cpp
  DEPS vrex_core_outdoor_photos vrex_platform_firestore)
