/*
 * Keeps the set of polls a user has dismissed, on the device and in the account. build() starts
 * from the device's list and queues syncWithAccount(), which merges in the account's list and
 * sends back what the account lacks. dismiss() changes the state first, then the device, then the
 * account, so a poll disappears without waiting for storage or network. Failures of either store
 * are logged and the state stays; ids are only added here, never taken away.
 */
#include "features/home/data/polls/DismissedPollsNotifier.h"

#include "core/account/AccountProviders.h"
#include "features/home/data/polls/PollsLogging.h"
#include "features/home/domain/polls/DismissedPolls.h"
#include "platform/async/Timeout.h"
#include "platform/firestore/References.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"
#include "platform/preferences/PreferencesProvider.h"

#include <QCoreApplication>

namespace vrex {

namespace {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// None for an invalid database, an empty uid or one that requireSegment() rejects by throwing;
// callers then skip the account.
std::optional<firestore::DocumentReference> dismissedPollsDocument(const firestore::Firestore& db, const QString& uid)
{
    if (!db.isValid() || uid.isEmpty()) return std::nullopt;
    try {
        return db.collection(QStringLiteral("userPrefs")).doc(firestore::resource_path::requireSegment(uid));
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

const providers::NotifierProvider<DismissedPollsNotifier> dismissedPollIdsProvider("dismissedPollIdsProvider");

QSet<QString> DismissedPollsNotifier::build()
{
    try {
        store_ = ref().watch(preferences::preferencesProvider);
    } catch (const std::logic_error&) {
        // No store in this container: dismissals hold for this run only.
        store_.reset();
    }
    // Selects the uid alone, so other changes to the user do not rebuild the state. An empty uid
    // counts as signed out.
    uid_ = ref().watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
        if (!user || user->uid.isEmpty()) return std::nullopt;
        return user->uid;
    }));
    if (firestore::Firestore::isInstalled()) db_ = firestore::Firestore::instance();

    QSet<QString> ids;
    // The key depends on uid_, so it can only be made after the user has been read above.
    const std::optional<QString> key = dismissedPollsKey(uid_);
    if (store_ && key) ids = dismissedPollIdsOf(store_->getStringList(*key).value_or(QStringList()));

    // The sync starts once the state exists, in the next turn of the event loop.
    const std::weak_ptr<NotifierBase> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            if (auto self = std::static_pointer_cast<DismissedPollsNotifier>(weak.lock())) self->syncWithAccount();
        },
        Qt::QueuedConnection);
    return ids;
}

QCoro::Task<void> DismissedPollsNotifier::dismiss(QString pollId)
{
    // Holds the notifier alive while this coroutine is suspended; the raw this pointer would not.
    auto self = std::static_pointer_cast<DismissedPollsNotifier>(shared_from_this());
    // Passes the id through the same reader as stored lists; an id it does not accept leaves the
    // set empty and nothing is dismissed.
    const QSet<QString> added = dismissedPollIdsOf(QStringList{pollId});
    if (added.isEmpty() || state().contains(pollId)) co_return;
    QSet<QString> next = state();
    next.insert(pollId);
    setState(next);
    co_await storeOnDevice(next);
    // Not awaited: the caller waits for the device at most, and a slow network does not hold it
    // up.
    if (uid_) saveDismissedPollsToAccount(db_, *uid_, added);
}

QCoro::Task<void> DismissedPollsNotifier::synced() const
{
    co_await syncDone_.future();
}

QCoro::Task<void> DismissedPollsNotifier::syncWithAccount()
{
    auto self = std::static_pointer_cast<DismissedPollsNotifier>(shared_from_this());
    const std::optional<firestore::DocumentReference> document = uid_ ? dismissedPollsDocument(db_, *uid_) : std::nullopt;
    try {
        if (document) {
            QCoro::Task<firestore::DocumentSnapshot> read = document->get();
            const firestore::DocumentSnapshot snapshot = co_await withTimeout(std::move(read), kDismissedPollsSyncTimeout);
            const QSet<QString> remote =
                dismissedPollIdsOf(snapshot.get(firestore::FieldPath(QStringLiteral("pollsDismissed"))));
            // The notifier may have been disposed of during the read, and its state must not be
            // touched then.
            if (mounted()) {
                // The state as it is now: ids dismissed while the read was under way stay.
                const QSet<QString> current = state();
                // With {a, b} here and {b, c} in the account, merged is {a, b, c}: larger than the
                // current set, so it is shown and stored, and {a} is sent to the account.
                // Comparing sizes is enough, since merged contains all of current.
                const QSet<QString> merged = current | remote;
                if (merged.size() > current.size()) {
                    setState(merged);
                    co_await storeOnDevice(merged);
                }
                const QSet<QString> missing = merged - remote;
                if (!missing.isEmpty()) co_await saveDismissedPollsToAccount(db_, *uid_, missing);
            }
        }
    } catch (...) {
        // Offline, refused or too slow: the device's list holds until the next sync.
        qCInfo(lcPolls) << "dismissed polls not synced with the account";
    }
    // Reached after success, after a failure and without any account document, so those awaiting
    // synced() are released in each case.
    syncDone_.complete();
}

QCoro::Task<void> DismissedPollsNotifier::storeOnDevice(QSet<QString> ids)
{
    auto self = std::static_pointer_cast<DismissedPollsNotifier>(shared_from_this());
    const std::optional<QString> key = dismissedPollsKey(uid_);
    // Without a store or a key the dismissal lives in the state alone.
    if (!store_ || !key) co_return;
    try {
        co_await store_->setStringList(*key, dismissedPollList(ids));
    } catch (const std::exception& e) {
        qCWarning(lcPolls) << "dismissed polls not stored on the device:" << e.what();
    }
}

QCoro::Task<void> saveDismissedPollsToAccount(firestore::Firestore db, QString uid, QSet<QString> ids)
{
    const std::optional<firestore::DocumentReference> document = dismissedPollsDocument(db, uid);
    if (!document || ids.isEmpty()) co_return;
    ValueList added;
    for (const QString& id : dismissedPollList(ids)) added.emplace_back(id);
    // arrayUnion adds only ids the field lacks, so two devices saving at once do not overwrite
    // each other. The merge option below creates a missing document and leaves its other fields
    // alone.
    const ValueMap fields{{QStringLiteral("pollsDismissed"), FieldValue::arrayUnion(added)},
                          {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
    try {
        co_await document->set(fields, firestore::SetOptions::merge());
    } catch (...) {
        // Not passed on to the caller: ids the device has kept are found missing by the next sync
        // and sent again.
        qCInfo(lcPolls) << "dismissed polls not saved to the account";
    }
}

}  // namespace vrex
