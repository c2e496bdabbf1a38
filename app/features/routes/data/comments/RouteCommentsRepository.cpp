/*
 * Reads, adds and deletes the comments under one route. watch, post and remove all go through
 * comments(), which checks both ids before it builds a path, so a bad id stops the call before a
 * query or write exists. watch turns that failure into a stream error, while post and remove let
 * it surface through their task. The only state is the database handle.
 */
#include "features/routes/data/comments/RouteCommentsRepository.h"

#include "core/data/WallSpaceRefs.h"
#include "core/services/RateLimits.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/WriteBatch.h"

namespace vrex {

using firestore::FieldPath;
using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;

RouteCommentsRepository::RouteCommentsRepository(firestore::Firestore db) : db_(std::move(db)) {}

firestore::CollectionReference RouteCommentsRepository::comments(const QString& wallId, const QString& routeId) const
{
    // Ids come from links: each must stay one segment, so no id can lead to another collection.
    const QString wall = firestore::resource_path::requireSegment(wallId);
    const QString route = firestore::resource_path::requireSegment(routeId);
    return db_.collection(WallSpaceRefs::commentsOf(wall, route));
}

Stream<std::vector<RouteComment>> RouteCommentsRepository::watch(const QString& wallId, const QString& routeId) const
{
    // Declared outside the try so the query below can use it; only the id checks and the path are
    // guarded here.
    firestore::CollectionReference collection;
    try {
        collection = comments(wallId, routeId);
    } catch (...) {
        return Stream<std::vector<RouteComment>>::error(std::current_exception());
    }
    // Sorting newest first makes the limit cut the oldest: with 60 comments and a limit of 50, the
    // 10 oldest are left out. Each snapshot rebuilds the whole list.
    return collection.orderBy(FieldPath(QStringLiteral("createdAt")), true)
        .limit(routeCommentLimits::listed)
        .snapshots()
        .map([](const firestore::QuerySnapshot& snapshot) {
            std::vector<RouteComment> list;
            list.reserve(snapshot.size());
            for (const firestore::DocumentSnapshot& document : snapshot.docs())
                list.push_back(RouteComment::fromDocument(document.id(), document.reference().path(), document.data()));
            return list;
        });
}

QCoro::Task<> RouteCommentsRepository::post(QString wallId, QString routeId, RouteCommentAuthor author,
                                            QString text) const
{
    const firestore::CollectionReference collection = comments(wallId, routeId);
    // The uid is part of the stamp's path as well as a field, so it must be one segment too; a bad
    // one throws before the batch is made.
    const QString uid = firestore::resource_path::requireSegment(author.uid);
    const ValueMap comment{{"uid", uid},
                           {"userName", author.name},
                           {"userPhotoUrl", author.photoUrl ? Value(*author.photoUrl) : Value()},
                           {"text", text},
                           {"sent", author.sent},
                           {"attempts", author.attempts},
                           {"createdAt", FieldValue::serverTimestamp()}};
    firestore::WriteBatch batch = db_.batch();
    // doc() without an id picks a fresh one, so posting the same text twice gives two comments.
    batch.set(collection.doc(), comment);
    // In the same batch, so a refused comment leaves no stamp and a stamp always has its comment.
    RateLimits::stamp(batch, db_, uid, RateLimitedAction::comment);
    co_await batch.commit();
}

QCoro::Task<> RouteCommentsRepository::remove(QString wallId, QString routeId, QString commentId) const
{
    const firestore::DocumentReference document =
        comments(wallId, routeId).doc(firestore::resource_path::requireSegment(commentId));
    co_await document.remove();
}

}  // namespace vrex
