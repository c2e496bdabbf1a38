#include "platform/backend/jobs/TemplateRouteCountJob.h"

#include "platform/backend/jobs/RouteCommentsJob.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Write.h"

#include <QLoggingCategory>
#include <QStringList>

namespace vrex::backend::jobs {

Q_LOGGING_CATEGORY(lcTemplateCounts, "vrex.backend.templatecounts", QtWarningMsg)

namespace {

using firestore::FieldPath;
using firestore::Value;
using firestore::ValueMap;
using firestore::embedded::EmbeddedBackend;
using firestore::embedded::TriggerEvent;

// The template a route names: a non-empty text that is one document name (nothing else can be a
// template id, so no route reaches another path through it).
QString templateIdOf(const std::shared_ptr<const ValueMap>& route)
{
    if (!route) return {};
    const auto* id = route->value(QStringLiteral("templateId")).getIf<QString>();
    if (!id || id->isEmpty() || id->contains(QLatin1Char('/')) || *id == QLatin1String(".") ||
        *id == QLatin1String(".."))
        return {};
    return *id;
}

// Routes counted again when the template changed between its read and the count's write.
constexpr int kTemplateCountAttempts = 3;

void recountTemplateRoutes(EmbeddedBackend& backend, const QString& templateId)
{
    const QString templatePath = QString::fromLatin1(kWallTemplatesCollection) + QLatin1Char('/') + templateId;
    const FieldPath countField(QString::fromLatin1(kTemplateRouteCountField));
    for (int attempt = 0; attempt < kTemplateCountAttempts; ++attempt) {
        const auto stored = backend.document(templatePath);
        if (!stored || !stored->data) return;
        const auto* wallId = stored->data->value(QStringLiteral("wallId")).getIf<QString>();
        if (!wallId || wallId->isEmpty() || wallId->contains(QLatin1Char('/'))) return;

        firestore::QueryDefinition routes;
        routes.collectionPath = QStringLiteral("walls/") + *wallId + QStringLiteral("/routes");
        routes.filters.push_back({FieldPath(QStringLiteral("templateId")), firestore::FilterOperator::Equal, Value(templateId)});
        const Value counted(backend.countOf(routes));
        // A template without the field reads as counting none.
        const Value* storedCount = stored->data->find(QString::fromLatin1(kTemplateRouteCountField));
        if (storedCount ? *storedCount == counted : counted == Value(std::int64_t(0))) return;
        // The template's version guards the write, so a save landing meanwhile is never undone.
        try {
            backend.commit({firestore::Write::update(templatePath, {{countField, counted}})},
                           firestore::embedded::Auth::server(), {{templatePath, stored->version}});
            return;
        } catch (const firestore::FirestoreException& e) {
            if (e.code() != firestore::ErrorCode::Aborted && e.code() != firestore::ErrorCode::NotFound) throw;
        }
    }
    qCWarning(lcTemplateCounts) << "the routes of a template could not be counted:" << templateId;
}

}  // namespace

void keepTemplateRouteCount(EmbeddedBackend& backend, const TriggerEvent& event)
{
    const QString before = templateIdOf(event.before);
    const QString after = templateIdOf(event.after);
    // An edit that keeps the route's template changes no count (a retried create is such an edit).
    if (before == after) return;
    QStringList touched;
    if (!before.isEmpty()) touched.append(before);
    if (!after.isEmpty() && after != before) touched.append(after);
    for (const QString& templateId : touched) recountTemplateRoutes(backend, templateId);
}

void registerTemplateJobs(EmbeddedBackend& backend)
{
    backend.onDocumentWritten(QString::fromLatin1(kRoutePattern), keepTemplateRouteCount);
}

}  // namespace vrex::backend::jobs
