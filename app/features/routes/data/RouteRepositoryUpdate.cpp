// The merged update of RouteRepositoryImpl: the edit is merged field by field with what others
// saved since the editor began, and written as a field update with the write stamps.
#include "app/l10n/AppLocalizations.h"
#include "core/io/UploadStamps.h"
#include "core/localization/AppStrings.h"
#include "core/network/ChaosMonkey.h"
#include "core/network/WriteSoon.h"
#include "core/utils/FsParse.h"
#include "core/widgets/UserFacingException.h"
#include "features/routes/data/RouteRepositoryCore.h"
#include "features/routes/domain/PhotoBackupEntries.h"
#include "features/routes/domain/RouteMerge.h"
#include "platform/firestore/Snapshots.h"

#include <algorithm>

namespace vrex {

namespace {

using routeRepo::CorePtr;
namespace routeUpdateKey = routeRepo::key;

// What the stored document says about its last write.
struct RouteUpdateRemote {
    ClimbingRoute route;
    std::int64_t time = 0;
    std::int64_t revision = 0;
    QString editor;
    std::int64_t photoBackupUntil = 0;
};

RouteUpdateRemote routeUpdateRemoteOf(const firestore::DocumentSnapshot& snapshot)
{
    RouteUpdateRemote remote;
    remote.route = ClimbingRoute::fromMap(snapshot.id(), snapshot.data());
    remote.time = FsParse::integer(snapshot.get(routeUpdateKey::updatedAtClientMs));
    remote.revision = FsParse::integer(snapshot.get(routeUpdateKey::syncRevision));
    remote.editor = FsParse::string(snapshot.get(routeUpdateKey::updatedBy)).trimmed();
    if (remote.editor.isEmpty()) remote.editor = remote.route.creatorId;
    remote.photoBackupUntil = FsParse::integer(snapshot.get(routeUpdateKey::photoBackupUntil));
    return remote;
}

// The field update of the merged route: its record, both co-author lists always (so removing every
// co-author reaches the document), the backups when there are new ones, and the write stamps.
firestore::ValueMap routeUpdateMap(const ClimbingRoute& merged, const QStringList& conflicts,
                                   const QList<PhotoBackupInfo>& backups, const RouteUpdateRemote& remote,
                                   std::int64_t expiry, std::int64_t localTime, const QString& editor)
{
    firestore::ValueMap map = merged.toMap();
    map.insert(routeUpdateKey::coAuthorIds, routeRepo::textList(merged.coAuthorIds));
    map.insert(routeUpdateKey::coAuthorNames, routeRepo::textList(merged.coAuthorNames));
    if (!backups.isEmpty()) {
        map.insert(routeUpdateKey::photoBackups, photoBackupsUnionWrite(backups));
        map.insert(routeUpdateKey::photoBackupUntil, photoBackupUntil(remote.photoBackupUntil, backups, expiry));
    }
    map.insert(routeUpdateKey::syncRevision, remote.revision + 1);
    map.insert(routeUpdateKey::updatedAt, firestore::FieldValue::serverTimestamp());
    map.insert(routeUpdateKey::updatedAtClientMs, localTime);
    map.insert(routeUpdateKey::updatedBy, editor);
    map.insert(routeUpdateKey::lastConflictFields, routeRepo::textList(conflicts));
    map.insert(routeUpdateKey::lastConflictCount, static_cast<std::int64_t>(conflicts.size()));
    return map;
}

QCoro::Task<> routeRepoUpdate(CorePtr core, ClimbingRoute edited, ClimbingRoute base, std::optional<QString> editorUid,
                              std::vector<PhotoBackupDraft> cropBackups, QStringList newPhotos,
                              RouteRepository::Progress onProgress, std::optional<std::int64_t> uploadsMs)
{
    const firestore::DocumentReference document = routeRepo::routeDocument(core, edited.wallId, edited.id);

    // New photos go up first, under names no earlier upload used (or, for a save that may run
    // again, under the names it fixed, taking what an earlier run stored).
    const int offset = static_cast<int>(edited.imageUrls.size());
    const int count = static_cast<int>(newPhotos.size());
    routeRepo::PartProgress onPart;
    if (onProgress) {
        onPart = [onProgress, offset, count](int index, double fraction) {
            onProgress(std::clamp((index - offset + fraction) / count, 0.0, 1.0));
        };
    }
    auto uploaded = std::make_shared<std::vector<storage::Reference>>();
    QStringList uploadedUrls;
    try {
        const std::int64_t uniqueMs = uploadsMs ? *uploadsMs : UploadStamps::next();
        uploadedUrls = co_await routeRepo::uploadPhotos(core, edited.wallId, edited.id, newPhotos, onPart, offset,
                                                        uniqueMs, uploaded, uploadsMs.has_value());
    } catch (...) {
        routeRepo::discardUploads(*uploaded);
        throw;
    }

    const std::int64_t expiry = photoBackupExpiry(routeRepo::nowMs());
    const QList<PhotoBackupDraft> drafts(cropBackups.begin(), cropBackups.end());
    const QList<PhotoBackupInfo> backups = photoBackupEntries(drafts, newPhotos, uploadedUrls, expiry);
    ClimbingRoute::Changes withPhotos;
    withPhotos.imageUrls = edited.imageUrls + uploadedUrls;
    const ClimbingRoute local = edited.copyWith(withPhotos);

    const firestore::DocumentSnapshot snapshot = co_await document.get();
    if (!snapshot.exists()) {
        // Nothing will ever refer to the photos of this edit.
        routeRepo::discardUploads(*uploaded);
        throw UserFacingException(AppStrings::current()->routeNoLongerExists());
    }
    const RouteUpdateRemote remote = routeUpdateRemoteOf(snapshot);
    const QString givenEditor = editorUid ? editorUid->trimmed() : QString();
    const QString editor = givenEditor.isEmpty() ? local.creatorId : givenEditor;
    const std::int64_t localTime = routeRepo::nowMs();

    QStringList conflicts;
    ClimbingRoute merged = mergeRouteWithConflictResolution(base, conflicts, local, localTime, editor, remote.route,
                                                            remote.time, remote.editor);
    // The author stays who created the route (the backend refuses any other creatorId), so no
    // route moves between the users' counters either.
    if (merged.creatorId != remote.route.creatorId) {
        ClimbingRoute::Changes author;
        author.creatorId = remote.route.creatorId;
        author.creatorName = remote.route.creatorName;
        merged = merged.copyWith(author);
    }

    const firestore::ValueMap fields = routeUpdateMap(merged, conflicts, backups, remote, expiry, localTime, editor);
    // An error within the wait reaches the caller; after it the write goes on in the background.
    co_await writeSoon(document.update(fields), RouteRepositoryImpl::kUpdateWait);
}

}  // namespace

QCoro::Task<void> RouteRepositoryImpl::update(ClimbingRoute edited, ClimbingRoute base, std::optional<QString> editorUid,
                                              std::vector<PhotoBackupDraft> cropBackups, QStringList newPhotos,
                                              Progress onProgress, std::optional<std::int64_t> uploadsMs)
{
    std::function<QCoro::Task<void>()> operation = [core = core_, edited, base, editorUid, cropBackups, newPhotos,
                                                    onProgress, uploadsMs] {
        return routeRepoUpdate(core, edited, base, editorUid, cropBackups, newPhotos, onProgress, uploadsMs);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

}  // namespace vrex
