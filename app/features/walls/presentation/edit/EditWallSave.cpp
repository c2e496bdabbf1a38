/*
 * Turns the filled-in edit form into a stored wall record. saveEditedWall uploads newly picked
 * pictures one by one, merges in photos and sectors that were added to the stored wall meanwhile,
 * builds the record and writes it through the repository. Each upload is noted in a shared list,
 * so that any failure up to the write removes the new objects before the error is reported and
 * thrown on. The other functions are plain helpers for paths, merging and field clean-up, plus one
 * that builds a mail link for reporting a changed spraywall.
 */
#include "features/walls/presentation/edit/EditWallSave.h"

#include "core/diagnostics/CrashReporter.h"
#include "core/io/StorageReferenceTarget.h"
#include "core/io/StorageUpload.h"
#include "core/walls/WallProviders.h"
#include "features/walls/presentation/form/OpeningHoursSection.h"
#include "platform/clock/Clock.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"

#include <QSet>
#include <QUrl>

namespace vrex {

namespace {

// Blank text becomes no value instead of an empty string: "  " gives none, " Hall " gives "Hall".
std::optional<QString> editSaveTextOrNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Uploads one picked picture and answers its download address; the object joins `uploaded` as soon
// as it may exist, so a failure after the upload still removes it.
QCoro::Task<QString> editSaveUpload(storage::Reference object, QString localFile,
                                    std::shared_ptr<std::vector<storage::Reference>> uploaded)
{
    StorageReferenceTarget target(object);
    uploaded->push_back(object);
    co_await putPicked(target, localFile, pickedPhotoMetadata());
    const QString url = co_await object.getDownloadURL();
    co_return url;
}

QCoro::Task<> editSaveDeleteQuietly(storage::Reference object)
{
    // Nothing may escape from here: it would stop the loop over the remaining objects and replace
    // the failure that saveEditedWall still has to rethrow.
    try {
        co_await object.deleteObject();
    } catch (...) {
        // Nothing more to do: the object may never have been written.
    }
}

}  // namespace

// The photo list wins; the single image counts only when that list is empty, and then as a list of
// one.
QStringList openingPhotoUrls(const WallEntity& wall)
{
    if (!wall.photoUrls.isEmpty()) return wall.photoUrls;
    if (wall.imageUrl && !wall.imageUrl->isEmpty()) return QStringList{*wall.imageUrl};
    return {};
}

QMap<QString, QString> editedOpeningHours(const QMap<QString, QString>& typed)
{
    QMap<QString, QString> hours;
    // Goes through the known day keys and not the typed map, so entries under other keys are
    // dropped, as are days left blank.
    for (const QString& day : openingHoursDayKeys()) {
        const QString text = typed.value(day).trimmed();
        if (!text.isEmpty()) hours.insert(day, text);
    }
    return hours;
}

WallEntity editedWallRecord(const WallEntity& wall, const EditWallForm& form, const QStringList& photoUrls,
                            const std::optional<QString>& placeId, const std::optional<QString>& mapImageUrl)
{
    // Starts from an empty record, so a WallEntity field that is not assigned below is saved with
    // its default value. A new field has to be added here, from the form or from the opened wall.
    WallEntity record;
    record.id = wall.id;
    record.name = form.name.trimmed();
    record.description = editSaveTextOrNone(form.description);
    record.photoUrls = photoUrls;
    // The single image follows the first photo, so reordering the photos changes it and removing
    // them all clears it.
    record.imageUrl = photoUrls.isEmpty() ? std::nullopt : std::optional<QString>(photoUrls.first());
    record.placeId = placeId;
    record.mapImageUrl = mapImageUrl;
    record.openingHours = editedOpeningHours(form.openingHours);
    record.location = editSaveTextOrNone(form.location);
    const QString country = form.country.trimmed();
    record.country = country.isEmpty() ? QStringLiteral("Slovensko") : country;
    record.creatorId = wall.creatorId;
    record.creatorName = wall.creatorName;
    record.createdAt = wall.createdAt;
    record.routeCount = wall.routeCount;
    record.hidden = false;
    // Coordinates go in as a pair; a latitude without a longitude, or the reverse, leaves both
    // unset.
    if (form.lat && form.lng) {
        record.lat = form.lat;
        record.lng = form.lng;
    }
    record.sectors = form.sectors;
    record.rock = capitalizeRock(form.rock);
    record.district = wall.district;
    record.tint = wall.tint;
    return record;
}

// Keeps the form's order and appends stored photos that are new since the form was opened. With
// opened [a, b], form [a, c] and stored [a, b, d] the result is [a, c, d]: b was there at opening,
// so its absence from the form means it was removed and it must not come back.
QStringList photosKeepingLaterAdds(const QStringList& formUrls, const QStringList& openedUrls,
                                   const QStringList& storedUrls)
{
    QStringList result = formUrls;
    const QSet<QString> opened(openedUrls.cbegin(), openedUrls.cend());
    QSet<QString> present(formUrls.cbegin(), formUrls.cend());
    for (const QString& url : storedUrls) {
        if (url.isEmpty() || opened.contains(url) || present.contains(url)) continue;
        result.append(url);
        present.insert(url);
    }
    return result;
}

// The same merge by sector id. A sector known at opening is not taken from storage again, so one
// deleted in the form stays deleted, and for one that both sides changed the form's version
// stands.
std::vector<WallSector> sectorsKeepingLaterAdds(const std::vector<WallSector>& formSectors,
                                                const std::vector<WallSector>& openedSectors,
                                                const std::vector<WallSector>& storedSectors)
{
    std::vector<WallSector> result = formSectors;
    QSet<QString> known;
    for (const WallSector& sector : openedSectors) known.insert(sector.id);
    for (const WallSector& sector : formSectors) known.insert(sector.id);
    for (const WallSector& sector : storedSectors) {
        if (known.contains(sector.id)) continue;
        result.push_back(sector);
        known.insert(sector.id);
    }
    return result;
}

// Photos of one save share the time and differ by index: wall w1, time 5000 and index 2 give
// walls/w1/gallery/5000_2.jpg.
QString editedGalleryPath(const QString& wallId, qint64 ms, int index)
{
    return QStringLiteral("walls/%1/gallery/%2_%3.jpg").arg(wallId).arg(ms).arg(index);
}

QString editedMapPath(const QString& wallId, qint64 ms)
{
    return QStringLiteral("walls/%1/map_%2.jpg").arg(wallId).arg(ms);
}

QCoro::Task<WallEntity> saveEditedWall(std::shared_ptr<WallRepository> repository, storage::Storage* files,
                                       EditWallSaveRequest request, LateWriteFailure onLateFailure)
{
    const QString wallId = request.wall.id;
    // Shared with the upload helper, which adds each object before its upload starts; the clean-up
    // below reads the same list.
    const auto uploaded = std::make_shared<std::vector<storage::Reference>>();
    std::exception_ptr failure;
    try {
        QStringList photoUrls;
        const qint64 galleryMs = clock::Clock::current().now().toMSecsSinceEpoch();
        // Counts only the pictures uploaded here: for a kept photo followed by two picked files
        // the indexes are 0 and 1. Waiting for each upload in turn keeps the addresses in the
        // form's order.
        int picked = 0;
        for (const WallPhotoDraft& draft : request.photos) {
            if (draft.url) {
                photoUrls.append(*draft.url);
                continue;
            }
            // A draft with neither an address nor a file is skipped and uses up no index.
            if (!draft.file) continue;
            const storage::Reference object = files->ref(editedGalleryPath(wallId, galleryMs, picked));
            const QString url = co_await editSaveUpload(object, *draft.file, uploaded);
            photoUrls.append(url);
            ++picked;
        }

        std::optional<QString> mapUrl;
        // Removal wins over a picked file; with neither, the map picture the wall was opened with
        // is kept.
        if (request.mapRemoved) {
            mapUrl = std::nullopt;
        } else if (request.mapFile) {
            const qint64 mapMs = clock::Clock::current().now().toMSecsSinceEpoch();
            const storage::Reference object = files->ref(editedMapPath(wallId, mapMs));
            const QString url = co_await editSaveUpload(object, *request.mapFile, uploaded);
            mapUrl = url;
        } else {
            mapUrl = request.wall.mapImageUrl;
        }

        // What others added while the form was open stays: their photos and their sectors.
        EditWallForm form = request.form;
        std::optional<WallEntity> stored;
        // A failed read does not fail the save: stored stays empty, the merge is skipped and the
        // form's own lists are written. Reading after the uploads also catches what was added
        // while they ran.
        try {
            stored = co_await repository->getById(wallId);
        } catch (...) {
            stored.reset();
        }
        if (stored) {
            photoUrls = photosKeepingLaterAdds(photoUrls, openingPhotoUrls(request.wall), openingPhotoUrls(*stored));
            form.sectors = sectorsKeepingLaterAdds(form.sectors, request.wall.sectors, stored->sectors);
        }

        const WallEntity record = editedWallRecord(request.wall, form, photoUrls, request.placeId, mapUrl);
        co_await repository->updateReportingLateFailure(record, std::move(onLateFailure));
        // Reached only when the update has not thrown, so a failed save leaves the place cache as
        // it was.
        clearWallPlaceCache(wallId);
        co_return WallEntity(record);
    } catch (...) {
        failure = std::current_exception();
    }
    // Awaiting is not allowed inside a handler: the clean-up runs after it.
    for (const storage::Reference& object : *uploaded) co_await editSaveDeleteQuietly(object);
    // Only failures get here, since a good save has already returned. The clean-up touched just
    // the objects uploaded by this call, not photos the wall already had, and the first exception
    // is rethrown so that the caller still learns of it.
    CrashReporter::ErrorOptions options;
    options.context = QStringLiteral("wall.save ") + wallId;
    CrashReporter::instance().recordError(failure, std::nullopt, QStringLiteral("upload_failed"), options);
    std::rethrow_exception(failure);
}

QString spraywallReportAddress(const QString& contactEmail, const std::optional<QString>& reporterName,
                               const QString& wallName)
{
    // A missing or blank name falls back to the fixed text; any other is used as typed, without
    // trimming.
    const QString reporter = reporterName && !reporterName->trimmed().isEmpty() ? *reporterName
                                                                                : QStringLiteral("Neznámy používateľ");
    const QString subject = QStringLiteral("Zmena spraywallu");
    const QString body = QStringLiteral("Používateľ ") + reporter + QStringLiteral(" nahlásil, že na stene ") +
                         wallName + QStringLiteral(", je už zmenený spraywall a žiada o archiváciu.");
    // As a URI component: only letters, digits and - _ . ! ~ * ' ( ) stay as they are.
    const QByteArray keep("!*'()");
    // Subject and body are encoded separately from the link's own ? and &, so a wall named "A & B"
    // becomes A%20%26%20B and cannot end the body early. The address is inserted as given.
    return QStringLiteral("mailto:") + contactEmail + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(subject, keep)) + QStringLiteral("&body=") +
           QString::fromLatin1(QUrl::toPercentEncoding(body, keep));
}

}  // namespace vrex
