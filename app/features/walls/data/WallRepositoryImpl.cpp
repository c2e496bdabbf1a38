/*
 * Reads, watches, creates, edits, hides and deletes walls in Firestore, along with their picture
 * files in storage. Most public methods only copy the shared core and their arguments into a
 * lambda and pass it to the ChaosMonkey guard; the work is done by the free coroutines and stream
 * helpers above them. Operations that take picked files upload them first and write the document
 * last, so the record names files that are already stored. When such a run fails, create and
 * addPhotos discard their uploads at once, while createOnce and saveEditOnce leave them at
 * repeatable paths for the next run or for the matching abandon call.
 */
#include "features/walls/data/WallRepositoryImpl.h"

#include "app/l10n/AppLocalizations.h"
#include "core/analytics/Analytics.h"
#include "core/data/WallSpace.h"
#include "core/data/WallSpaceRefs.h"
#include "core/io/PickedPhotoUpload.h"
#include "core/io/UploadStamps.h"
#include "core/localization/AppStrings.h"
#include "core/network/ChaosMonkey.h"
#include "core/network/WriteSoon.h"
#include "core/services/RateLimits.h"
#include "core/utils/FsParse.h"
#include "core/utils/NewId.h"
#include "core/utils/StateError.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/VisibilityWindow.h"
#include "core/widgets/UserFacingException.h"
#include "features/walls/domain/EditedWallRecord.h"
#include "features/walls/domain/NewWallRecord.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/storage/DownloadUrl.h"

#include <QHash>
#include <QSet>
#include <QUrl>

