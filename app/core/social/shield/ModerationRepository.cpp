/*
 * Reads and writes blocks and reports in Firestore. A block is stored twice: under the blocker's
 * own users document, which watchBlocked reads, and in a shared index, which lets watchBlockedBy
 * find the blockers of a user without reading their documents. block() and unblock() change both
 * places but return only the task of the first write. Reports are written in one batch with their
 * rate-limit stamp.
 */
#include "core/social/shield/ModerationRepository.h"

#include "core/services/RateLimits.h"
#include "core/social/shield/ReportReason.h"
#include "core/utils/FsParse.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/firestore/ResourcePath.h"

namespace vrex {

using firestore::FieldValue;
using firestore::ValueMap;

namespace {

const QString kBlockIndexCollection = QStringLiteral("blockIndex");

// The index write is a convenience for the other user; whatever becomes of it, the caller's
// block stands.
QCoro::Task<> moderationIgnoreFailure(QCoro::Task<> write)
{
    try {
        co_await std::move(write);
    } catch (...) {
    }
}

// A failure that reaches the caller through the task, as a refused write would.
QCoro::Task<> moderationFailed(std::exception_ptr error)
{
    std::rethrow_exception(error);
    // Not reached, but its presence makes this function a coroutine, so the exception is stored in
    // the task instead of being thrown at the caller.
    co_return;
}

}  // namespace

ModerationRepository::ModerationRepository(firestore::Firestore db) : db_(std::move(db)) {}

// The blocked user comes first: blocked a and blocker b give a__b. block() and unblock() must
// build the same id, or the removal would miss the entry.
QString ModerationRepository::blockIndexId(const QString& blockedUid, const QString& blockerUid)
{
    return blockedUid + QStringLiteral("__") + blockerUid;
}

// The document ids are the blocked uids, as block() writes them, so no field is read. A uid that
// is not a valid path segment gives a stream with that error rather than a throw.
Stream<QSet<QString>> ModerationRepository::watchBlocked(const QString& me) const
{
    firestore::CollectionReference blocks;
    try {
        blocks = db_.collection(QStringLiteral("users"))
                     .doc(firestore::resource_path::requireSegment(me))
                     .collection(QStringLiteral("blocks"));
    } catch (...) {
        return Stream<QSet<QString>>::error(std::current_exception());
    }
    return blocks.snapshots().map([](const firestore::QuerySnapshot& snapshot) {
        QSet<QString> ids;
        ids.reserve(static_cast<qsizetype>(snapshot.size()));
        for (const auto& document : snapshot.docs()) ids.insert(document.id());
        return ids;
    });
}

Stream<QSet<QString>> ModerationRepository::watchBlockedBy(const QString& me) const
{
    return db_.collection(kBlockIndexCollection)
        .where(firestore::FieldPath(QStringLiteral("blocked")), firestore::FilterOperator::Equal, me)
        .snapshots()
        .map([](const firestore::QuerySnapshot& snapshot) {
            QSet<QString> blockers;
            for (const auto& document : snapshot.docs()) {
                // Entries without a usable blocker are skipped, so the set never holds an empty
                // uid.
                const QString blocker = FsParse::string(document.get(firestore::FieldPath(QStringLiteral("blocker"))));
                if (!blocker.isEmpty()) blockers.insert(blocker);
            }
            return blockers;
        });
}

// Not a coroutine itself: both uids are checked before either write starts, and a bad one fails
// the returned task with nothing written.
QCoro::Task<> ModerationRepository::block(const QString& me, const QString& other) const
{
    QString blocker;
    QString blocked;
    try {
        blocker = firestore::resource_path::requireSegment(me);
        blocked = firestore::resource_path::requireSegment(other);
    } catch (...) {
        return moderationFailed(std::current_exception());
    }
    const ValueMap own{{QStringLiteral("createdAt"), FieldValue::serverTimestamp()}};
    const ValueMap index{{QStringLiteral("blocker"), blocker},
                         {QStringLiteral("blocked"), blocked},
                         {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}};
    // Both writes start now, in this order; only the first is the caller's to wait for.
    QCoro::Task<> first =
        db_.collection(QStringLiteral("users")).doc(blocker).collection(QStringLiteral("blocks")).doc(blocked).set(own);
    runUnawaited(moderationIgnoreFailure(db_.collection(kBlockIndexCollection).doc(blockIndexId(blocked, blocker)).set(index)));
    return first;
}

QCoro::Task<> ModerationRepository::unblock(const QString& me, const QString& other) const
{
    QString blocker;
    QString blocked;
    try {
        blocker = firestore::resource_path::requireSegment(me);
        blocked = firestore::resource_path::requireSegment(other);
    } catch (...) {
        return moderationFailed(std::current_exception());
    }
    // Mirrors block(): the user's own entry first, then the index entry, whose failure is not
    // reported.
    QCoro::Task<> first =
        db_.collection(QStringLiteral("users")).doc(blocker).collection(QStringLiteral("blocks")).doc(blocked).remove();
    runUnawaited(moderationIgnoreFailure(db_.collection(kBlockIndexCollection).doc(blockIndexId(blocked, blocker)).remove()));
    return first;
}

QCoro::Task<> ModerationRepository::report(const QString& reason, const QString& reporterUid, ReportTarget target,
                                           const QString& targetPath) const
{
    // A copy held by the coroutine, so nothing after the wait depends on this repository still
    // existing.
    const firestore::Firestore db = db_;
    const ValueMap fields{{QStringLiteral("reporterUid"), reporterUid},
                          {QStringLiteral("targetType"), reportTargetName(target)},
                          {QStringLiteral("targetPath"), targetPath},
                          {QStringLiteral("reason"), storedReportReason(reason)},
                          {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}};
    firestore::WriteBatch batch = db.batch();
    // doc() without an id makes a new one, so repeated reports of the same target are separate
    // documents.
    batch.set(db.collection(QStringLiteral("reports")).doc(), fields);
    // In the same batch as the report, so either both are stored or neither is.
    RateLimits::stamp(batch, db, reporterUid, RateLimitedAction::report);
    co_await batch.commit();
    // Reached only when the commit succeeded; a failed one throws to the caller and leaves the
    // action unmarked.
    RateLimits::markPerformed(RateLimitedAction::report);
}

}  // namespace vrex
