/*
 * Stores and reads climbing routes, their photos and a per-user count of routes in a day window.
 * Most public methods copy core_ and their arguments into a closure and hand it to a guard, so the
 * work does not depend on the repository object; watchMadeRoutes goes straight to its query. A
 * creation runs in a fixed order: look for an earlier success, check wall and quota, upload the
 * photos, commit one batch. That batch ties the route, the wall's count, the user's count and the
 * rate-limit stamp together, so they are written all or not at all.
 */
#include "features/routes/data/RouteRepositoryImpl.h"

#include "app/l10n/AppLocalizations.h"
#include "core/analytics/Analytics.h"
#include "core/data/WallSpace.h"
#include "core/data/WallSpaceRefs.h"
#include "core/io/PickedPhotoUpload.h"
#include "core/localization/AppStrings.h"
#include "core/network/ChaosMonkey.h"
#include "core/services/RateLimits.h"
#include "core/utils/FsParse.h"
#include "core/utils/NewId.h"
#include "core/widgets/UserFacingException.h"
#include "features/routes/data/MadeRoutesQuery.h"
#include "features/routes/data/RouteRepositoryCore.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/WriteBatch.h"
#include "platform/storage/StorageException.h"

#include <algorithm>

namespace vrex {

using firestore::DocumentReference;
using firestore::DocumentSnapshot;
using firestore::FieldValue;
using firestore::QuerySnapshot;
using firestore::Value;
using firestore::ValueMap;

namespace routeRepo {

DocumentReference routeDocument(const CorePtr& core, const QString& wallId, const QString& routeId)
{
    return core->db.doc(WallSpaceRefs::routeDoc(firestore::resource_path::requireSegment(wallId),
                                                firestore::resource_path::requireSegment(routeId)));
}

DocumentReference wallDocument(const CorePtr& core, const QString& wallId)
{
    return core->db.doc(WallSpaceRefs::wallDoc(firestore::resource_path::requireSegment(wallId)));
}

DocumentReference countersDocument(const CorePtr& core, const QString& uid)
{
    return core->db.collection(QStringLiteral("userCounters")).doc(firestore::resource_path::requireSegment(uid));
}

std::int64_t nowMs() { return clock::Clock::current().now().toMSecsSinceEpoch(); }

// A closed auth client looks the same as nobody being signed in: both give an empty string.
QString signedInUid(const CorePtr& core)
{
    const std::shared_ptr<auth::Auth> auth = core->auth.lock();
    const std::optional<auth::User> user = auth ? auth->currentUser() : std::nullopt;
    return user ? user->uid() : QString();
}

firestore::ValueList textList(const QStringList& texts)
{
    firestore::ValueList values;
    values.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) values.emplace_back(text);
    return values;
}

namespace {
// The address of an object already in the store, or none when there is no such object.
QCoro::Task<std::optional<QString>> routeRepoStoredUrl(storage::Reference object)
{
    try {
        const QString url = co_await object.getDownloadURL();
        co_return std::optional<QString>(url);
    } catch (const storage::StorageException& error) {
        // Only "not found" may count as a missing object. Any other failure, such as a lost
        // connection, is rethrown, because treating it as missing would upload over a photo that
        // may be there.
        if (error.code() != QLatin1String(storage::codes::kObjectNotFound)) throw;
    }
    co_return std::nullopt;
}
}  // namespace

// Offset 3 and i 1 give photo_4.jpg; with uniqueMs 1700 the same photo is photo_1700_1.jpg, and
// the offset plays no part.
QString photoName(int offset, qsizetype i, std::optional<std::int64_t> uniqueMs)
{
    return uniqueMs ? QStringLiteral("photo_%1_%2.jpg").arg(QString::number(*uniqueMs), QString::number(i))
                    : QStringLiteral("photo_%1.jpg").arg(offset + i);
}

QCoro::Task<QStringList> uploadPhotos(CorePtr core, QString wallId, QString routeId, QStringList files,
                                      PartProgress onPart, int offset, std::optional<std::int64_t> uniqueMs,
                                      std::shared_ptr<std::vector<storage::Reference>> uploaded, bool takeStored)
{
    QStringList urls;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name = photoName(offset, i, uniqueMs);
        // files() is asked again for each photo, so a store that closed in the meantime ends the
        // loop with an exception here.
        const storage::Reference object = core->files().ref(RouteRepositoryImpl::photoPath(wallId, routeId, name));
        const int index = offset + static_cast<int>(i);
        if (takeStored) {
            if (std::optional<QString> stored = co_await routeRepoStoredUrl(object)) {
                // A photo taken as it is counts as complete. It is not added to `uploaded`, so the
                // cleanup after a later failure leaves it in place.
                if (onPart) onPart(index, 1.0);
                urls.append(*stored);
                continue;
            }
        }
        PickedPhotoUploadOptions options;
        options.fallbackMetadata = std::nullopt;
        // A raw pointer is enough: the shared_ptr parameter lives in this coroutine's frame and
        // keeps the list alive across the await.
        options.uploaded = uploaded.get();
        if (onPart) options.onProgress = [onPart, index](double fraction) { onPart(index, fraction); };
        const QString url = co_await uploadPickedPhoto(object, files.at(i), std::move(options));
        urls.append(url);
    }
    co_return urls;
}