namespace vrex {

using firestore::DocumentReference;
using firestore::DocumentSnapshot;
using firestore::FieldValue;
using firestore::FilterOperator;
using firestore::QuerySnapshot;
using firestore::Value;
using firestore::ValueMap;

// Held through a shared_ptr by the repository and by the coroutines and streams it starts, so work
// under way keeps it alive after the repository is gone. The auth and storage pointers are not
// owned: what they point to must outlive that work as well.
struct WallRepositoryImpl::Core {
    firestore::Firestore db;
    auth::Auth* auth = nullptr;
    storage::Storage* storage = nullptr;
    // Documents whose country back-fill was already started: a refused write rolls the local view
    // back and the listener sees the blank country again, which must not start the write again.
    QSet<QString> backfilled;
};

namespace {

using WallRepoCore = std::shared_ptr<WallRepositoryImpl::Core>;

const QString kWallRepoCountry = QStringLiteral("country");

// The wall's document in its space. An id that is not one path segment names no wall
// ("invalid-argument"), so an id from a link can never reach another document.
DocumentReference wallRepoDocument(const WallRepoCore& core, const QString& wallId)
{
    return core->db.doc(WallSpaceRefs::wallDoc(firestore::resource_path::requireSegment(wallId)));
}

// Whether the id can name a wall at all.
bool wallRepoIsWallId(const QString& wallId)
{
    try {
        firestore::resource_path::requireSegment(wallId);
        return true;
    } catch (const firestore::FirestoreException&) {
        return false;
    }
}

// Lets the started work end by itself; its failure does not matter to anybody.
QCoro::Task<> wallRepoQuietly(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (...) {
        // A leftover or a missing convenience; nothing to tell.
    }
}

// Exactly the boolean true.
bool wallRepoIsTrue(const Value& value)
{
    const bool* flag = value.getIf<bool>();
    return flag && *flag;
}

// Documents written before the country existed get the default stored, once per document and
// repository; the write is not waited for and its failure does not matter (the record reads the
// default anyway).
void wallRepoBackfillCountry(const WallRepoCore& core, const DocumentSnapshot& snapshot)
{
    // Held in a local because `text` points into it.
    const Value country = snapshot.get(kWallRepoCountry);
    const QString* text = country.getIf<QString>();
    // A country of spaces only counts as blank.
    if (text && !text->trimmed().isEmpty()) return;
    // The full path is the key, not the bare id. The set is shared by the streams and by getById,
    // so a wall seen through several of them is still written once.
    const QString path = snapshot.reference().path();
    if (core->backfilled.contains(path)) return;
    core->backfilled.insert(path);
    const ValueMap write{{kWallRepoCountry, defaultWallCountry()}};
    (void)wallRepoQuietly(snapshot.reference().set(write, firestore::SetOptions::merge()));
}

// Keeps the order of the query. The back-fill is only started here, so the list is built from the
// data of this snapshot without waiting for a write.
std::vector<WallEntity> wallRepoList(const WallRepoCore& core, const QuerySnapshot& snapshot, bool backfill)
{
    std::vector<WallEntity> walls;
    walls.reserve(snapshot.size());
    for (const DocumentSnapshot& document : snapshot.docs()) {
        if (backfill) wallRepoBackfillCountry(core, document);
        walls.push_back(WallEntity::fromMap(document.id(), document.data()));
    }
    return walls;
}

Stream<std::vector<WallEntity>> wallRepoWatch(const WallRepoCore& core, const firestore::Query& query, bool backfill)
{
    // Captures the query by value, so the listener can be attached after this function has
    // returned, and each call of the lambda makes a new stream.
    std::function<Stream<std::vector<WallEntity>>()> operation = [core, query, backfill] {
        return query.snapshots().map(
            [core, backfill](const QuerySnapshot& snapshot) { return wallRepoList(core, snapshot, backfill); });
    };
    return ChaosMonkey::instance().guardStream<std::vector<WallEntity>>(std::move(operation));
}

// Deletes the stored file behind a download URL, but only a file of this wall's own folder: a URL
// pointing at any other object (another wall's, a person's avatar) is left alone. Any failure,
// also of a URL that is no file of this store, is ignored.
QCoro::Task<> wallRepoDeleteWallFile(WallRepoCore core, QString wallId, QString url)
{
    try {
        const storage::Reference ref = core->storage->refFromURL(url);
        // The closing slash is part of the check: for wall `ab` the prefix is `walls/ab/`, which
        // `walls/abc/cover.jpg` does not match.
        if (!ref.fullPath().startsWith(QStringLiteral("walls/") + wallId + QLatin1Char('/'))) co_return;
        co_await ref.deleteObject();
    } catch (...) {
        // Skipped: not a file of the store, already gone, or refused.
    }
}

QString wallRepoPhotoPath(const QString& wallId, const QString& name)
{
    // The folder depends on the id alone, so the files of outdoor areas lie under `walls/` too.
    return QStringLiteral("walls/") + wallId + QLatin1Char('/') + name;
}

// Uploads one picked file to the path and answers its download URL; the object joins `uploaded`
// before the upload starts, so a half-written one is cleaned up too.
QCoro::Task<QString> wallRepoUpload(WallRepoCore core, QString path, QString localFile,
                                    std::vector<storage::Reference>* uploaded)
{
    PickedPhotoUploadOptions options;
    // Only the pointer is passed on, so the vector must live until the upload has ended; callers
    // keep it in their own coroutine frame. saveEditOnce passes null because it leaves its uploads
    // in place.
    options.uploaded = uploaded;
    return uploadPickedPhoto(core->storage->ref(path), std::move(localFile), std::move(options));
}

// An id that can name no wall and a missing document both answer nullopt, the first without asking
// the database. A failed read is thrown instead, so nullopt does not stand for a lost connection.
QCoro::Task<std::optional<WallEntity>> wallRepoGetById(WallRepoCore core, QString wallId)
{
    if (!wallRepoIsWallId(wallId)) co_return std::nullopt;
    const DocumentSnapshot snapshot = co_await wallRepoDocument(core, wallId).get();
    if (!snapshot.exists()) co_return std::nullopt;
    wallRepoBackfillCountry(core, snapshot);
    co_return std::optional<WallEntity>(WallEntity::fromMap(snapshot.id(), snapshot.data()));
}

// The record as create stores it: what the creator entered, the uploaded pictures, nothing of
// what only the backend or later edits set.
WallEntity wallRepoNewRecord(const WallEntity& given, const QString& id, const QStringList& uploadedUrls,
                             const std::optional<QString>& mapUrl)
{
    // Starts from an empty entity, so a field that is not copied below keeps its default whatever
    // the caller passed.
    WallEntity stored;
    stored.id = id;
    stored.name = given.name;
    stored.description = given.description;
    // Uploads replace the given pictures altogether: uploads a and b give the photos a, b and the
    // cover a. Without uploads the given photos stay and the cover is what coverPhotoUrl()
    // answers.
    stored.photoUrls = uploadedUrls.isEmpty() ? given.photoUrls : uploadedUrls;
    stored.imageUrl = uploadedUrls.isEmpty() ? given.coverPhotoUrl() : std::optional<QString>(uploadedUrls.first());
    stored.mapImageUrl = mapUrl;
    stored.openingHours = given.openingHours;
    stored.location = given.location;
    stored.country = given.country;
    stored.creatorId = given.creatorId;
    stored.creatorName = given.creatorName;
    stored.createdAt = given.createdAt;
    stored.routeCount = 0;
    // Only a starting value: wallRepoCreateStored puts the creator's choice into the map
    // afterwards.
    stored.hidden = false;
    stored.lat = given.lat;
    stored.lng = given.lng;
    stored.sectors = given.sectors;
    stored.rock = given.rock;
    stored.district = given.district;
    stored.tint = given.tint;
    return stored;
}

// The objects a creation writes, in upload order: the photos (the first as cover.jpg, the others in
// the gallery under the creation's time), then the plan.
struct WallRepoCreationObject {
    QString path;
    QString localFile;
    // Sends the address of the upload to the wall's plan field instead of its photo list.
    bool plan = false;
};

std::vector<WallRepoCreationObject> wallRepoCreationObjects(const WallCreation& creation)
{
    // The cover goes in front. Without one, the first gallery photo takes its place and becomes
    // cover.jpg.
    QStringList files;
    if (creation.coverPhotoFile) files.append(*creation.coverPhotoFile);
    files.append(creation.photoFiles);
    std::vector<WallRepoCreationObject> objects;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // With a cover, two photos and photosMs 1000 the names are cover.jpg, gallery/1000_1.jpg
        // and gallery/1000_2.jpg. They follow from the creation alone, so a repeated run writes
        // the same objects and wallRepoAbandonCreation can work them out again. Changing the
        // scheme must keep that.
        const QString name = i == 0 ? QStringLiteral("cover.jpg")
                                    : QStringLiteral("gallery/%1_%2.jpg").arg(QString::number(creation.photosMs), QString::number(i));
        objects.push_back({wallRepoPhotoPath(creation.id, name), files.at(i), false});
    }
    if (creation.mapImageFile) {
        objects.push_back({wallRepoPhotoPath(creation.id, QStringLiteral("map.jpg")), *creation.mapImageFile, true});
    }
    return objects;
}

// Uploads a creation's files and writes its wall with the creator's counter and cooldown stamp in
// one batch. The uploads that were started are left in `uploaded` for the caller to keep or remove.
QCoro::Task<> wallRepoCreateStored(WallRepoCore core, WallCreation creation, std::function<void(double)> onProgress,
                                   std::vector<storage::Reference>* uploaded)
{
    // Checked before the first upload, as is the wall's id on the next line, so a bad id fails
    // before any file is stored.
    const QString creatorId = firestore::resource_path::requireSegment(creation.wall.creatorId);
    const DocumentReference document = wallRepoDocument(core, creation.id);
    const std::vector<WallRepoCreationObject> objects = wallRepoCreationObjects(creation);
    // The extra step is the batch. Three files report 0.25, 0.5 and 0.75, and 1.0 follows only
    // after the commit.
    const double steps = double(objects.size() + 1);
    const auto report = [&onProgress](double fraction) {
        if (onProgress) onProgress(fraction);
    };

    QStringList urls;
    std::optional<QString> mapUrl;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // One file after the other, so `urls` keeps the order of the objects and its first entry
        // is the cover that wallRepoNewRecord expects there.
        const QString url = co_await wallRepoUpload(core, objects[i].path, objects[i].localFile, uploaded);
        if (objects[i].plan) {
            mapUrl = url;
        } else {
            urls.append(url);
        }
        report(double(i + 1) / steps);
    }

