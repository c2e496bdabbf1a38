#pragma once

#include "core/routes/CropRect.h"
#include "core/routes/RoutePoint.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vrex {

// The photos of the boulder being edited and the holds on them. The order is the stored photos
// first, then the files picked or cropped on the page; a hold's photo index refers to that order.
// A photo uploaded from the page keeps its local file (the uploaded copy), so nothing is downloaded
// again, and keeps the identity key its file had, so the editor is not rebuilt by the upload.
struct BoulderSheetPhotos {
    static constexpr int maxPhotos = 5;
    // A crop this close to the photo's edges is the whole photo.
    static constexpr double wholePhotoTolerance = 0.0005;

    QStringList existingUrls;
    QStringList newFiles;
    // Photo URL → the local file it was uploaded from.
    QHash<QString, QString> uploadedCopies;
    // Photo URL → the photo key its file had.
    QHash<QString, QString> urlKeys;
    // Local file → its photo key "local_photo_" + n.
    QHash<QString, QString> fileKeys;
    int counter = 0;
    QList<RoutePoint> points;
    int current = 0;

    int total() const { return static_cast<int>(existingUrls.size() + newFiles.size()); }
    bool isFull() const { return total() >= maxPhotos; }
    bool isEmpty() const { return total() == 0; }
    bool isStored(int index) const { return index >= 0 && index < existingUrls.size(); }

    // A picked file joins the photos and becomes current; false (nothing changed) at five photos.
    bool addPicked(const QString& path);
    // Drops the current photo and its holds; later photos' holds move down by one.
    bool removeCurrent();
    // The current photo cropped to `rect` into `croppedFile`: a new photo is replaced in place, a
    // stored one leaves the stored list and the cropped file goes last with its holds and becomes
    // current.
    void applyCrop(const QString& croppedFile, const CropRect& rect);
    // The key for a file made on this page.
    void keyFile(const QString& path);

    QList<RoutePoint> currentPoints() const;
    // The editor's holds of the current photo in place of the ones it had.
    void applyPointsForCurrent(const QList<RoutePoint>& list);

    // Where the editor, the crop page and the landscape editor find photo `index`.
    struct Source {
        // A local file (a picked file or an uploaded copy); empty when only the URL is there.
        QString file;
        QString url;
        // The editor's identity of the photo: "url:" + URL, a file's key, else "file:" + path.
        QString key;
    };
    std::optional<Source> source(int index) const;
    // What the editor controller is told: the local files (uploaded copies in stored order, then the
    // new files) and the stored URLs without an uploaded copy.
    QStringList controllerFiles() const;
    QStringList controllerUrls() const;

    // The end of a save that had `snapshotUrls` stored and uploaded `snapshotFiles`, answered with
    // `savedUrls`: each uploaded file still on the page becomes the stored photo of its URL (keeping
    // its file as the uploaded copy and its key); `rename(file, url)` moves detection results. The
    // order is then rebuilt by photo, so holds and the current photo stay on the photo they were on.
    void takeUploads(const QStringList& snapshotUrls, const QStringList& snapshotFiles, const QStringList& savedUrls,
                     const std::function<void(const QString& file, const QString& url)>& rename);
};

bool isWholePhotoCrop(const CropRect& rect);

}  // namespace vrex
