#pragma once

// Writes a person's community photo of an outdoor place: the picture to the file store, then its
// document in outdoorPhotos. The covers that areas, sectors and problems show are the backend's
// to derive from these documents; the app never writes them.
#include "core/walls/outdoor_photos/OutdoorPhotoPlace.h"
#include "platform/firestore/Firestore.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex::storage {
class Storage;
}

namespace vrex {

class OutdoorPhotoRepository {
public:
    // The share of the progress the upload takes; the document write completes it.
    static constexpr double kUploadShare = 0.95;

    // On the process's database and file store.
    OutdoorPhotoRepository();
    // `storage` must outlive every operation (the process's client does).
    OutdoorPhotoRepository(firestore::Firestore db, storage::Storage& storage);

    // Uploads the local picture into the slot of the place and writes (replaces) the slot's
    // document with its address and the server's time. Progress goes from 0 to 0.95 with the
    // upload and to 1 once the document is written. Throws when the upload or the write fails, and
    // "invalid-argument" before anything is sent when the place, uid or slot cannot name a photo.
    // Running it again with the same inputs writes the same object and document (queue retries).
    QCoro::Task<> add(std::function<void(double)> onProgress, QString localFile, OutdoorPhotoPlace place, int slot,
                      QString uid, QString userName);

private:
    firestore::Firestore db_;
    storage::Storage* storage_ = nullptr;
};

}  // namespace vrex