    const WallEntity stored = wallRepoNewRecord(creation.wall, creation.id, urls, mapUrl);
    ValueMap data = stored.toMap();
    // Replaces the fixed false from wallRepoNewRecord. A wall created hidden gets no visibleSince;
    // wallRepoSetHidden writes it when the wall is first shown.
    data.insert(QStringLiteral("hidden"), creation.wall.hidden);
    if (!creation.wall.hidden) data.insert(QStringLiteral("visibleSince"), FieldValue::serverTimestamp());

    firestore::WriteBatch batch = core->db.batch();
    batch.set(document, data);
    // An increment with merge also works for a creator who has no counter document yet, and it
    // leaves the other fields of that document alone.
    const ValueMap counter{{QStringLiteral("wallsCount"), FieldValue::increment(std::int64_t{1})}};
    batch.set(core->db.collection(QStringLiteral("userCounters")).doc(creatorId), counter,
              firestore::SetOptions::merge());
    RateLimits::stamp(batch, core->db, creatorId, RateLimitedAction::wall);
    co_await batch.commit();
    // Only after the commit, so a creation that failed is neither marked as performed nor tracked.
    RateLimits::markPerformed(RateLimitedAction::wall);
    Analytics::instance().track(QStringLiteral("wall_create"));
    report(1.0);
}

QCoro::Task<QString> wallRepoCreate(WallRepoCore core, WallEntity wall, std::optional<QString> coverPhotoFile,
                                    QStringList photoFiles, std::optional<QString> mapImageFile, bool isOutdoor)
{
    // The id and the upload time are drawn here, so each call makes a wall of its own. A caller
    // that wants to repeat safely uses createOnce, where both come with the creation.
    WallCreation creation{.id = newWallId(isOutdoor),
                          .photosMs = UploadStamps::next(),
                          .wall = std::move(wall),
                          .coverPhotoFile = std::move(coverPhotoFile),
                          .photoFiles = std::move(photoFiles),
                          .mapImageFile = std::move(mapImageFile)};
    // Copied now, because the creation is moved away before the id is returned.
    const QString id = creation.id;
    std::vector<storage::Reference> uploaded;
    try {
        std::function<void(double)> noProgress;
        co_await wallRepoCreateStored(core, std::move(creation), noProgress, &uploaded);
    } catch (...) {
        // Nothing refers to the files of a wall that was not stored.
        discardUploadedObjects(std::move(uploaded));
        // The clean-up above is a plain call because co_await is not allowed in a catch handler.
        // The caller gets the original error.
        throw;
    }
    co_return QString(id);
}

// A run that reached the batch has finished the wall: the document, the counter and the stamp went
// in together. Otherwise the uploads go to the same objects again and the batch follows.
QCoro::Task<> wallRepoCreateOnce(WallRepoCore core, WallCreation creation, std::function<void(double)> onProgress)
{
    // Repeating works only with the same creation: under a new id this check finds nothing and a
    // second wall is made.
    const DocumentSnapshot existing = co_await wallRepoDocument(core, creation.id).get();
    if (existing.exists()) {
        if (onProgress) onProgress(1.0);
        co_return;
    }
    // Collected but not discarded on failure: the next run overwrites the same objects, and
    // wallRepoAbandonCreation finds them by their paths.
    std::vector<storage::Reference> uploaded;
    co_await wallRepoCreateStored(core, std::move(creation), std::move(onProgress), &uploaded);
}

// Removes what an unfinished creation may have uploaded. If the wall is stored after all, it names
// these files and they stay. The paths are worked out from the creation, so some may belong to
// objects that were never uploaded.
QCoro::Task<> wallRepoAbandonCreation(WallRepoCore core, WallCreation creation)
{
    const DocumentSnapshot existing = co_await wallRepoDocument(core, creation.id).get();
    if (existing.exists()) co_return;
    std::vector<storage::Reference> objects;
    for (const WallRepoCreationObject& object : wallRepoCreationObjects(creation)) {
        objects.push_back(core->storage->ref(object.path));
    }
    co_await removeUploadedObjects(std::move(objects));
}

