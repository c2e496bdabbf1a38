#pragma once

// The comments under a route in the document database: walls/{wallId}/routes/{routeId}/comments, or
// the outdoor space's outdoorComments under a problem (the wall id decides).
#include "features/routes/domain/comments/RouteComment.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

namespace vrex {

class RouteCommentsRepository {
public:
    explicit RouteCommentsRepository(firestore::Firestore db);

    // The route's newest comments first, at most 50, live (local writes at once). Ids that are not
    // single path segments name no route: the stream fails.
    Stream<std::vector<RouteComment>> watch(const QString& wallId, const QString& routeId) const;

    // One batch: the comment (the author's uid, name and photo, the text, the author's ascent, the
    // server's time) and the author's comment stamp in rateLimits/{uid}; the task is the commit.
    QCoro::Task<> post(QString wallId, QString routeId, RouteCommentAuthor author, QString text) const;

    // Deletes one comment; the task is the database's answer.
    QCoro::Task<> remove(QString wallId, QString routeId, QString commentId) const;

private:
    // Throws "invalid-argument" for an id that is not one path segment.
    firestore::CollectionReference comments(const QString& wallId, const QString& routeId) const;

    firestore::Firestore db_;
};

}  // namespace vrex
