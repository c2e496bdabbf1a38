#pragma once

// How the file store's rules read the document database: on the database thread, so a storage
// request never makes the UI thread wait.
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/storage/StorageRules.h"

#include <QStringList>

#include <memory>

namespace vrex::backend {

// The stored documents at the paths as the storage rules read them (StorageDocuments); a path that
// names no stored document has no entry.
storage::StorageDocuments storageRuleFieldsOf(firestore::embedded::EmbeddedBackend& server, const QStringList& paths);

// The lookup the backend installs in its file store; answers nothing once the database is gone.
storage::StorageDocumentLookup storageRuleLookup(const std::weak_ptr<firestore::embedded::EmbeddedBackend>& database);

}  // namespace vrex::backend