QCoro::Task<bool> wallRepoCanCreate(WallRepoCore core, QString uid)
{
    const DocumentReference counters =
        core->db.collection(QStringLiteral("userCounters")).doc(firestore::resource_path::requireSegment(uid));
    const DocumentSnapshot snapshot = co_await counters.get();
    // Nobody has counted a wall for this person yet.
    if (!snapshot.exists()) co_return true;
    const std::int64_t count = FsParse::integer(snapshot.get(QStringLiteral("wallsCount")));
    const std::optional<QDateTime> start = FsParse::dateOrNull(snapshot.get(QStringLiteral("wallsWeekStart")));
    if (start) {
        // The start is stored as server time, while the present comes from the app's clock.
        // Without a stored start the window is not checked and the count alone decides.
        const std::int64_t elapsedMs = start->msecsTo(clock::Clock::current().now());
        constexpr std::int64_t dayMs = 24LL * 60 * 60 * 1000;
        // Whole days, rounded down: after 6 days and 23 hours the quotient is 6 and the window
        // still holds, after exactly 7 days it is 7 and the count starts again. A start in the
        // future gives no positive quotient and never resets.
        if (elapsedMs / dayMs > 6) {
            const ValueMap reset{{QStringLiteral("wallsCount"), std::int64_t{0}},
                                 {QStringLiteral("wallsWeekStart"), FieldValue::serverTimestamp()}};
            // Awaited, so a refused reset reaches the caller as an error and not as permission.
            // The wall created next raises the count from 0 to 1.
            co_await counters.update(reset);
            co_return true;
        }
    }
    // The count covers walls already made, so the last permitted wall is the one created while it
    // stands at kWallsPerWindow - 1.
    co_return count < WallRepositoryImpl::kWallsPerWindow;
}

QCoro::Task<> wallRepoUpdate(WallRepoCore core, WallEntity wall)
{
    const DocumentReference document = wallRepoDocument(core, wall.id);
    const ValueMap fields = WallRepositoryImpl::updateMap(wall);
    // A failure within the wait reaches the caller; after it the write goes on in the background
    // and a later failure goes to the crash reporter.
    co_await writeSoon(document.update(fields), WallRepositoryImpl::kUpdateWait, {});
}

// The objects an edit writes, in upload order: its picked photos in the gallery under the edit's
// time, then a new plan.
std::vector<WallRepoCreationObject> wallRepoEditObjects(const WallEdit& edit)
{
    const QString& wallId = edit.record.id;
    std::vector<WallRepoCreationObject> objects;
    // Counts picked files only, not the position in the list: the drafts address, file, address,
    // file give the indexes 0 and 1.
    int picked = 0;
    for (const WallPhotoDraft& draft : edit.photos) {
        // A draft with an address is already stored, even if it carries a file too, and one with
        // neither has nothing to upload. wallRepoSaveEditOnce sorts the drafts by the same rule.
        if (draft.url || !draft.file) continue;
        objects.push_back({WallRepositoryImpl::editedGalleryPath(wallId, edit.uploadsMs, picked++), *draft.file, false});
    }
    // Removing the plan wins over a picked one, so that file is not uploaded.
    if (edit.mapFile && !edit.mapRemoved) {
        objects.push_back({WallRepositoryImpl::editedMapPath(wallId, edit.uploadsMs), *edit.mapFile, true});
    }
    return objects;
}

// The object paths the stored wall names (its photos, cover and plan), each with its address there.
QHash<QString, QString> wallRepoNamedObjects(const WallEntity& wall)
{
    // A cover that is also among the photos lands on the same key and simply replaces its entry.
    QStringList urls = wall.photoUrls;
    if (wall.imageUrl) urls.append(*wall.imageUrl);
    if (wall.mapImageUrl) urls.append(*wall.mapImageUrl);
    QHash<QString, QString> named;
    for (const QString& url : urls) {
        // An address that is no object of a store has no path to compare and is left out.
        if (const auto location = storage::objectLocationOfUrl(QUrl(url))) named.insert(location->path, url);
    }
    return named;
}

