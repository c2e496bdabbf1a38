#pragma once

#include "core/account/AppUser.h"
#include "platform/firestore/Firestore.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <vector>

namespace vrex {

namespace peopleReadLimits {
inline constexpr int directory = 300;         // the users directory's first page
inline constexpr int directorySearch = 30;    // each name prefix of the directory's search
inline constexpr int pickerNamePrefix = 15;   // each name prefix of the people search
inline constexpr int pickerSearchKey = 20;    // the search-key read of the people search
inline constexpr int emailAddress = 10;       // the e-mail read of either search
inline constexpr int pickerAllUsers = 500;    // the complete list for author pickers
// A query shorter than this (trimmed) reads nothing.
inline constexpr int minQueryLength = 2;
// How long the complete list waits for the server before it reads the local cache.
inline constexpr std::chrono::milliseconds serverWait{8000};
}  // namespace peopleReadLimits

// One read a search makes: a range of display names that start with a text, the users whose search
// keys hold a word, or the users who have one whole e-mail address. Addresses are private: the
// last goes through the backend's lookup, which answers only for an address the asker typed whole.
struct PeopleRead {
    enum class Kind { namePrefix, searchKey, emailAddress };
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

// Whether a trimmed query is one whole e-mail address (text on both sides of an "@", no space).
bool isWholeEmailAddress(const QString& trimmedQuery);

// The reads of the directory's search: one per name prefix of the trimmed query, up to 30 users
// each, and the lower-cased query as an e-mail address (10) when it is a whole one; none for a
// query shorter than 2 characters.
std::vector<PeopleRead> directorySearchReads(const QString& query);

// The reads of the people search, in the order their results are merged: the name prefixes (15
// each); the longest search word of the query in the search keys (20) when the query has words;
// the lower-cased query as an e-mail address (10) when it is a whole one. None for a query
// shorter than 2 characters.
std::vector<PeopleRead> peopleSearchReads(const QString& query);

// The database query of a read. The text goes in as a value, never into a path. For an address it
// is the query of the backend's lookup, whose documents are named by the uids they found.
firestore::Query peopleQuery(const firestore::Firestore& db, const PeopleRead& read);

// The users a read finds: the documents of its query or, for an address, the profiles its lookup
// names, each carrying the address it was found by (the asker typed it, so it tells them nothing).
QCoro::Task<std::vector<AppUser>> readPeople(firestore::Firestore db, PeopleRead read);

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
