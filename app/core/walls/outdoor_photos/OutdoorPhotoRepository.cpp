/*
 * Stores one photo in two steps, the picture first and the record that points to it second. add()
 * checks its arguments, derives both names from place, uid and slot, uploads, then writes the
 * document with the URL the upload returned. The order matters: a failed upload leaves the
 * document untouched, while a failed write leaves a picture whose record is missing or old until
 * the same slot is written again.
 */
#include "core/walls/outdoor_photos/OutdoorPhotoRepository.h"

#include "core/io/PickedPhotoUpload.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/storage/Storage.h"

namespace vrex {

namespace {

const QString kOutdoorPhotosCollection = QStringLiteral("outdoorPhotos");

// The document of one photo, written as a whole.
firestore::ValueMap outdoorPhotoDocument(const OutdoorPhotoPlace& place, const QString& uid, const QString& userName,
                                         const QString& url, const QString& path)
{
    firestore::ValueMap data{{"target", place.target()}, {"kind", place.kind()}, {"areaId", place.areaId}};
    // For a problem photo this is the only field that tells the sector, because neither the target
    // nor the path holds it.
    if (place.sectorId) data.insert(QStringLiteral("sectorId"), *place.sectorId);
    if (place.routeId) data.insert(QStringLiteral("routeId"), *place.routeId);
    data.insert(QStringLiteral("uid"), uid);
    data.insert(QStringLiteral("userName"), userName);
    data.insert(QStringLiteral("url"), url);
    data.insert(QStringLiteral("path"), path);
    data.insert(QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp());
    return data;
}

// A uid that is one plain path segment (it names a folder and part of a document id).
bool outdoorPhotoUidIsSafe(const QString& uid)
{
    return !uid.isEmpty() && !uid.contains(QLatin1Char('/')) && !uid.contains(QLatin1Char('~')) &&
           !uid.contains(QLatin1String("__")) && uid != QLatin1String(".") && uid != QLatin1String("..");
}

}  // namespace

OutdoorPhotoRepository::OutdoorPhotoRepository()
    : OutdoorPhotoRepository(firestore::Firestore::instance(), storage::Storage::instance())
{
}

OutdoorPhotoRepository::OutdoorPhotoRepository(firestore::Firestore db, storage::Storage& storage)
    : db_(std::move(db)), storage_(&storage)
{
}

QCoro::Task<> OutdoorPhotoRepository::add(std::function<void(double)> onProgress, QString localFile,
                                          OutdoorPhotoPlace place, int slot, QString uid, QString userName)
{
    // This runs inside a coroutine, so the exception reaches the caller when the task is awaited,
    // not at the call itself.
    if (!place.isWritable() || !outdoorPhotoUidIsSafe(uid) || slot < 0 || slot >= OutdoorPhotoPlace::kPhotoSlots)
        firestore::throwInvalidArgument(QStringLiteral("not an outdoor photo slot"));
    // Copies that stay put while this runs: the database client and file store may outlive a
    // repository that was made for one job.
    const firestore::Firestore db = db_;
    storage::Storage* const storage = storage_;
    const QString path = place.storagePath(uid, slot);
    const QString documentPath = kOutdoorPhotosCollection + QLatin1Char('/') + place.documentId(uid, slot);

    PickedPhotoUploadOptions upload;
    // Scales the upload into its share, so half an upload is reported as 0.475. The callback is
    // captured by copy because it is called again after the upload.
    if (onProgress) upload.onProgress = [onProgress](double fraction) { onProgress(fraction * kUploadShare); };
    const QString url = co_await uploadPickedPhoto(storage->ref(path), localFile, std::move(upload));
    if (onProgress) onProgress(kUploadShare);
    const firestore::ValueMap data = outdoorPhotoDocument(place, uid, userName, url, path);
    // The whole document is replaced, so a field that only the slot's earlier photo had, such as
    // sectorId, does not survive.
    co_await db.doc(documentPath).set(data);
    if (onProgress) onProgress(1.0);
}

}  // namespace vrex