// The uploads of a run, then the record with what others added meanwhile. What the wall already
// names (a run that wrote the record before it was interrupted) is not uploaded again: the object
// keeps its address, and only its uploader's overwrite of an object no wall names is allowed.
QCoro::Task<WallEntity> wallRepoSaveEditOnce(WallRepoCore core, WallEdit edit, std::function<void(double)> onProgress)
{
    const QString wallId = edit.record.id;
    // Read afresh on each run. It tells which uploads an earlier run already stored, and it is the
    // base for keeping what others added since the form was opened.
    const std::optional<WallEntity> stored = co_await wallRepoGetById(core, wallId);
    if (!stored) throw StateError(QStringLiteral("wall.notFound"));
    const QHash<QString, QString> named = wallRepoNamedObjects(*stored);
    const std::vector<WallRepoCreationObject> objects = wallRepoEditObjects(edit);
    const double steps = double(objects.size() + 1);
    const auto report = [&onProgress](double fraction) {
        if (onProgress) onProgress(fraction);
    };

    // The paths of this edit, including those an earlier run uploaded. They tell the edit's own
    // pictures from later additions by others.
    QSet<QString> own;
    QStringList uploadedUrls;
    std::optional<QString> newMapUrl;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        own.insert(objects[i].path);
        QString url = named.value(objects[i].path);
        // A failed upload is left for the next run, which writes the same object again.
        if (url.isEmpty()) url = co_await wallRepoUpload(core, objects[i].path, objects[i].localFile, nullptr);
        if (objects[i].plan) {
            newMapUrl = url;
        } else {
            uploadedUrls.append(url);
        }
        report(double(i + 1) / steps);
    }

    // Rebuilds the photo list in the order of the form: the drafts address X, file A, address Y
    // become X, the upload of A, Y.
    QStringList photoUrls;
    qsizetype next = 0;
    for (const WallPhotoDraft& draft : edit.photos) {
        if (draft.url) {
            photoUrls.append(*draft.url);
        } else if (draft.file) {
            // Relies on `uploadedUrls` holding one entry per picked draft in the same order. If
            // the rule in wallRepoEditObjects changes, this branch must change with it, or photos
            // land in the wrong place or at() runs past the end.
            photoUrls.append(uploadedUrls.at(next++));
        }
    }
    // Removal comes first, then a new plan, and otherwise the plan the form was opened with.
    std::optional<QString> mapUrl = edit.openedMapUrl;
    if (edit.mapRemoved) {
        mapUrl = std::nullopt;
    } else if (newMapUrl) {
        mapUrl = newMapUrl;
    }

    // What others added while the form was open stays: their photos and their sectors.
    const auto isOwnUpload = [&own](const QString& url) {
        // Recognises photos that an earlier run of this edit already put into the wall. Without it
        // they would look like photos somebody else added meanwhile.
        const auto location = storage::objectLocationOfUrl(QUrl(url));
        return location && own.contains(location->path);
    };
    photoUrls = photosKeepingLaterAdds(photoUrls, edit.removedPhotoUrls, openingPhotoUrls(*stored), isOwnUpload);
    WallEntity record = edit.record;
    record.sectors = sectorsKeepingLaterAdds(record.sectors, edit.openedSectors, stored->sectors);
    record = withWallPictures(std::move(record), photoUrls, mapUrl);
    // An update and not a set, because Firestore refuses it for a missing document: a wall deleted
    // during the uploads does not come back.
    co_await wallRepoDocument(core, wallId).update(WallRepositoryImpl::updateMap(record));
    report(1.0);
    co_return WallEntity(record);
}

// Undoes the uploads of an edit that will not be repeated. Objects the stored wall names are kept,
// as when a run wrote the record and was interrupted afterwards. If the wall is gone, nothing is
// named and the objects of the edit are all removed.
QCoro::Task<> wallRepoAbandonEdit(WallRepoCore core, WallEdit edit)
{
    const std::optional<WallEntity> stored = co_await wallRepoGetById(core, edit.record.id);
    const QHash<QString, QString> named = stored ? wallRepoNamedObjects(*stored) : QHash<QString, QString>{};
    std::vector<storage::Reference> objects;
    for (const WallRepoCreationObject& object : wallRepoEditObjects(edit)) {
        if (!named.contains(object.path)) objects.push_back(core->storage->ref(object.path));
    }
    co_await removeUploadedObjects(std::move(objects));
}

QCoro::Task<> wallRepoSetPlaceId(WallRepoCore core, QString wallId, std::optional<QString> placeId)
{
    // "none" tells the wall's readers that Google photos are switched off.
    const ValueMap write{{QStringLiteral("placeId"), placeId.value_or(QStringLiteral("none"))}};
    co_await wallRepoDocument(core, wallId).set(write, firestore::SetOptions::merge());
}

QCoro::Task<> wallRepoAddPhotos(WallRepoCore core, QString wallId, QStringList photoFiles)
{
    if (photoFiles.isEmpty()) co_return;
    const DocumentReference document = wallRepoDocument(core, wallId);
    const DocumentSnapshot snapshot = co_await document.get();
    if (!snapshot.exists()) throw StateError(QStringLiteral("wall.notFound"));

    const QString storedImage = FsParse::string(snapshot.get(QStringLiteral("imageUrl")));
    const QStringList storedPhotos = FsParse::stringList(snapshot.get(QStringLiteral("photoUrls")));

    const std::optional<auth::User> user = core->auth->currentUser();
    // The uid becomes part of the file name, which is how a person's photos are counted on the
    // next call. Without a signed-in user the name carries `x`.
    const QString uid = user ? user->uid() : QStringLiteral("x");
    // The download URL holds the object path in one encoded segment.
    const QString marker =
        QStringLiteral("gallery%2F") + QString::fromLatin1(QUrl::toPercentEncoding(uid)) + QLatin1Char('_');
    // A photo at gallery/u1_1000_0.jpg has `gallery%2Fu1_` in its address and counts for u1.
    // Gallery photos from a creation or an edit have the time in that place, so they do not use up
    // anybody's share.
    qsizetype mine = 0;
    for (const QString& url : storedPhotos) {
        if (url.contains(marker)) ++mine;
    }
    const qsizetype room = WallRepositoryImpl::kPhotosPerPerson - mine;
    if (room <= 0)
        throw UserFacingException(AppStrings::current()->wallPhotosPersonLimit(WallRepositoryImpl::kPhotosPerPerson));
    // Files beyond the free places are dropped without an error: with two places left and five
    // files, the first two are uploaded.
    const QStringList files = photoFiles.mid(0, room);

    const qint64 ms = UploadStamps::next();
    std::vector<storage::Reference> uploaded;
    QStringList added;
    // All or nothing: if one upload fails, the earlier ones of this call are discarded and the
    // document has not been touched.
    try {
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString path = wallRepoPhotoPath(wallId, QStringLiteral("gallery/%1_%2_%3.jpg").arg(uid, QString::number(ms), QString::number(i)));
            const QString url = co_await wallRepoUpload(core, path, files.at(i), &uploaded);
            added.append(url);
        }
    } catch (...) {
        discardUploadedObjects(std::move(uploaded));
        throw;
    }

    QStringList kept = storedPhotos;
    // A cover that was stored outside the photo list joins it, after the stored photos and before
    // the new ones.
    if (!storedImage.isEmpty() && !kept.contains(storedImage)) kept.append(storedImage);
    for (const QString& url : added) {
        if (!storedPhotos.contains(url) && url != storedImage) kept.append(url);
    }
    // Cuts from the end, so stored photos take precedence over new ones when the list is full.
    kept = kept.mid(0, WallRepositoryImpl::kMaxPhotoUrls);

    firestore::ValueList keptValues;
    for (const QString& url : kept) keptValues.emplace_back(url);
    ValueMap write{{QStringLiteral("photoUrls"), keptValues}};
    // An existing cover is never replaced here. Without one, the first photo of the list becomes
    // the cover, which may be an older photo and not one of the new ones.
    if (storedImage.isEmpty() && !kept.isEmpty()) write.insert(QStringLiteral("imageUrl"), kept.first());
    co_await document.set(write, firestore::SetOptions::merge());
}

