#pragma once

#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"

#include <QString>

#include <chrono>
#include <memory>

namespace vrex::firestore::embedded {

// The app's embedded database: the server on its file, the client in this process, and the
// Firestore handle that start-up installs as Firestore::instance().
struct AppDatabase {
    std::shared_ptr<EmbeddedBackend> backend;
    std::shared_ptr<EmbeddedEngine> engine;
    Firestore firestore;
};

// How long the app's database thread goes without work before the store gives back its page cache.
inline constexpr std::chrono::milliseconds kAppDatabaseIdleRelease{3000};

// Opens (or creates) "documents.sqlite" in the data folder with the app's access rules; the uid
// source tells who is signed in. Throws FirestoreException "unavailable" when the file cannot be
// opened; opened in background, the backend's opened() tells that instead.
AppDatabase openAppDatabase(const QString& dataFolder, EmbeddedEngine::UidSource uid,
                            EmbeddedBackend::Opening opening = EmbeddedBackend::Opening::wait);

}  // namespace vrex::firestore::embedded
