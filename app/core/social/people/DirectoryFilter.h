#pragma once

#include "core/account/AppUser.h"

#include <QString>

#include <vector>

namespace vrex {

// The users directory's list for what the user has typed so far. With nothing typed: the loaded
// users unchanged (the server's order by name). Otherwise the loaded users whose lower-cased name
// or e-mail contains the lower-cased typed text (not trimmed: a trailing space asks for a word
// that goes on; others' records carry only an address they were found by), then the server's
// search results that pass the same test and are not there yet
// (by uid), all sorted by lower-cased name. Hiding blocked users is the caller's step.
std::vector<AppUser> filterDirectory(const std::vector<AppUser>& loaded, const std::vector<AppUser>& searchResults,
                                     const QString& typed);

// The order of people lists: lower-cased display names compared code unit by code unit; equal
// names keep their order.
void sortByLowerName(std::vector<AppUser>& users);

}  // namespace vrex
