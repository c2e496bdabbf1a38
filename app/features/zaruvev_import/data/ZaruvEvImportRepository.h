#pragma once

// The user's logbook import job document `zaruvEvImports/{uid}`: the app places requests there and
// follows what the backend writes back.
#include "features/zaruvev_import/domain/ZaruvEvImportJob.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/Providers.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>

namespace vrex {

class ZaruvEvImportRepository {
public:
    explicit ZaruvEvImportRepository(firestore::Firestore db);

    // Asks the backend for a preview (or, committing, for the import itself) of the logbook at the
    // link: merges url (trimmed), mode, status "queued" and the server's requestedAt into the job,
    // leaving the backend's earlier answer readable until it replaces it. Completes with the write;
    // its failure reaches the caller.
    QCoro::Task<> request(QString uid, QString linkText, bool commit);

    // The user's job, live: none while there is no document. The database's errors pass through.
    Stream<std::optional<ZaruvEvImportJob>> watch(const QString& uid) const;

private:
    firestore::Firestore db_;
};

extern const providers::Provider<std::shared_ptr<ZaruvEvImportRepository>> zaruvEvImportRepositoryProvider;
// The signed-in user's job (none when signed out); it restarts only when the user changes.
extern const providers::StreamProvider<std::optional<ZaruvEvImportJob>> zaruvEvImportProvider;

}  // namespace vrex
