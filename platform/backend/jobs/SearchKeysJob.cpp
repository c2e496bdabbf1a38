#include "platform/backend/jobs/SearchKeysJob.h"

#include "platform/backend/jobs/SearchKeys.h"

namespace vrex::backend::jobs {

void keepSearchKeys(firestore::embedded::EmbeddedBackend& backend, const firestore::embedded::TriggerEvent& event)
{
    if (!event.after) return;
    // The record as it is now, so a quick second rename is not overwritten by the first one's keys.
    const auto stored = backend.document(event.path);
    if (!stored) return;
    const auto* name = stored->data->value(QStringLiteral("displayName")).getIf<QString>();
    firestore::ValueList keys;
    for (const QString& key : searchKeysOf(name ? *name : QString())) keys.emplace_back(key);

    const firestore::Value* current = stored->data->find(QStringLiteral("searchKeys"));
    if (current ? *current == firestore::Value(keys) : keys.empty()) return;
    backend.commit({firestore::Write::update(event.path, {{firestore::FieldPath(QStringLiteral("searchKeys")), keys}})},
                   firestore::embedded::Auth::server(), {{event.path, stored->version}});
}

}  // namespace vrex::backend::jobs
