#include "platform/backend/jobs/RouteCommentsJob.h"

#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Write.h"

#include <vector>

namespace vrex::backend::jobs {

namespace {

using firestore::embedded::EmbeddedBackend;
using firestore::embedded::TriggerEvent;

// The comment collection under a route document, by the space it lives in.
QString routeCommentsCollectionOf(const QString& routePath)
{
    const bool outdoor = routePath.startsWith(QStringLiteral("outdoorAreas/"));
    return routePath + (outdoor ? QStringLiteral("/outdoorComments") : QStringLiteral("/comments"));
}

}  // namespace

void removeDeletedRouteComments(EmbeddedBackend& backend, const TriggerEvent& event)
{
    if (event.after || !event.before) return;
    firestore::QueryDefinition comments;
    comments.collectionPath = routeCommentsCollectionOf(event.path);
    std::vector<firestore::Write> batch;
    const auto flush = [&backend, &batch] {
        if (batch.empty()) return;
        backend.commit(batch, firestore::embedded::Auth::server());
        batch.clear();
    };
    for (const auto& comment : backend.documentsOf(comments)) {
        // A comment newer than the deletion belongs to a route made again under the same id.
        if (comment.createTime > event.commitTime) continue;
        batch.push_back(firestore::Write::remove(comment.path));
        if (batch.size() == firestore::kMaxWritesPerCommit) flush();
    }
    flush();
}

void registerRouteJobs(EmbeddedBackend& backend)
{
    for (const char* pattern : {kRoutePattern, kProblemPattern})
        backend.onDocumentWritten(QString::fromLatin1(pattern), removeDeletedRouteComments);
}

}  // namespace vrex::backend::jobs