namespace {
// Owns the task until it ends and swallows its exceptions, as discardUploads drops the outer task
// and nobody would be there to catch them.
QCoro::Task<> routeRepoQuietly(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (...) {
        // A leftover file; nothing to tell.
    }
}
}  // namespace

void discardUploads(const std::vector<storage::Reference>& objects)
{
    // A QCoro task starts at once and runs on after its Task object is dropped, so the deletions
    // continue without being awaited.
    for (const storage::Reference& object : objects) (void)routeRepoQuietly(object.deleteObject());
}

}  // namespace routeRepo

namespace {

using routeRepo::CorePtr;
namespace routeKey = routeRepo::key;

// A missing document is an ordinary answer, nullopt; a failed read arrives as an exception.
QCoro::Task<std::optional<ClimbingRoute>> routeRepoGetById(CorePtr core, QString wallId, QString routeId)
{
    const DocumentSnapshot snapshot = co_await routeRepo::routeDocument(core, wallId, routeId).get();
    if (!snapshot.exists()) co_return std::nullopt;
    co_return std::optional<ClimbingRoute>(ClimbingRoute::fromMap(snapshot.id(), snapshot.data()));
}

std::vector<ClimbingRoute> routeRepoList(const QuerySnapshot& snapshot)
{
    std::vector<ClimbingRoute> routes;
    routes.reserve(snapshot.size());
    for (const DocumentSnapshot& document : snapshot.docs())
        routes.push_back(ClimbingRoute::fromMap(document.id(), document.data()));
    return routes;
}

// Whether the counters start a new day window: none stored yet (also a document from before the
// windows), or 24 whole hours since it began.
bool routeRepoWindowOver(const DocumentSnapshot& counters)
{
    const std::optional<QDateTime> start = FsParse::dateOrNull(counters.get(routeKey::routesDayStart));
    if (!start) return true;
    // Whole-number division drops the started hour: 23 h 59 min counts as 23, so the window is
    // still open. A start slightly ahead of the app clock gives 0 and also counts as open.
    const std::int64_t hours = start->msecsTo(clock::Clock::current().now()) / (3600LL * 1000);
    return hours >= RouteRepositoryImpl::kWindow.count();
}

// The document a new route is stored as: the record's fields with the write protocol's.
ValueMap routeRepoNewDocument(const ClimbingRoute& stored)
{
    ValueMap data = stored.toMap();
    data.insert(routeKey::hidden, stored.hidden);
    // A route created hidden gets no visibleSince at all, since it has not been visible yet.
    if (!stored.hidden) data.insert(routeKey::visibleSince, FieldValue::serverTimestamp());
    data.insert(routeKey::syncRevision, std::int64_t{1});
    // The server fills this in at commit, while updatedAtClientMs takes the app clock as the map
    // is built, so the two can differ.
    data.insert(routeKey::updatedAt, FieldValue::serverTimestamp());
    data.insert(routeKey::updatedAtClientMs, routeRepo::nowMs());
    data.insert(routeKey::updatedBy, stored.creatorId);
    data.insert(routeKey::lastConflictFields, firestore::ValueList{});
    data.insert(routeKey::lastConflictCount, std::int64_t{0});
    return data;
}

// Refusals come before the uploads and all document writes come last, in one batch. A caller that
// repeats a call with the same routeId gets the finished route's id back instead of a second
// route; without a routeId each call makes a new id.
QCoro::Task<QString> routeRepoCreate(CorePtr core, ClimbingRoute route, RouteRepository::Progress onProgress,
                                     std::optional<QString> routeId, QStringList photos, QStringList sharedPhotoUrls)
{
    // Checked before anything is read, because these ids become parts of document and storage
    // paths.
    const QString wallId = firestore::resource_path::requireSegment(route.wallId);
    const QString creatorId = firestore::resource_path::requireSegment(route.creatorId);
    const QString id = routeId ? firestore::resource_path::requireSegment(*routeId) : newRouteId(wallId);
    const DocumentReference document = routeRepo::routeDocument(core, wallId, id);
    const auto report = [onProgress](double fraction) {
        if (onProgress) onProgress(fraction);
    };

    // A retry of a creation whose batch went through: the same batch again would count the route
    // twice (and is refused as a whole), so the route is already done.
    if (routeId) {
        const DocumentSnapshot existing = co_await document.get();
        if (existing.exists()) {
            // The document counts as this creation's own earlier result only if the creator
            // matches. Otherwise the id is taken, and going on would overwrite someone else's
            // route.
            if (FsParse::string(existing.get(routeKey::creatorId)) != creatorId)
                throw firestore::FirestoreException(firestore::ErrorCode::AlreadyExists,
                                                    QStringLiteral("Another route has the id ") + id);
            report(1.0);
            co_return id;
        }
    }

    // Checked before any photo goes up: a missing wall or a full day would only refuse the batch.
    const DocumentSnapshot wall = co_await routeRepo::wallDocument(core, wallId).get();
    if (!wall.exists())
        throw firestore::FirestoreException(firestore::ErrorCode::NotFound, QStringLiteral("No wall ") + wallId);
    const DocumentSnapshot counters = co_await routeRepo::countersDocument(core, creatorId).get();
    const bool newWindow = routeRepoWindowOver(counters);
    // The stored count matters only inside a running window; after that the batch below starts
    // again at 1.
    if (!newWindow && FsParse::integer(counters.get(routeKey::routesCount)) >= RouteRepositoryImpl::kRoutesPerWindow)
        throw UserFacingException(AppStrings::current()->routeLimitReached());

    // Kept outside the try block so that the handler can see which uploads had begun.
    auto uploaded = std::make_shared<std::vector<storage::Reference>>();
    QStringList uploadedUrls;
    try {
        const int count = static_cast<int>(photos.size());
        routeRepo::PartProgress onPart = [report, count](int index, double fraction) {
            // Each photo has an equal slice of the upload share: with 4 photos, index 1 at one
            // half gives 1.5 / 4, or 0.375 of it. The clamp holds odd fractions inside their
            // slice. Without photos this is not called, so count is not 0 in the division.
            report((index + std::clamp(fraction, 0.0, 1.0)) * RouteRepositoryImpl::kUploadShare / count);
        };
        // Names start at photo_0.jpg without a time in them, and stored objects are not reused, so
        // a retry with the same id uploads to the same places again.
        uploadedUrls = co_await routeRepo::uploadPhotos(core, wallId, id, photos, onPart, 0, std::nullopt, uploaded);
    } catch (...) {
        // Nothing was written, so nothing refers to them.
        routeRepo::discardUploads(*uploaded);
        throw;
    }

    ClimbingRoute stored = route;
    stored.id = id;
    // Shared photos come first, then the uploads in file order: with 2 shared URLs, photo_0.jpg
    // stands at index 2.
    stored.imageUrls = sharedPhotoUrls + uploadedUrls;
    // Whatever the caller's record held, a new route starts without these two URLs, and a
    // generated one also without co-authors.
    stored.communityPhotoUrl.reset();
    stored.customMapImageUrl.reset();
    if (stored.generator) {
        stored.coAuthorIds.clear();
        stored.coAuthorNames.clear();
    }
    const ValueMap data = routeRepoNewDocument(stored);

    firestore::WriteBatch batch = core->db.batch();
    batch.set(document, data);
    // The server applies the increment, so routes created at the same moment on two devices are
    // both counted. The update needs an existing wall document; if it was deleted since the check
    // above, the whole batch fails.
    const ValueMap raise{{routeKey::routeCount, FieldValue::increment(std::int64_t{1})}};
    batch.update(routeRepo::wallDocument(core, wallId), raise);
    // A new window begins with this route; inside the current one the count goes up by one.
    ValueMap counted{{routeKey::routesCount, FieldValue::increment(std::int64_t{1})}};
    // Replaces the increment, which would carry the old window over: a finished count of 7 would
    // become 8 instead of 1.
    if (newWindow) {
        counted = ValueMap{{routeKey::routesCount, std::int64_t{1}},
                           {routeKey::routesDayStart, FieldValue::serverTimestamp()}};
    }
    // Merging creates the document for a user who has none and leaves its other fields alone.
    batch.set(routeRepo::countersDocument(core, creatorId), counted, firestore::SetOptions::merge());
    RateLimits::stamp(batch, core->db, creatorId, RateLimitedAction::route);

    report(RouteRepositoryImpl::kCommitProgress);
    // The photos stay after a failed commit: a retry writes the same names and the same document.
    co_await batch.commit();
    report(1.0);

    // Marked only after the commit went through, so a failed creation does not count as performed.
    RateLimits::markPerformed(RateLimitedAction::route);
    EventDetails details;
    details.key = stored.generator ? QStringLiteral("generator") : QStringLiteral("photo");
    Analytics::instance().track(QStringLiteral("route_create"), details);
    co_return id;
}

// Answers whether the user may create another route and, as a side effect, resets the counter of a
// finished window. The answer is not a reservation: routeRepoCreate reads the counters again.
QCoro::Task<bool> routeRepoCanCreate(CorePtr core, QString uid)
{
    const DocumentReference counters = routeRepo::countersDocument(core, uid);
    const DocumentSnapshot snapshot = co_await counters.get();
    // No document means nothing was counted yet. Returning here also keeps the update below away
    // from a missing document, on which it would fail.
    if (!snapshot.exists()) co_return true;
    if (routeRepoWindowOver(snapshot)) {
        // Restarts at 0 because no route is made here, whereas routeRepoCreate restarts at 1. The
        // new window runs from this question, not from the next route.
        const ValueMap restart{{routeKey::routesCount, std::int64_t{0}},
                               {routeKey::routesDayStart, FieldValue::serverTimestamp()}};
        co_await counters.update(restart);
        co_return true;
    }
    co_return FsParse::integer(snapshot.get(routeKey::routesCount)) < RouteRepositoryImpl::kRoutesPerWindow;
}

}  // namespace

