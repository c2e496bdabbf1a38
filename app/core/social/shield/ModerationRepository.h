#pragma once

#include "core/social/shield/ReportTarget.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vrex {

// Blocks and reports in the document database.
//
// A block is two documents, both plain sets (a repeated block replaces them):
//   users/{blocker}/blocks/{blocked}       {createdAt}
//   blockIndex/{blocked}__{blocker}        {blocker, blocked, createdAt}
// The index lets a user find who blocks them. The two writes are independent: the caller waits
// for the first only, and a failing index write is ignored (the blocker's own view is right
// either way; the other user keeps seeing the blocker until an index document exists).
//
// A report is one document in `reports` (automatic id) written in one batch with the reporter's
// rate-limit stamp.
class ModerationRepository {
public:
    explicit ModerationRepository(firestore::Firestore db);

    // blockIndex document id: the blocked uid, two underscores, the blocker uid.
    static QString blockIndexId(const QString& blockedUid, const QString& blockerUid);

    // The ids of the documents in users/{me}/blocks, on every snapshot.
    Stream<QSet<QString>> watchBlocked(const QString& me) const;
    // The `blocker` of every blockIndex document whose `blocked` is me, as text; empty ones skipped.
    Stream<QSet<QString>> watchBlockedBy(const QString& me) const;

    // Both uids must be single path segments ("invalid-argument" otherwise), so an id from a link
    // can never reach another document. Completes with the block document's write.
    QCoro::Task<> block(const QString& me, const QString& other) const;
    QCoro::Task<> unblock(const QString& me, const QString& other) const;

    // Writes the report (reason trimmed and cut to 500 characters, server time) and the
    // "report" rate-limit stamp in one batch; after the commit, marks the action performed on this
    // device. A failed commit marks nothing and is passed on.
    QCoro::Task<> report(const QString& reason, const QString& reporterUid, ReportTarget target,
                         const QString& targetPath) const;

private:
    firestore::Firestore db_;
};

}  // namespace vrex
