#pragma once

// The users collection as the directory and the person pickers read it. Every read needs a
// signed-in user; signed out, each value is an empty list without a read.
#include "core/account/AppUser.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <vector>

namespace vrex {

// The directory's first page: up to 300 users ordered by display name, read once each time it is
// watched anew. A failing read is its error.
extern const providers::FutureProvider<std::vector<AppUser>> allUsersProvider;

// The directory's server search for a settled query: the users whose display name starts with the
// trimmed query or with it capitalised (30 each), merged by uid in the order they came (a user
// found again keeps its first place). Empty without a read below 2 characters. One failing read
// fails it. An entry lives while watched.
extern const providers::FutureProviderFamily<std::vector<AppUser>, QString> usersSearchProvider;

// The person pickers' search: name prefixes, the search keys and the e-mail prefix read together
// (PeopleQueries.h), kept only when personMatches accepts them for the trimmed query, merged by
// uid and sorted by lower-cased name. A failing read counts as one without results. Empty without
// a read below 2 characters.
extern const providers::FutureProviderFamily<std::vector<AppUser>, QString> peopleSearchProvider;

// The complete list for author pickers: up to 500 users by name, from the server when it answers
// within 8 s, else (or when the database reports an error) from the local cache; users with a
// blank uid dropped; sorted by lower-cased name. Kept for the session once read; invalidate it to
// read again.
extern const providers::FutureProvider<std::vector<AppUser>> allUsersForPickerProvider;

}  // namespace vrex
