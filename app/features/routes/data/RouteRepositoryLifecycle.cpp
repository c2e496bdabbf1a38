// The smaller writes and reads of RouteRepositoryImpl: visibility, grade, deletion, co-authorship
// and whether anybody has climbed a route.
#include "app/l10n/AppLocalizations.h"
#include "core/analytics/Analytics.h"
#include "core/data/WallSpaceRefs.h"
#include "core/io/PickedPhotoUpload.h"
#include "core/localization/AppStrings.h"
#include "core/network/ChaosMonkey.h"
#include "core/network/WriteSoon.h"
#include "core/utils/FsParse.h"
#include "core/widgets/UserFacingException.h"
#include "features/routes/data/RouteRepositoryCore.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Transaction.h"
#include "platform/firestore/WriteBatch.h"

#include <QSet>

namespace vrex {

namespace {

using firestore::DocumentReference;
using firestore::DocumentSnapshot;
using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;
using routeRepo::CorePtr;
namespace lifecycleKey = routeRepo::key;

const QString kRouteGradeUnknown = QStringLiteral("?");
const QString kRouteGradeSetAt = QStringLiteral("gradeSetAt");

bool routeLifecycleIsTrue(const Value& value)
{
    const bool* flag = value.getIf<bool>();
    return flag && *flag;
}

DocumentReference routeLifecycleBlock(const CorePtr& core, const QString& blockerUid, const QString& blockedUid)
{
    return core->db.collection(QStringLiteral("coAuthorBlocks"))
        .doc(firestore::resource_path::requireSegment(blockerUid + QLatin1Char('_') + blockedUid));
}

// The published state: visible again since now.
ValueMap routeLifecyclePublished()
{
    return ValueMap{{lifecycleKey::hidden, false}, {lifecycleKey::visibleSince, FieldValue::serverTimestamp()}};
}

QCoro::Task<> routeRepoSetHidden(CorePtr core, QString wallId, QString routeId, bool hidden)
{
    const ValueMap change = hidden ? ValueMap{{lifecycleKey::hidden, true}} : routeLifecyclePublished();
    co_await routeRepo::routeDocument(core, wallId, routeId).update(change);
}

QCoro::Task<> routeRepoPublishIfHidden(CorePtr core, QString wallId, QString routeId)
{
    const DocumentReference document = routeRepo::routeDocument(core, wallId, routeId);
    std::function<QCoro::Task<void>(firestore::Transaction&)> body =
        [document](firestore::Transaction& transaction) -> QCoro::Task<void> {
        const DocumentSnapshot snapshot = co_await transaction.get(document);
        if (!snapshot.exists() || !routeLifecycleIsTrue(snapshot.get(lifecycleKey::hidden))) co_return;
        transaction.update(document, routeLifecyclePublished());
    };
    co_await core->db.runTransaction<void>(std::move(body));
}

QCoro::Task<> routeRepoSetGrade(CorePtr core, QString wallId, QString routeId, QString grade, bool stamp)
{
    ValueMap change{{QStringLiteral("grade"), grade}};
    if (grade == kRouteGradeUnknown) change.insert(kRouteGradeSetAt, FieldValue::deleteField());
    else if (stamp) change.insert(kRouteGradeSetAt, FieldValue::serverTimestamp());
    change.insert(lifecycleKey::updatedAt, FieldValue::serverTimestamp());
    change.insert(lifecycleKey::updatedAtClientMs, routeRepo::nowMs());
    change.insert(lifecycleKey::updatedBy, routeRepo::signedInUid(core));
    co_await writeSoon(routeRepo::routeDocument(core, wallId, routeId).update(change));
    Analytics::instance().track(QStringLiteral("route_grade_set"));
}

// Deletes the file behind a download URL when it lies in the route's own folder; shared photos (a
// wall's, a template's) stay. Any failure, also of a URL that is no file of this store, is ignored.
QCoro::Task<> routeRepoDeleteOwnPhoto(CorePtr core, QString folder, QString url)
{
    try {
        const storage::Reference object = core->files().refFromURL(url);
        if (!object.fullPath().startsWith(folder)) co_return;
        co_await object.deleteObject();
    } catch (...) {
        // Not a file of the store, already gone, or refused: the next photo is tried.
    }
}

// Every address the route document keeps of a file: its photos and its crops' photos (both the
// cropped and the uncropped one of each backup).
QStringList routeLifecyclePhotoUrls(const DocumentSnapshot& snapshot)
{
    QStringList urls = FsParse::stringList(snapshot.get(lifecycleKey::imageUrls));
    const Value stored = snapshot.get(lifecycleKey::photoBackups);
    if (const firestore::ValueList* backups = stored.toList()) {
        for (const Value& backup : *backups) {
            const firestore::ValueMap* entry = backup.toMap();
            if (!entry) continue;
            for (const char* key : {"url", "cropped"}) {
                if (const auto* url = entry->value(QString::fromLatin1(key)).getIf<QString>()) urls.append(*url);
            }
        }
    }
    urls.removeDuplicates();
    return urls;
}

// The file-store paths of the route's own files that the document names.
QSet<QString> routeLifecycleNamedPaths(const CorePtr& core, const DocumentSnapshot& snapshot)
{
    QSet<QString> paths;
    for (const QString& url : routeLifecyclePhotoUrls(snapshot)) {
        try {
            paths.insert(core->files().refFromURL(url).fullPath());
        } catch (...) {
            // Not a file of this store: it names none of the route's.
        }
    }
    return paths;
}

QCoro::Task<> routeRepoAbandonCreation(CorePtr core, QString wallId, QString routeId, int photoCount)
{
    const DocumentSnapshot existing = co_await routeRepo::routeDocument(core, wallId, routeId).get();
    // Created after all (an earlier run's commit went through): the photos are the route's.
    if (existing.exists()) co_return;
    std::vector<storage::Reference> objects;
    for (int i = 0; i < photoCount; ++i) {
        objects.push_back(core->files().ref(RouteRepositoryImpl::photoPath(wallId, routeId, routeRepo::photoName(0, i, std::nullopt))));
    }
    co_await removeUploadedObjects(std::move(objects));
}

QCoro::Task<> routeRepoAbandonEdit(CorePtr core, QString wallId, QString routeId, std::int64_t uploadsMs, int photoCount)
{
    const DocumentSnapshot stored = co_await routeRepo::routeDocument(core, wallId, routeId).get();
    const QSet<QString> named = stored.exists() ? routeLifecycleNamedPaths(core, stored) : QSet<QString>{};
    std::vector<storage::Reference> objects;
    for (int i = 0; i < photoCount; ++i) {
        const QString path = RouteRepositoryImpl::photoPath(wallId, routeId, routeRepo::photoName(0, i, uploadsMs));
        if (!named.contains(path)) objects.push_back(core->files().ref(path));
    }
    co_await removeUploadedObjects(std::move(objects));
}

// The route document goes first, with the wall's count in the same batch, so a failure later on
// can never leave a counted route without its document or a document without its count; its own
// files (photos and crop backups) and its comments follow as best effort, each as far as the
// deleting user may (the backend removes the rest, the co-authors' photos too).
QCoro::Task<> routeRepoDelete(CorePtr core, QString wallId, QString routeId)
{
    const DocumentReference document = routeRepo::routeDocument(core, wallId, routeId);
    const DocumentSnapshot snapshot = co_await document.get();
    // Already gone: it was counted off when it went.
    if (!snapshot.exists()) co_return;
    const QStringList photos = routeLifecyclePhotoUrls(snapshot);

    const DocumentReference wall = routeRepo::wallDocument(core, wallId);
    const DocumentSnapshot wallSnapshot = co_await wall.get();
    firestore::WriteBatch batch = core->db.batch();
    batch.remove(document);
    // A missing wall or a count already at 0 has nothing to lower.
    if (wallSnapshot.exists() && FsParse::integer(wallSnapshot.get(lifecycleKey::routeCount)) > 0) {
        const ValueMap lower{{lifecycleKey::routeCount, FieldValue::increment(std::int64_t{-1})}};
        batch.update(wall, lower);
    }
    co_await batch.commit();

    const QString folder = RouteRepositoryImpl::photoPath(wallId, routeId, QString());
    for (const QString& url : photos) co_await routeRepoDeleteOwnPhoto(core, folder, url);

    try {
        const firestore::QuerySnapshot comments =
            co_await core->db.collection(WallSpaceRefs::commentsOf(wallId, routeId)).get();
        for (const DocumentSnapshot& comment : comments.docs()) co_await comment.reference().remove();
    } catch (...) {
        // The first comment that cannot go ends this step; the backend removes the rest.
    }
}

QCoro::Task<> routeRepoLeave(CorePtr core, QString wallId, QString routeId, bool refuse, QString uid)
{
    const QString leaving = firestore::resource_path::requireSegment(uid);
    const DocumentReference document = routeRepo::routeDocument(core, wallId, routeId);
    const DocumentSnapshot snapshot = co_await document.get();
    if (!snapshot.exists()) throw UserFacingException(AppStrings::current()->routeNoLongerExists());
    const ClimbingRoute route = ClimbingRoute::fromMap(snapshot.id(), snapshot.data());

    QStringList ids;
    QStringList names;
    for (const RouteCoAuthor& coAuthor : route.coAuthors()) {
        if (coAuthor.id == leaving) continue;
        ids.append(coAuthor.id);
        names.append(coAuthor.name);
    }
    const bool listed = ids.size() != route.coAuthorIds.size();
    const bool refuses = refuse && !route.creatorId.isEmpty();

    firestore::WriteBatch batch = core->db.batch();
    // Someone who is no longer a co-author has nothing to take off (the backend refuses a change
    // that takes nobody off), but may still refuse the author.
    if (listed) {
        const ValueMap change{{lifecycleKey::coAuthorIds, routeRepo::textList(ids)},
                              {lifecycleKey::coAuthorNames, routeRepo::textList(names)},
                              {lifecycleKey::updatedAt, FieldValue::serverTimestamp()},
                              {lifecycleKey::updatedAtClientMs, routeRepo::nowMs()},
                              {lifecycleKey::updatedBy, leaving}};
        batch.update(document, change);
    }
    if (refuses) {
        const ValueMap refusal{{QStringLiteral("blockerId"), leaving},
                               {QStringLiteral("blockedId"), route.creatorId},
                               {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}};
        batch.set(routeLifecycleBlock(core, leaving, route.creatorId), refusal);
    }
    if (batch.size() == 0) co_return;
    co_await writeSoon(batch.commit(), RouteRepositoryImpl::kUpdateWait);
}

QCoro::Task<bool> routeRepoRefuses(CorePtr core, QString blockerUid, QString blockedUid)
{
    const DocumentSnapshot snapshot = co_await routeLifecycleBlock(core, blockerUid, blockedUid).get();
    co_return snapshot.exists();
}

// A sent record, or one with attempts.
bool routeLifecycleClimbed(const firestore::QuerySnapshot& snapshot)
{
    for (const DocumentSnapshot& record : snapshot.docs()) {
        if (routeLifecycleIsTrue(record.get(QStringLiteral("sent")))) return true;
        const Value attempts = record.get(QStringLiteral("attempts"));
        if (const auto* whole = attempts.getIf<std::int64_t>(); whole && *whole > 0) return true;
        if (const auto* real = attempts.getIf<double>(); real && *real > 0) return true;
    }
    return false;
}

}  // namespace

QCoro::Task<void> RouteRepositoryImpl::abandonCreation(QString wallId, QString routeId, int photoCount)
{
    return routeRepoAbandonCreation(core_, firestore::resource_path::requireSegment(wallId),
                                    firestore::resource_path::requireSegment(routeId), photoCount);
}

QCoro::Task<void> RouteRepositoryImpl::abandonEdit(QString wallId, QString routeId, std::int64_t uploadsMs, int photoCount)
{
    return routeRepoAbandonEdit(core_, firestore::resource_path::requireSegment(wallId),
                                firestore::resource_path::requireSegment(routeId), uploadsMs, photoCount);
}

QCoro::Task<void> RouteRepositoryImpl::setHidden(QString wallId, QString routeId, bool hidden)
{
    std::function<QCoro::Task<void>()> operation = [core = core_, wallId, routeId, hidden] {
        return routeRepoSetHidden(core, wallId, routeId, hidden);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> RouteRepositoryImpl::publishIfHidden(QString wallId, QString routeId)
{
    std::function<QCoro::Task<void>()> operation = [core = core_, wallId, routeId] {
        return routeRepoPublishIfHidden(core, wallId, routeId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> RouteRepositoryImpl::setGrade(QString wallId, QString routeId, QString grade, bool stamp)
{
    std::function<QCoro::Task<void>()> operation = [core = core_, wallId, routeId, grade, stamp] {
        return routeRepoSetGrade(core, wallId, routeId, grade, stamp);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> RouteRepositoryImpl::deleteRoute(QString wallId, QString routeId)
{
    std::function<QCoro::Task<void>()> operation = [core = core_, wallId, routeId] {
        return routeRepoDelete(core, wallId, routeId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> RouteRepositoryImpl::leaveCoAuthorship(QString wallId, QString routeId, bool refuse, QString uid)
{
    return routeRepoLeave(core_, std::move(wallId), std::move(routeId), refuse, std::move(uid));
}

QCoro::Task<bool> RouteRepositoryImpl::refusesCoAuthorship(QString blockerUid, QString blockedUid)
{
    return routeRepoRefuses(core_, std::move(blockerUid), std::move(blockedUid));
}

Stream<bool> RouteRepositoryImpl::watchClimbed(QString wallId, QString routeId)
{
    std::function<Stream<bool>()> operation = [core = core_, wallId, routeId] {
        const firestore::Query records =
            core->db.collection(WallSpaceRefs::statsFor(firestore::resource_path::requireSegment(wallId)))
                .where(firestore::FieldPath(QStringLiteral("wallId")), firestore::FilterOperator::Equal, wallId)
                .where(firestore::FieldPath(QStringLiteral("routeId")), firestore::FilterOperator::Equal, routeId);
        return records.snapshots().map([](const firestore::QuerySnapshot& snapshot) { return routeLifecycleClimbed(snapshot); });
    };
    return ChaosMonkey::instance().guardStream<bool>(std::move(operation));
}

}  // namespace vrex
