#pragma once

// What the storage rules read of a request's documents, shared by the folders whose rules ask the
// database (the walls' pictures, the routes' photos).
#include "platform/storage/StorageRules.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace vrex::storage::ruleDocuments {

// Whether the folder's rules decide without reading the database: a read (any signed-in user) or
// nobody signed in (refused).
bool decidedWithoutDocuments(const StorageRequest& request);
// A signed-in user with a uid that can name a document.
bool signedIn(const StorageRequest& request);

// The document at the path among the request's documents; none when it has none.
std::optional<QVariantMap> documentOf(const StorageRequest& request, const QString& path);

// The wall document of a wall id: outdoor ids ("o-…", "sk-…") are outdoor areas.
QString wallDocumentPath(const QString& wallId);
// The route document of a wall's route: outdoor areas keep theirs as problems.
QString routeDocumentPath(const QString& wallId, const QString& routeId);
// The role document of the signed-in user; none when the uid cannot name one.
std::optional<QString> rolePath(const StorageRequest& request);
bool byAdmin(const StorageRequest& request);

// Whether an upload is a picture of bounded size; limits apply to what the request gives.
bool uploadIsBoundedPicture(const StorageRequest& request);

// Whether any text in the value (a document, a list, a map) is an address of the object at the
// path: a download URL or a "gs://" one.
bool mentionsObject(const QVariant& value, const StoragePath& path);

}  // namespace vrex::storage::ruleDocuments
