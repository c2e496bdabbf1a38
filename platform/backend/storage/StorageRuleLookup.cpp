/*
 * Fetches the documents that storage rules ask about from the embedded database and turns their
 * fields into plain Qt values. The lookup passes the paths to a coroutine, which has the backend
 * run storageRuleFieldsOf and awaits the result. Whatever cannot be delivered is left out instead
 * of being reported.
 */
#include "platform/backend/storage/StorageRuleLookup.h"

#include "platform/firestore/ResourcePath.h"

#include <QVariantList>
#include <QVariantMap>

namespace vrex::backend {

namespace {

// Texts, flags, times, and lists and maps of them; none for any other value (numbers, places,
// references), which no storage rule reads.
std::optional<QVariant> storageRuleValueOf(const firestore::Value& value)
{
    if (const auto* text = value.getIf<QString>()) return QVariant(*text);
    if (const auto* flag = value.getIf<bool>()) return QVariant(*flag);
    if (const auto* time = value.getIf<firestore::Timestamp>()) return QVariant(time->toDateTime());
    if (const auto* list = value.toList()) {
        QVariantList items;
        for (const firestore::Value& item : *list) {
            // A dropped item moves the later ones up: "a", 5, "b" becomes "a", "b", so positions
            // and length can differ from the stored list.
            if (auto read = storageRuleValueOf(item)) items.append(std::move(*read));
        }
        return QVariant(items);
    }
    if (const auto* map = value.toMap()) {
        QVariantMap fields;
        for (const auto& [key, item] : *map) {
            if (auto read = storageRuleValueOf(item)) fields.insert(key, std::move(*read));
        }
        return QVariant(fields);
    }
    return std::nullopt;
}

QCoro::Task<storage::StorageDocuments> storageRuleRead(std::weak_ptr<firestore::embedded::EmbeddedBackend> database,
                                                       QStringList paths)
{
    // Held across the await, so the backend outlives the read it runs. If it is already gone, the
    // result is empty.
    const auto server = database.lock();
    if (!server) co_return storage::StorageDocuments();
    auto read = [paths](firestore::embedded::EmbeddedBackend& backend) { return storageRuleFieldsOf(backend, paths); };
    const storage::StorageDocuments found = co_await server->run(std::move(read));
    co_return storage::StorageDocuments(found);
}

}  // namespace

storage::StorageDocuments storageRuleFieldsOf(firestore::embedded::EmbeddedBackend& server, const QStringList& paths)
{
    storage::StorageDocuments found;
    for (const QString& path : paths) {
        if (!firestore::resource_path::isDocumentPath(path)) continue;
        const auto stored = server.document(path);
        if (!stored) continue;
        QVariantMap fields;
        for (const auto& [key, value] : *stored->data) {
            if (auto read = storageRuleValueOf(value)) fields.insert(key, std::move(*read));
        }
        // A document without readable fields still gets an entry with an empty map, which tells it
        // apart from a missing one.
        found.insert(path, fields);
    }
    return found;
}

storage::StorageDocumentLookup storageRuleLookup(const std::weak_ptr<firestore::embedded::EmbeddedBackend>& database)
{
    // The coroutine receives its own weak pointer and paths, so a running read does not depend on
    // this lambda staying alive.
    return [database](QStringList paths) { return storageRuleRead(database, std::move(paths)); };
}

}  // namespace vrex::backend
