/*
 * Builds the list a directory shows while the user types, by merging two sources, dropping
 * repeated uids and sorting by name.
 */
#include "core/social/people/DirectoryFilter.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace vrex {

void sortByLowerName(std::vector<AppUser>& users)
{
    // Each name lower-cased once, not once per comparison.
    std::vector<QString> keys;
    keys.reserve(users.size());
    for (const AppUser& user : users) keys.push_back(user.displayName.toLower());
    std::vector<std::size_t> order(users.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indexes so that names and users stay paired: "Bob", "al", "Al" give the order 1, 2, 0,
    // with the two equal keys left as they were.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<AppUser> sorted;
    sorted.reserve(users.size());
    for (const std::size_t index : order) sorted.push_back(std::move(users[index]));
    users = std::move(sorted);
}

std::vector<AppUser> filterDirectory(const std::vector<AppUser>& loaded, const std::vector<AppUser>& searchResults,
                                     const QString& typed)
{
    if (typed.isEmpty()) return loaded;
    const QString needle = typed.toLower();
    const auto matches = [&needle](const AppUser& user) {
        return user.displayName.toLower().contains(needle) || user.email.toLower().contains(needle);
    };
    std::vector<AppUser> shown;
    QSet<QString> uids;
    for (const std::vector<AppUser>* source : {&loaded, &searchResults}) {
        for (const AppUser& user : *source) {
            // Loaded users come first, so their record wins over a search result with the same
            // uid. A uid is noted only after a match, so a loaded record that fails does not block
            // a matching one.
            if (uids.contains(user.uid) || !matches(user)) continue;
            uids.insert(user.uid);
            shown.push_back(user);
        }
    }
    sortByLowerName(shown);
    return shown;
}

}  // namespace vrex
