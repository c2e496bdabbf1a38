#pragma once

#include <vector>

namespace vrex::profanity {

// The raw entries of the filter's lists, in their order (see ProfanityLists.cpp).
const std::vector<const char16_t*>& wordEntries();      // 134 whole words
const std::vector<const char16_t*>& containsEntries();  // 144 stems
const std::vector<const char16_t*>& allowEntries();     // 16 harmless words containing a stem
const std::vector<const char16_t*>& strongEntries();    // 8 strongest stems

}  // namespace vrex::profanity
