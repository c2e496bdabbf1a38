/*
 * Turns typed search text into user records in separate steps. The two functions ending in
 * SearchReads only decide what to read and touch no database, peopleQuery turns one such read into
 * a query, and readPeople runs it and converts the documents. An e-mail read takes a second step,
 * because its query yields lookup entries and the profiles are then fetched by id. mergeUsersByUid
 * folds the lists of several reads into one without duplicates.
 */
#include "core/social/people/PeopleQueries.h"

#include "core/social/people/PeopleMatching.h"

#include <algorithm>

namespace vrex {

namespace {

const QString& peopleUsersCollection()
{
    static const QString path = QStringLiteral("users");
    return path;
}

// The longest word; the first of equal length.
QString longestPeopleKey(const QStringList& words)
{
    // The list must hold at least one word; peopleSearchReads checks that before it calls.
    QString longest = words.first();
    for (const QString& word : words) {
        if (word.size() > longest.size()) longest = word;
    }
    return longest;
}

// Both ends are inclusive and the comparison is case-sensitive: the prefix "an" covers "an" and
// "anna", but neither "ao" nor "Anna".
firestore::Query peoplePrefixRange(const firestore::Firestore& db, const QString& field, const QString& prefix,
                                   int limit)
{
    return db.collection(peopleUsersCollection())
        .orderBy(field)
        .startAt(firestore::ValueList{firestore::Value(prefix)})
        .endAt(firestore::ValueList{firestore::Value(prefix + QChar(prefixRangeEnd))})
        .limit(limit);
}

}  // namespace

QStringList namePrefixesOf(const QString& trimmedQuery)
{
    // An empty prefix would give a range that spans nearly every name, so it yields no prefix at
    // all.
    if (trimmedQuery.isEmpty()) return {};
    QStringList prefixes{trimmedQuery};
    // "anna b" gives "anna b" and "Anna b"; "Anna" gives just itself, which saves a second
    // identical read.
    const QString capitalised = trimmedQuery.left(1).toUpper() + trimmedQuery.mid(1);
    if (capitalised != trimmedQuery) prefixes.append(capitalised);
    return prefixes;
}

bool isWholeEmailAddress(const QString& trimmedQuery)
{
    const qsizetype at = trimmedQuery.indexOf(QLatin1Char('@'));
    const bool hasSpace =
        std::any_of(trimmedQuery.cbegin(), trimmedQuery.cend(), [](QChar c) { return c.isSpace(); });
    // "a@b" passes. "@b" fails with the sign at 0, "a@" fails with it at the last index, and a
    // text without the sign fails with -1.
    return at > 0 && at < trimmedQuery.size() - 1 && !hasSpace;
}

std::vector<PeopleRead> directorySearchReads(const QString& query)
{
    const QString trimmed = query.trimmed();
    // The length is taken after trimming, so " a " counts as 1 and reads nothing.
    if (trimmed.size() < peopleReadLimits::minQueryLength) return {};
    std::vector<PeopleRead> reads;
    for (const QString& prefix : namePrefixesOf(trimmed))
        reads.push_back(PeopleRead{PeopleRead::Kind::namePrefix, prefix, peopleReadLimits::directorySearch});
    // The lookup compares for equality, so the address is lower-cased here, while the name
    // prefixes keep the case as typed. A whole address is still tried as a name prefix too.
    if (isWholeEmailAddress(trimmed))
        reads.push_back(PeopleRead{PeopleRead::Kind::emailAddress, trimmed.toLower(), peopleReadLimits::emailAddress});
    return reads;
}

std::vector<PeopleRead> peopleSearchReads(const QString& query)
{
    namespace limits = peopleReadLimits;
    const QString trimmed = query.trimmed();
    if (trimmed.size() < limits::minQueryLength) return {};
    std::vector<PeopleRead> reads;
    for (const QString& prefix : namePrefixesOf(trimmed))
        reads.push_back(PeopleRead{PeopleRead::Kind::namePrefix, prefix, limits::pickerNamePrefix});
    const QStringList words = peopleSearchWords(trimmed);
    // The query may hold no usable word, and longestPeopleKey can't take an empty list. One word
    // is chosen because a Firestore query takes a single array-contains filter.
    if (!words.isEmpty())
        reads.push_back(PeopleRead{PeopleRead::Kind::searchKey, longestPeopleKey(words), limits::pickerSearchKey});
    if (isWholeEmailAddress(trimmed))
        reads.push_back(PeopleRead{PeopleRead::Kind::emailAddress, trimmed.toLower(), limits::emailAddress});
    return reads;
}

firestore::Query peopleQuery(const firestore::Firestore& db, const PeopleRead& read)
{
    // There is no default case: a kind added to the enum without a case here would leave the
    // switch and be read as a search key.
    switch (read.kind) {
    case PeopleRead::Kind::namePrefix:
        return peoplePrefixRange(db, QStringLiteral("displayName"), read.value, read.limit);
    case PeopleRead::Kind::emailAddress:
        return db.collection(QStringLiteral("emailLookup"))
            .where(QStringLiteral("address"), firestore::FilterOperator::Equal, firestore::Value(read.value))
            .limit(read.limit);
    case PeopleRead::Kind::searchKey:
        break;
    }
    return db.collection(peopleUsersCollection())
        .where(QStringLiteral("searchKeys"), firestore::FilterOperator::ArrayContains, firestore::Value(read.value))
        .limit(read.limit);
}

// Both parameters are taken by value because the coroutine uses them after it suspends, when a
// caller's temporaries may be gone.
QCoro::Task<std::vector<AppUser>> readPeople(firestore::Firestore db, PeopleRead read)
{
    const firestore::QuerySnapshot snapshot = co_await peopleQuery(db, read).get();
    if (read.kind != PeopleRead::Kind::emailAddress) co_return appUsersOf(snapshot);
    std::vector<AppUser> found;
    for (const firestore::DocumentSnapshot& entry : snapshot.docs()) {
        // The profiles are fetched one after another, in the order of the lookup's entries: with a
        // limit of 10, up to 11 reads in all.
        const firestore::DocumentSnapshot profile = co_await db.collection(peopleUsersCollection()).doc(entry.id()).get();
        // An entry whose profile is gone is skipped; otherwise it would become a user with little
        // more than a uid.
        if (!profile.exists()) continue;
        AppUser user = appUserOfDocument(profile);
        user.email = read.value;
        found.push_back(std::move(user));
    }
    co_return found;
}

firestore::Query usersByName(const firestore::Firestore& db, int limit)
{
    return db.collection(peopleUsersCollection()).orderBy(QStringLiteral("displayName")).limit(limit);
}

AppUser appUserOfDocument(const firestore::DocumentSnapshot& document)
{
    firestore::ValueMap fields = document.data();
    // The id replaces any uid field stored in the document, so the merge by uid always works on
    // document ids.
    fields.insert(QStringLiteral("uid"), document.id());
    return AppUser::fromMap(fields);
}

std::vector<AppUser> appUsersOf(const firestore::QuerySnapshot& snapshot)
{
    std::vector<AppUser> users;
    users.reserve(snapshot.size());
    for (const firestore::DocumentSnapshot& document : snapshot.docs()) users.push_back(appUserOfDocument(document));
    return users;
}

// The list and the index belong together: pass the same pair for each batch. With A and B merged,
// a batch of B and C leaves A, the newer B, then C, at indexes 0, 1 and 2.
void mergeUsersByUid(std::vector<AppUser>& merged, QHash<QString, std::size_t>& indexOfUid,
                     const std::vector<AppUser>& users)
{
    for (const AppUser& user : users) {
        const auto found = indexOfUid.constFind(user.uid);
        if (found != indexOfUid.cend()) {
            // The later record wins. Both searches list the e-mail read last, so merging in that
            // order keeps the record that carries the address.
            merged[*found] = user;
        } else {
            // The size before the append is the new user's index; swapping these two steps would
            // store one too many.
            indexOfUid.insert(user.uid, merged.size());
            merged.push_back(user);
        }
    }
}

}  // namespace vrex
