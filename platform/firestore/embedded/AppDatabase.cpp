/*
 * Builds the app's store from the bottom up: the data folder, the backend on its file there, the
 * engine over that backend, then the handle over that engine.
 */
#include "platform/firestore/embedded/AppDatabase.h"

#include "platform/backend/rules/AppIndexes.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/fs/OwnerOnlyFiles.h"

#include <QDir>

namespace vrex::firestore::embedded {

AppDatabase openAppDatabase(const QString& dataFolder, EmbeddedEngine::UidSource uid, EmbeddedBackend::Opening opening)
{
    // Comes first because the backend's file lies inside this folder.
    fs::makeOwnerOnlyPath(dataFolder);
    AppDatabase database;
    database.backend = std::make_shared<EmbeddedBackend>(QDir(dataFolder).filePath(QStringLiteral("documents.sqlite")),
                                                         backend::rules::appRules(), backend::rules::appIndexes(), opening);
    // The page cache serves a spell of work; an app left alone gives it back.
    database.backend->releaseMemoryWhenIdle(kAppDatabaseIdleRelease);
    // The backend is passed without a move, so the returned struct keeps its own share; `uid` is
    // given away here.
    database.engine = EmbeddedEngine::create(database.backend, std::move(uid));
    database.firestore = Firestore(database.engine);
    return database;
}

}  // namespace vrex::firestore::embedded