// The core is shared, so an operation that copied it can go on after this repository is destroyed.
RouteRepositoryImpl::RouteRepositoryImpl(firestore::Firestore db, auth::Auth& auth, storage::Storage& storage)
    : core_(std::make_shared<Core>(Core{std::move(db), auth.lifetime(), storage.lifetime()}))
{
}

// Wall w1, route r7 and photo_0.jpg give walls/w1/routes/r7/photo_0.jpg.
QString RouteRepositoryImpl::photoPath(const QString& wallId, const QString& routeId, const QString& name)
{
    return QStringLiteral("walls/") + wallId + QStringLiteral("/routes/") + routeId + QLatin1Char('/') + name;
}

QCoro::Task<std::optional<ClimbingRoute>> RouteRepositoryImpl::getById(QString wallId, QString routeId)
{
    // Captures copies and not `this`, so the closure can still run after this method has returned.
    std::function<QCoro::Task<std::optional<ClimbingRoute>>()> operation = [core = core_, wallId, routeId] {
        return routeRepoGetById(core, wallId, routeId);
    };
    return ChaosMonkey::instance().guardFuture<std::optional<ClimbingRoute>>(std::move(operation));
}

Stream<std::vector<ClimbingRoute>> RouteRepositoryImpl::watchByWall(QString wallId)
{
    std::function<Stream<std::vector<ClimbingRoute>>()> operation = [core = core_, wallId] {
        const firestore::CollectionReference routes =
            core->db.collection(WallSpaceRefs::routesOf(firestore::resource_path::requireSegment(wallId)));
        // Indoors newest first (a route without createdAt is left out by the order); outdoors the
        // database's order of ids.
        const firestore::Query query =
            isOutdoorId(wallId) ? firestore::Query(routes) : routes.orderBy(firestore::FieldPath(QStringLiteral("createdAt")), true);
        // Each snapshot becomes a complete new list, so listeners replace what they had instead of
        // applying changes.
        return query.snapshots().map([](const QuerySnapshot& snapshot) { return routeRepoList(snapshot); });
    };
    return ChaosMonkey::instance().guardStream<std::vector<ClimbingRoute>>(std::move(operation));
}

QCoro::Task<QString> RouteRepositoryImpl::create(ClimbingRoute route, Progress onProgress,
                                                 std::optional<QString> routeId, QStringList photos,
                                                 QStringList sharedPhotoUrls)
{
    std::function<QCoro::Task<QString>()> operation = [core = core_, route, onProgress, routeId, photos,
                                                       sharedPhotoUrls] {
        return routeRepoCreate(core, route, onProgress, routeId, photos, sharedPhotoUrls);
    };
    return ChaosMonkey::instance().guardFuture<QString>(std::move(operation));
}

QCoro::Task<bool> RouteRepositoryImpl::canCreateRoute(QString uid)
{
    std::function<QCoro::Task<bool>()> operation = [core = core_, uid] { return routeRepoCanCreate(core, uid); };
    return ChaosMonkey::instance().guardFuture<bool>(std::move(operation));
}

Stream<RouteDocuments> RouteRepositoryImpl::watchMadeRoutes(QString uid, int limit, bool outdoor)
{
    // The qualified name picks the free function; without it the lookup would find this method
    // itself.
    return vrex::watchMadeRoutes(core_->db, uid, limit, outdoor);
}

}  // namespace vrex
