#pragma once

// What the parts of RouteRepositoryImpl share: the clients, the route's document, the current time
// and user, and the sequential photo upload.
#include "features/routes/data/RouteRepositoryImpl.h"
#include "platform/firestore/References.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageException.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex {

// Work that outlives the app's clients (a deletion or an upload going on after the window closed)
// reaches them only while they exist.
struct RouteRepositoryImpl::Core {
    firestore::Firestore db;
    std::weak_ptr<auth::Auth> auth;
    std::weak_ptr<storage::Storage> storage;

    storage::Storage& files() const
    {
        const std::shared_ptr<storage::Storage> live = storage.lock();
        if (!live) throw storage::StorageException(QString::fromLatin1(storage::codes::kUnknown), QStringLiteral("The file store has closed."));
        return *live;
    }
};

namespace routeRepo {

using CorePtr = std::shared_ptr<RouteRepositoryImpl::Core>;

// Field names of the write protocol.
namespace key {
inline const QString hidden = QStringLiteral("hidden");
inline const QString visibleSince = QStringLiteral("visibleSince");
inline const QString syncRevision = QStringLiteral("syncRevision");
inline const QString updatedAt = QStringLiteral("updatedAt");
inline const QString updatedAtClientMs = QStringLiteral("updatedAtClientMs");
inline const QString updatedBy = QStringLiteral("updatedBy");
inline const QString lastConflictFields = QStringLiteral("lastConflictFields");
inline const QString lastConflictCount = QStringLiteral("lastConflictCount");
inline const QString routeCount = QStringLiteral("routeCount");
inline const QString routesCount = QStringLiteral("routesCount");
inline const QString routesDayStart = QStringLiteral("routesDayStart");
inline const QString creatorId = QStringLiteral("creatorId");
inline const QString imageUrls = QStringLiteral("imageUrls");
inline const QString coAuthorIds = QStringLiteral("coAuthorIds");
inline const QString coAuthorNames = QStringLiteral("coAuthorNames");
inline const QString photoBackups = QStringLiteral("photoBackups");
inline const QString photoBackupUntil = QStringLiteral("photoBackupUntil");
}  // namespace key

// The route's document. Ids that are not one path segment name no route ("invalid-argument"), so
// an id from a link can never reach another document.
firestore::DocumentReference routeDocument(const CorePtr& core, const QString& wallId, const QString& routeId);
// The wall or area document of the route's space.
firestore::DocumentReference wallDocument(const CorePtr& core, const QString& wallId);
firestore::DocumentReference countersDocument(const CorePtr& core, const QString& uid);

// The app clock in milliseconds since the epoch.
std::int64_t nowMs();
// The signed-in user's id, or "" when nobody is signed in.
QString signedInUid(const CorePtr& core);

// The texts as a stored list.
firestore::ValueList textList(const QStringList& texts);

// The name uploadPhotos gives photo i of a call: photo_{offset + i}.jpg, or with `uniqueMs`
// photo_{ms}_{i}.jpg (so a closed job's uploads can be found again).
QString photoName(int offset, qsizetype i, std::optional<std::int64_t> uniqueMs);

// Reports (index of the photo among all the route's photos, upload fraction).
using PartProgress = std::function<void(int index, double fraction)>;

// Uploads the photos one after the other to the route's folder and answers their download URLs in
// file order: photo i goes to photo_{offset + i}.jpg, or with `uniqueMs` set to photo_{ms}_{i}.jpg.
// Every object is added to `uploaded` before its upload starts, so a failed call can remove them.
// With `takeStored`, an object already in the store (an earlier run's) is taken as it is: a stored
// route's photo is never written again.
QCoro::Task<QStringList> uploadPhotos(CorePtr core, QString wallId, QString routeId, QStringList files,
                                      PartProgress onPart, int offset, std::optional<std::int64_t> uniqueMs,
                                      std::shared_ptr<std::vector<storage::Reference>> uploaded,
                                      bool takeStored = false);

// Deletes the objects without waiting; each failure is ignored (a leftover file costs only space).
void discardUploads(const std::vector<storage::Reference>& objects);

}  // namespace routeRepo

}  // namespace vrex
