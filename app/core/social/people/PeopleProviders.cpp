/*
 * Supplies the people lists as async providers: the whole directory, two kinds of search and the
 * list for a picker. Each provider first checks that somebody is signed in, and the searches also
 * that the query leads to at least one read; otherwise they give an empty list. The searches start
 * several reads together and merge the results by uid. They differ on failure: the directory
 * search fails with its first failing read, the people search goes on without it, and the picker
 * falls back to the local cache.
 */
#include "core/social/people/PeopleProviders.h"

#include "core/account/AccountProviders.h"
#include "core/social/people/DirectoryFilter.h"
#include "core/social/people/PeopleMatching.h"
#include "core/social/people/PeopleQueries.h"
#include "platform/async/Timeout.h"
#include "platform/firestore/Firestore.h"

#include <QHash>

namespace vrex {

using providers::Ref;

namespace {

// Only whether somebody is signed in matters: a change of the user's name must not read again.
bool peopleSignedIn(Ref& ref)
{
    return ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) {
        return user.has_value() && !user->uid.isEmpty();
    }));
}

// Signed out, or a query too short: an empty list at once, nothing read.
QCoro::Task<std::vector<AppUser>> noPeopleRead()
{
    co_return std::vector<AppUser>();
}

QCoro::Task<std::vector<AppUser>> readPeopleOrNothing(firestore::Firestore db, PeopleRead read)
{
    try {
        // Awaited inside the try so that a failure surfaces here; handing the task back directly
        // would let the exception pass by.
        co_return co_await readPeople(std::move(db), std::move(read));
    } catch (...) {
        // One failing read of a search only narrows its results.
        co_return std::vector<AppUser>();
    }
}

QCoro::Task<std::vector<AppUser>> readAllUsers()
{
    const firestore::Query query = usersByName(firestore::Firestore::instance(), peopleReadLimits::directory);
    const firestore::QuerySnapshot snapshot = co_await query.get();
    co_return appUsersOf(snapshot);
}

// The query is taken by value because the coroutine keeps using it after the provider's callback
// has returned.
QCoro::Task<std::vector<AppUser>> searchUsersByName(QString query)
{
    const firestore::Firestore db = firestore::Firestore::instance();
    // Started together, awaited in order: the first failure fails the search.
    std::vector<QCoro::Task<std::vector<AppUser>>> running;
    for (const PeopleRead& read : directorySearchReads(query)) running.push_back(readPeople(db, read));
    std::vector<AppUser> merged;
    QHash<QString, std::size_t> indexOfUid;
    // Awaiting in starting order makes the merged order independent of which read answers first.
    // The result is neither filtered nor sorted here.
    for (auto& task : running) {
        const std::vector<AppUser> found = co_await task;
        mergeUsersByUid(merged, indexOfUid, found);
    }
    co_return merged;
}

QCoro::Task<std::vector<AppUser>> searchPeople(QString query)
{
    const firestore::Firestore db = firestore::Firestore::instance();
    const QString trimmed = query.trimmed();
    std::vector<QCoro::Task<std::vector<AppUser>>> running;
    for (const PeopleRead& read : peopleSearchReads(trimmed)) running.push_back(readPeopleOrNothing(db, read));
    std::vector<AppUser> kept;
    QHash<QString, std::size_t> indexOfUid;
    for (auto& task : running) {
        const std::vector<AppUser> found = co_await task;
        std::vector<AppUser> matching;
        for (const AppUser& user : found) {
            // The reads may return more than the query asks for, so each user is tested against
            // the full query before being merged.
            if (personMatches(user.displayName, user.email, trimmed)) matching.push_back(user);
        }
        mergeUsersByUid(kept, indexOfUid, matching);
    }
    // Merging leaves the users in the order of the reads, so the name order is made once at the
    // end.
    sortByLowerName(kept);
    co_return kept;
}

// Rethrows the stored exception to sort it by type: a timeout or a Firestore error lets the picker
// use the cache, and anything else is passed on to the caller.
bool peopleCacheFallbackFor(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError&) {
        return true;
    } catch (const firestore::FirestoreException&) {
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<std::vector<AppUser>> readUsersForPicker()
{
    const firestore::Query query = usersByName(firestore::Firestore::instance(), peopleReadLimits::pickerAllUsers);
    firestore::QuerySnapshot snapshot;
    // A co_await is not allowed inside a catch handler, so the failure is stored here and the
    // cache read happens after the block.
    std::exception_ptr failure;
    try {
        snapshot = co_await withTimeout(query.get(), peopleReadLimits::serverWait);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!peopleCacheFallbackFor(failure)) std::rethrow_exception(failure);
        firestore::GetOptions cacheOnly;
        cacheOnly.source = firestore::Source::Cache;
        // This read has no timeout and no further fallback: if it throws too, the provider fails.
        snapshot = co_await query.get(cacheOnly);
    }
    std::vector<AppUser> users;
    for (AppUser& user : appUsersOf(snapshot)) {
        // Records with a blank uid are left out. Moving is fine because the list is a temporary
        // that lives until the loop ends.
        if (!user.uid.trimmed().isEmpty()) users.push_back(std::move(user));
    }
    sortByLowerName(users);
    co_return users;
}

}  // namespace

const providers::FutureProvider<std::vector<AppUser>> allUsersProvider(
    "allUsersProvider", providers::AutoDispose, [](Ref& ref) -> QCoro::Task<std::vector<AppUser>> {
        // The check watches the sign-in state, so signing in or out runs the provider again.
        if (!peopleSignedIn(ref)) return noPeopleRead();
        return readAllUsers();
    });

const providers::FutureProviderFamily<std::vector<AppUser>, QString> usersSearchProvider(
    "usersSearchProvider", providers::AutoDispose, [](Ref& ref, const QString& query) -> QCoro::Task<std::vector<AppUser>> {
        // Asks for the planned reads only to see whether there are any; the search builds them
        // again for itself.
        if (!peopleSignedIn(ref) || directorySearchReads(query).empty())
            return noPeopleRead();
        return searchUsersByName(query);
    });

const providers::FutureProviderFamily<std::vector<AppUser>, QString> peopleSearchProvider(
    "peopleSearchProvider", providers::AutoDispose, [](Ref& ref, const QString& query) -> QCoro::Task<std::vector<AppUser>> {
        if (!peopleSignedIn(ref) || peopleSearchReads(query).empty())
            return noPeopleRead();
        return searchPeople(query);
    });

// Unlike the three providers above, this one is not marked AutoDispose.
const providers::FutureProvider<std::vector<AppUser>> allUsersForPickerProvider(
    "allUsersForPickerProvider", [](Ref& ref) -> QCoro::Task<std::vector<AppUser>> {
        if (!peopleSignedIn(ref)) return noPeopleRead();
        return readUsersForPicker();
    });

}  // namespace vrex