QCoro::Task<> wallRepoSetHidden(WallRepoCore core, QString wallId, bool hidden, QString authorId)
{
    const DocumentReference wallDocument = wallRepoDocument(core, wallId);
    const firestore::CollectionReference routes = core->db.collection(WallSpaceRefs::routesOf(wallId));
    if (hidden) {
        // One hit is enough to refuse, hence the limit. This runs before any write, so a refusal
        // changes nothing. Showing a wall again skips the check.
        const QuerySnapshot foreign =
            co_await routes.where(QStringLiteral("creatorId"), FilterOperator::NotEqual, authorId).limit(1).get();
        if (!foreign.empty()) throw StateError(QStringLiteral("wall.hide.foreignRoutes"));
    }
    const QuerySnapshot own = co_await routes.where(QStringLiteral("creatorId"), FilterOperator::Equal, authorId).get();

    // The wall comes first and is written even when its flag already matches, so it is part of the
    // first batch.
    std::vector<DocumentReference> documents{wallDocument};
    for (const DocumentSnapshot& route : own.docs()) {
        // A route without the flag counts as visible. Routes already in the wanted state are
        // skipped, which also keeps their visibleSince.
        if (wallRepoIsTrue(route.get(QStringLiteral("hidden"))) != hidden) documents.push_back(route.reference());
    }

    ValueMap change{{QStringLiteral("hidden"), hidden}};
    // The one map serves the wall and its routes, so becoming visible gives them all a new server
    // time. Hiding leaves the old value in place.
    if (!hidden) change.insert(QStringLiteral("visibleSince"), FieldValue::serverTimestamp());
    // Each batch is atomic only in itself. With size N, 2N + 1 documents take three commits, and a
    // failure in the second leaves the first N changed. A repeated call then picks only the routes
    // that still differ.
    for (std::size_t start = 0; start < documents.size(); start += WallRepositoryImpl::kHideBatchSize) {
        firestore::WriteBatch batch = core->db.batch();
        const std::size_t end = std::min(documents.size(), start + WallRepositoryImpl::kHideBatchSize);
        for (std::size_t i = start; i < end; ++i) batch.update(documents[i], change);
        co_await batch.commit();
    }
}

// Anything but a list gives no texts, and entries that are not text are skipped. The result holds
// its own copies, so callers may pass a temporary value.
QStringList wallRepoTexts(const Value& value)
{
    QStringList texts;
    const firestore::ValueList* list = value.toList();
    if (!list) return texts;
    for (const Value& item : *list) {
        if (const QString* text = item.getIf<QString>()) texts.append(*text);
    }
    return texts;
}

QCoro::Task<> wallRepoDelete(WallRepoCore core, QString wallId, bool force)
{
    const DocumentReference wallDocument = wallRepoDocument(core, wallId);
    if (!force) {
        const DocumentSnapshot before = co_await wallDocument.get();
        // A missing wall document passes the check, so the routes left under its id can still be
        // cleared.
        if (before.exists()) {
            const bool hidden = wallRepoIsTrue(before.get(QStringLiteral("hidden")));
            const Value createdAt = before.get(QStringLiteral("createdAt"));
            const firestore::Timestamp* created = createdAt.getIf<firestore::Timestamp>();
            // Without a real timestamp in createdAt the age is unknown, and then only a hidden
            // wall may go.
            const bool allowed = hidden || (created && canAuthorDeleteWall(created->toDateTime(), false));
            if (!allowed) throw StateError(QStringLiteral("wall.delete.window"));
        }
    }

    // The order is routes, files, then the wall itself. Firestore does not delete subcollections
    // with their document, so comments and routes have to go one by one. Because the wall document
    // goes last, a deletion that breaks off can be started again and still finds it.
    const QuerySnapshot routes = co_await core->db.collection(WallSpaceRefs::routesOf(wallId)).get();
    for (const DocumentSnapshot& route : routes.docs()) {
        for (const QString& url : wallRepoTexts(route.get(QStringLiteral("imageUrls"))))
            co_await wallRepoDeleteWallFile(core, wallId, url);
        try {
            const QuerySnapshot comments =
                co_await route.reference().collection(WallSpace::comments(wallId)).get();
            for (const DocumentSnapshot& comment : comments.docs()) co_await comment.reference().remove();
        } catch (...) {
            // The first comment that cannot go ends this route's comment clean-up; the route goes on.
        }
        // Outside the try: a route that cannot be removed ends the whole deletion with its error,
        // and the wall stays.
        co_await route.reference().remove();
    }

    // Read here for both cases, since the earlier read happens only without `force`. The addresses
    // of the files stand in this document, so they must be collected before it is removed.
    const DocumentSnapshot wall = co_await wallDocument.get();
    if (wall.exists()) {
        QStringList files;
        // Each value held while its text is read: get answers a copy.
        const Value image = wall.get(QStringLiteral("imageUrl"));
        if (const QString* url = image.getIf<QString>()) files.append(*url);
        files.append(wallRepoTexts(wall.get(QStringLiteral("photoUrls"))));
        const Value plan = wall.get(QStringLiteral("mapImageUrl"));
        if (const QString* url = plan.getIf<QString>()) files.append(*url);
        for (const QString& url : files) co_await wallRepoDeleteWallFile(core, wallId, url);
    }
    co_await wallDocument.remove();
}

