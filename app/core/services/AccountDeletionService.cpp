/*
 * Runs the deletion of the signed-in user's account as one coroutine, each step awaited before the
 * next starts. An exception from a step leaves the coroutine at once, except in the storage step
 * and the final sign-out, which swallow theirs. The sign-in account is deleted after the data, so
 * a failure earlier on leaves an account with which the user can try again.
 */
#include "core/services/AccountDeletionService.h"

#include "core/services/PagedDelete.h"
#include "platform/auth/Auth.h"
#include "platform/storage/Storage.h"

#include <vector>

namespace vrex {

using firestore::FilterOperator;
using firestore::Query;

namespace {

// Every file directly in the user's folder (sub-folders are not walked); any failure ends the step.
QCoro::Task<> deleteStorageFolder(storage::Storage* files, QString uid)
{
    try {
        const storage::ListResult listing = co_await files->ref(QStringLiteral("users/") + uid).listAll();
        for (const storage::Reference& item : listing.items) co_await item.deleteObject();
    } catch (...) {
        // The account goes regardless; leftover files are the owner's folder only.
    }
}

}  // namespace

AccountDeletionService AccountDeletionService::forProcess()
{
    return AccountDeletionService(firestore::Firestore::instance(), auth::Auth::instance(), storage::Storage::instance());
}

// Auth and storage are kept as plain pointers and not owned: both must outlive this object and any
// deletion still running.
AccountDeletionService::AccountDeletionService(firestore::Firestore db, auth::Auth& auth, storage::Storage& storage)
    : db_(std::move(db)), auth_(&auth), storage_(&storage)
{
}

QCoro::Task<> AccountDeletionService::deleteCurrentUser(std::shared_ptr<AccountDeletionAuth> repository) const
{
    // Copied now: the sequence outlives any wait for the caller's object.
    const firestore::Firestore db = db_;
    auth::Auth* const signIn = auth_;
    storage::Storage* const files = storage_;

    const std::optional<auth::User> user = signIn->currentUser();
    if (!user) throw auth::AuthException(QString::fromLatin1(auth::codes::kNoCurrentUser), QStringLiteral("No authenticated user"));
    const QString uid = user->uid();

    // Asked for before the first removal, so cancelling here costs the user nothing. The code is
    // kept until the data is gone.
    const std::optional<QString> authorizationCode = co_await repository->reauthenticate();

    // Firestore does not remove sub-collections along with their document, so the two under the
    // user are listed on their own. The other collections are shared between users and must be
    // filtered by uid. A follow names two users, hence one query for each side.
    const std::vector<Query> owned{
        db.collection(QStringLiteral("users/%1/notifications").arg(uid)),
        db.collection(QStringLiteral("users/%1/blocks").arg(uid)),
        db.collection(QStringLiteral("userRouteStats")).where(QStringLiteral("uid"), FilterOperator::Equal, uid),
        db.collection(QStringLiteral("invites")).where(QStringLiteral("ownerId"), FilterOperator::Equal, uid),
        db.collection(QStringLiteral("favorites")).where(QStringLiteral("userId"), FilterOperator::Equal, uid),
        db.collection(QStringLiteral("routeFavorites")).where(QStringLiteral("userId"), FilterOperator::Equal, uid),
        db.collection(QStringLiteral("follows")).where(QStringLiteral("followerId"), FilterOperator::Equal, uid),
        db.collection(QStringLiteral("follows")).where(QStringLiteral("followedId"), FilterOperator::Equal, uid),
    };
    for (const Query& query : owned) co_await deleteInPages(query);

    // A batch is applied as a whole, so the profile and its counters go together or both stay.
    firestore::WriteBatch profile = db.batch();
    profile.remove(db.doc(QStringLiteral("users/") + uid));
    profile.remove(db.doc(QStringLiteral("userCounters/") + uid));
    co_await profile.commit();

    co_await deleteStorageFolder(files, uid);

    if (authorizationCode) co_await repository->revokeAppleToken(*authorizationCode);

    // Read again after all the waits; if the client no longer reports a user, the one taken at the
    // start is used.
    const std::optional<auth::User> current = signIn->currentUser();
    co_await (current ? *current : *user).deleteAccount();

    try {
        co_await repository->signOut();
    } catch (...) {
        // The account is gone; a failed sign-out changes nothing for the user.
    }
}

}  // namespace vrex
