#pragma once

#include "core/account/AppUser.h"
#include "platform/firestore/Firestore.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace vrex {

namespace peopleReadLimits {
inline constexpr int directory = 300;         // the users directory's first page
inline constexpr int directorySearch = 30;    // each name prefix of the directory's search
inline constexpr int pickerNamePrefix = 15;   // each name prefix of the people search
inline constexpr int pickerSearchKey = 20;    // the search-key read of the people search
inline constexpr int pickerEmailPrefix = 10;  // the e-mail read of the people search
inline constexpr int pickerAllUsers = 500;    // the complete list for author pickers
// A query shorter than this (trimmed) reads nothing.
inline constexpr int minQueryLength = 2;
// The e-mail read needs a query at least this long (and without a space).
inline constexpr int minEmailQueryLength = 3;
// How long the complete list waits for the server before it reads the local cache.
inline constexpr std::chrono::milliseconds serverWait{8000};
}  // namespace peopleReadLimits

// One read of the users collection a search makes: a range of display names or e-mails that start
// with a text, or the users whose search keys hold a word.
struct PeopleRead {
    enum class Kind { namePrefix, searchKey, emailPrefix };
    Kind kind = Kind::namePrefix;
    QString value;
    int limit = 0;

    bool operator==(const PeopleRead&) const = default;
};

// The end of a prefix range: the highest private-use character sorts after every letter.
inline constexpr char16_t prefixRangeEnd = 0xF8FF;

// The name prefixes of a trimmed query: the query, and the query with its first character
// upper-cased (left out when the two are equal).
QStringList namePrefixesOf(const QString& trimmedQuery);

// The reads of the directory's name search: one per name prefix of the trimmed query, up to 30
// users each; none for a query shorter than 2 characters.
std::vector<PeopleRead> directorySearchReads(const QString& query);

// The reads of the people search, in the order their results are merged: the name prefixes (15
// each); the longest search word of the query in the search keys (20) when the query has words;
// the lower-cased query as an e-mail prefix (10) when it has at least 3 characters and no space.
// None for a query shorter than 2 characters.
std::vector<PeopleRead> peopleSearchReads(const QString& query);

// The database query of a read. The text goes in as a value, never into a path.
firestore::Query peopleQuery(const firestore::Firestore& db, const PeopleRead& read);

// The users collection ordered by display name, at most `limit` documents.
firestore::Query usersByName(const firestore::Firestore& db, int limit);

// A users/{uid} document as a user record: its fields with uid set to the document's id.
AppUser appUserOfDocument(const firestore::DocumentSnapshot& document);
std::vector<AppUser> appUsersOf(const firestore::QuerySnapshot& snapshot);

// Adds the users to the merged list by uid: a new uid goes to the end, a uid already there has its
// record replaced in place.
void mergeUsersByUid(std::vector<AppUser>& merged, QHash<QString, std::size_t>& indexOfUid,
                     const std::vector<AppUser>& users);

}  // namespace vrex