// The wall's id is also the id of the request, so there is at most one per wall, and
// watchDeletionRequest and clearDeletionRequest find it by that id. A second request replaces the
// first completely and is pending again. The requester's id is taken from the wall's creator.
QCoro::Task<> wallRepoRequestDeletion(WallRepoCore core, WallEntity wall, QString reason, QString requesterName)
{
    const QString wallId = firestore::resource_path::requireSegment(wall.id);
    const ValueMap request{
        {QStringLiteral("wallId"), wallId},
        {QStringLiteral("wallName"), wall.name},
        {QStringLiteral("requesterId"), wall.creatorId},
        {QStringLiteral("requesterName"), requesterName},
        {QStringLiteral("reason"), WallRepositoryImpl::deletionReason(reason)},
        {QStringLiteral("status"), QStringLiteral("pending")},
        {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
    };
    co_await core->db.collection(QStringLiteral("deleteRequests")).doc(wallId).set(request);
}

}  // namespace

// Keeps only the addresses of auth and storage; the database handle is moved into the core.
WallRepositoryImpl::WallRepositoryImpl(firestore::Firestore db, auth::Auth& auth, storage::Storage& storage)
    : core_(std::make_shared<Core>(Core{std::move(db), &auth, &storage, {}}))
{
}

// The fields an edit may write. The route count is taken out, because the copy in the form may be
// out of date and would overwrite the current number. The legacy fields are deleted on the way.
// Firestore accepts the delete marker in an update or a merging set, not in a plain set; both
// callers here use update.
ValueMap WallRepositoryImpl::updateMap(const WallEntity& wall)
{
    ValueMap fields = wall.toMap();
    fields.remove(QStringLiteral("routeCount"));
    for (const char* legacy : {"wallType", "sectorName", "rockBio"})
        fields.insert(QString::fromLatin1(legacy), FieldValue::deleteField());
    return fields;
}

// Wall W, time 1000 and index 0 give walls/W/gallery/1000_0.jpg. The same edit always gives the
// same path, which lets a repeated run recognise its own uploads.
QString WallRepositoryImpl::editedGalleryPath(const QString& wallId, qint64 ms, int index)
{
    return QStringLiteral("walls/%1/gallery/%2_%3.jpg").arg(wallId).arg(ms).arg(index);
}

// Carries the time, unlike the map.jpg of a creation, so a new plan becomes a separate object and
// the stored one stays intact until the record changes.
QString WallRepositoryImpl::editedMapPath(const QString& wallId, qint64 ms)
{
    return QStringLiteral("walls/%1/map_%2.jpg").arg(wallId).arg(ms);
}

// Trims first, so blanks at the ends do not use up the limit. The length counts UTF-16 units: when
// an emoji straddles the limit, its first half would be the last unit kept, so the cut moves one
// unit forward and the emoji is dropped whole.
QString WallRepositoryImpl::deletionReason(const QString& reason)
{
    const QString trimmed = reason.trimmed();
    if (trimmed.size() <= kMaxDeletionReason) return trimmed;
    qsizetype end = kMaxDeletionReason;
    if (trimmed.at(end - 1).isHighSurrogate()) --end;
    return trimmed.left(end);
}

QCoro::Task<std::optional<WallEntity>> WallRepositoryImpl::getById(QString wallId)
{
    // The pattern of the guarded methods below: the lambda owns copies of the arguments and the
    // shared core, not `this`, and starts a fresh coroutine each time it is called.
    std::function<QCoro::Task<std::optional<WallEntity>>()> operation = [core = core_, wallId] {
        return wallRepoGetById(core, wallId);
    };
    return ChaosMonkey::instance().guardFuture<std::optional<WallEntity>>(std::move(operation));
}

Stream<std::vector<WallEntity>> WallRepositoryImpl::watchAll()
{
    // An ordered Firestore query leaves out documents without the field, so a wall shows up here
    // only if it has a routeCount; wallRepoNewRecord starts it at 0.
    const firestore::Query query =
        core_->db.collection(QStringLiteral("walls")).orderBy(QStringLiteral("routeCount"), true);
    return wallRepoWatch(core_, query, true);
}

Stream<std::vector<WallEntity>> WallRepositoryImpl::watchOutdoorAreas()
{
    // No order is requested and no country is filled in for outdoor areas.
    return wallRepoWatch(core_, core_->db.collection(QStringLiteral("outdoorAreas")), false);
}

Stream<std::vector<WallEntity>> WallRepositoryImpl::watchByCreator(QString uid)
{
    // An equality filter combined with ordering by another field needs a composite index in
    // Firestore; without it the stream fails.
    const firestore::Query query = core_->db.collection(QStringLiteral("walls"))
                                       .where(QStringLiteral("creatorId"), FilterOperator::Equal, uid)
                                       .orderBy(QStringLiteral("createdAt"), true);
    return wallRepoWatch(core_, query, true);
}

QCoro::Task<QString> WallRepositoryImpl::create(WallEntity wall, std::optional<QString> coverPhotoFile,
                                                QStringList photoFiles, std::optional<QString> mapImageFile,
                                                bool isOutdoor)
{
    std::function<QCoro::Task<QString>()> operation = [core = core_, wall, coverPhotoFile, photoFiles, mapImageFile,
                                                      isOutdoor] {
        // The arguments are passed as copies, so the lambda still holds them if it is called
        // again. Each such call would draw a new wall id.
        return wallRepoCreate(core, wall, coverPhotoFile, photoFiles, mapImageFile, isOutdoor);
    };
    return ChaosMonkey::instance().guardFuture<QString>(std::move(operation));
}

QCoro::Task<void> WallRepositoryImpl::createOnce(WallCreation creation, std::function<void(double)> onProgress)
{
    std::function<QCoro::Task<>()> operation = [core = core_, creation, onProgress] {
        // Finds an already stored wall by the id in the creation, so calling this again does not
        // count the wall twice.
        return wallRepoCreateOnce(core, creation, onProgress);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> WallRepositoryImpl::abandonCreation(WallCreation creation)
{
    std::function<QCoro::Task<>()> operation = [core = core_, creation] { return wallRepoAbandonCreation(core, creation); };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<bool> WallRepositoryImpl::canCreateWall(QString uid)
{
    std::function<QCoro::Task<bool>()> operation = [core = core_, uid] { return wallRepoCanCreate(core, uid); };
    return ChaosMonkey::instance().guardFuture<bool>(std::move(operation));
}

QCoro::Task<void> WallRepositoryImpl::update(WallEntity wall)
{
    std::function<QCoro::Task<>()> operation = [core = core_, wall] { return wallRepoUpdate(core, wall); };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<WallEntity> WallRepositoryImpl::saveEditOnce(WallEdit edit, std::function<void(double)> onProgress)
{
    std::function<QCoro::Task<WallEntity>()> operation = [core = core_, edit, onProgress] {
        // Answers the record as written, including the photos and sectors kept from others, and
        // not the one the form sent.
        return wallRepoSaveEditOnce(core, edit, onProgress);
    };
    return ChaosMonkey::instance().guardFuture<WallEntity>(std::move(operation));
}

QCoro::Task<void> WallRepositoryImpl::abandonEdit(WallEdit edit)
{
    std::function<QCoro::Task<>()> operation = [core = core_, edit] { return wallRepoAbandonEdit(core, edit); };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> WallRepositoryImpl::setPlaceId(QString wallId, std::optional<QString> placeId)
{
    std::function<QCoro::Task<>()> operation = [core = core_, wallId, placeId] {
        return wallRepoSetPlaceId(core, wallId, placeId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> WallRepositoryImpl::addPhotos(QString wallId, QStringList photoFiles)
{
    std::function<QCoro::Task<>()> operation = [core = core_, wallId, photoFiles] {
        return wallRepoAddPhotos(core, wallId, photoFiles);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> WallRepositoryImpl::setHidden(QString wallId, bool hidden, QString authorId)
{
    std::function<QCoro::Task<>()> operation = [core = core_, wallId, hidden, authorId] {
        return wallRepoSetHidden(core, wallId, hidden, authorId);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> WallRepositoryImpl::deleteWall(QString wallId, bool force)
{
    std::function<QCoro::Task<>()> operation = [core = core_, wallId, force] {
        return wallRepoDelete(core, wallId, force);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> WallRepositoryImpl::requestDeletion(WallEntity wall, QString reason, QString requesterName)
{
    std::function<QCoro::Task<>()> operation = [core = core_, wall, reason, requesterName] {
        return wallRepoRequestDeletion(core, wall, reason, requesterName);
    };
    return ChaosMonkey::instance().guardFuture<void>(std::move(operation));
}

QCoro::Task<void> WallRepositoryImpl::clearDeletionRequest(QString wallId)
{
    // Runs without the guard. The core is used only before the wait, and removing a request that
    // does not exist is no error in Firestore.
    const DocumentReference request =
        core_->db.collection(QStringLiteral("deleteRequests")).doc(firestore::resource_path::requireSegment(wallId));
    co_await request.remove();
}

Stream<std::optional<DeletionRequest>> WallRepositoryImpl::watchDeletionRequest(QString wallId)
{
    // An id that cannot name a wall has no request.
    if (!wallRepoIsWallId(wallId)) return Stream<std::optional<DeletionRequest>>::value(std::nullopt);
    const DocumentReference request = core_->db.collection(QStringLiteral("deleteRequests")).doc(wallId);
    // A missing document is a normal state: the stream gives nullopt before a request is made and
    // again once it is cleared.
    return request.snapshots().map([wallId](const DocumentSnapshot& snapshot) -> std::optional<DeletionRequest> {
        if (!snapshot.exists()) return std::nullopt;
        return DeletionRequest::fromMap(wallId, snapshot.data());
    });
}

}  // namespace vrex
