/*
 * Keeps a boulder's photos and the holds on them in step while photos are added, cropped, removed
 * and uploaded. The photos form one sequence, and a hold knows its photo only by the position in
 * it, so an operation that shifts photos also rewrites the holds' indexes and the current one.
 * Uploaded files are matched to their URLs by position, and lookups then give a photo's file, URL
 * and key.
 */
#include "features/competitions/presentation/sheet/BoulderSheetPhotos.h"

#include "core/holds/crop/CropGeometry.h"

#include <algorithm>

namespace vrex {

namespace {

// The prefix keeps a URL and a file path with the same text apart. The index has to be within
// 0..total()-1. takeUploads compares these names to follow each photo through a reorder.
QString sheetPhotoIdentity(const BoulderSheetPhotos& photos, int index)
{
    if (photos.isStored(index)) return QStringLiteral("u:") + photos.existingUrls.at(index);
    return QStringLiteral("f:") + photos.newFiles.at(index - photos.existingUrls.size());
}

QStringList sheetPhotoOrder(const BoulderSheetPhotos& photos)
{
    QStringList order;
    order.reserve(photos.total());
    for (int i = 0; i < photos.total(); ++i) order.append(sheetPhotoIdentity(photos, i));
    return order;
}

}  // namespace

// All four edges have to be close: with a tolerance of 0.0005, a crop from 0.0004 to 0.9996 both
// ways is the whole photo, while a left edge at 0.001 makes it a real crop.
bool isWholePhotoCrop(const CropRect& rect)
{
    constexpr double tolerance = BoulderSheetPhotos::wholePhotoTolerance;
    return rect.l <= tolerance && rect.t <= tolerance && rect.r >= 1.0 - tolerance && rect.b >= 1.0 - tolerance;
}

void BoulderSheetPhotos::keyFile(const QString& path)
{
    // The counter only goes up here, so removing a photo does not free its key for the next file.
    // Keying the same path again replaces its key.
    ++counter;
    fileKeys.insert(path, QStringLiteral("local_photo_") + QString::number(counter));
}

bool BoulderSheetPhotos::addPicked(const QString& path)
{
    if (isFull()) return false;
    keyFile(path);
    newFiles.append(path);
    current = total() - 1;
    return true;
}

bool BoulderSheetPhotos::removeCurrent()
{
    if (isEmpty()) return false;
    const int k = std::clamp(current, 0, total() - 1);
    if (isStored(k)) {
        existingUrls.removeAt(k);
    } else {
        newFiles.removeAt(k - existingUrls.size());
    }
    // With photo 1 of three removed, holds on photo 0 stay, those on 1 are dropped and those on 2
    // become holds on 1.
    QList<RoutePoint> kept;
    kept.reserve(points.size());
    for (const RoutePoint& point : points) {
        if (point.photoIndex == k) continue;
        if (point.photoIndex > k) {
            kept.append(point.copyWith({.photoIndex = point.photoIndex - 1}));
        } else {
            kept.append(point);
        }
    }
    points = std::move(kept);
    // The inner clamp keeps the upper bound at 0 when no photo is left, because std::clamp needs
    // bounds in order. Removing the last of three photos moves the current index from 2 to 1.
    current = std::clamp(current, 0, std::clamp(total() - 1, 0, 999));
    return true;
}

void BoulderSheetPhotos::applyCrop(const QString& croppedFile, const CropRect& rect)
{
    if (isEmpty()) return;
    const int k = std::clamp(current, 0, total() - 1);
    QList<RoutePoint> cropped = pointsAfterCrop(points, k, rect);
    if (!isStored(k)) {
        // The file gets no key here; unless keyFile was called for it, source() falls back to
        // "file:" and the path.
        newFiles[k - existingUrls.size()] = croppedFile;
        points = std::move(cropped);
        return;
    }
    existingUrls.removeAt(k);
    newFiles.append(croppedFile);
    // Removing one photo and appending another leaves the total as it was. With three stored
    // photos and k = 0, holds on 0 go to 2, those on 1 to 0 and those on 2 to 1; the else-if keeps
    // a hold that was just moved to the end from being shifted again.
    const int last = total() - 1;
    for (RoutePoint& point : cropped) {
        if (point.photoIndex == k) {
            point = point.copyWith({.photoIndex = last});
        } else if (point.photoIndex > k) {
            point = point.copyWith({.photoIndex = point.photoIndex - 1});
        }
    }
    points = std::move(cropped);
    current = last;
}

QList<RoutePoint> BoulderSheetPhotos::currentPoints() const
{
    QList<RoutePoint> shown;
    for (const RoutePoint& point : points) {
        if (point.photoIndex == current) shown.append(point);
    }
    return shown;
}

// The photo index of the given holds is overwritten with the current one. They end up behind the
// holds of the other photos.
void BoulderSheetPhotos::applyPointsForCurrent(const QList<RoutePoint>& list)
{
    QList<RoutePoint> next;
    next.reserve(points.size() + list.size());
    for (const RoutePoint& point : points) {
        if (point.photoIndex != current) next.append(point);
    }
    for (const RoutePoint& point : list) next.append(point.copyWith({.photoIndex = current}));
    points = std::move(next);
}

std::optional<BoulderSheetPhotos::Source> BoulderSheetPhotos::source(int index) const
{
    if (index < 0 || index >= total()) return std::nullopt;
    Source source;
    if (isStored(index)) {
        source.url = existingUrls.at(index);
        const auto copy = uploadedCopies.constFind(source.url);
        if (copy == uploadedCopies.cend()) {
            source.key = QStringLiteral("url:") + source.url;
            return source;
        }
        source.file = copy.value();
        // The key of the former file is reused, so the photo has the same identity before and
        // after its upload.
        source.key = urlKeys.value(source.url, QStringLiteral("file:") + source.file);
        return source;
    }
    source.file = newFiles.at(index - existingUrls.size());
    source.key = fileKeys.value(source.file, QStringLiteral("file:") + source.file);
    return source;
}

QStringList BoulderSheetPhotos::controllerFiles() const
{
    QStringList files;
    for (const QString& url : existingUrls) {
        const auto copy = uploadedCopies.constFind(url);
        if (copy != uploadedCopies.cend()) files.append(copy.value());
    }
    files.append(newFiles);
    return files;
}

QStringList BoulderSheetPhotos::controllerUrls() const
{
    QStringList urls;
    for (const QString& url : existingUrls) {
        if (!uploadedCopies.contains(url)) urls.append(url);
    }
    return urls;
}

void BoulderSheetPhotos::takeUploads(const QStringList& snapshotUrls, const QStringList& snapshotFiles,
                                     const QStringList& savedUrls,
                                     const std::function<void(const QString& file, const QString& url)>& rename)
{
    // Has to be taken before the lists change, as the holds' indexes still refer to this order.
    QStringList before = sheetPhotoOrder(*this);
    QStringList collected;
    for (int i = 0; i < snapshotFiles.size(); ++i) {
        // The answer lists the URLs that were already stored, then the uploads in file order: with
        // two stored photos, file 1 is at savedUrls[3]. A file without a URL in the answer stays a
        // new file.
        const qsizetype p = snapshotUrls.size() + i;
        if (p >= savedUrls.size()) continue;
        const QString& file = snapshotFiles.at(i);
        const QString& url = savedUrls.at(p);
        uploadedCopies.insert(url, file);
        urlKeys.insert(url, fileKeys.value(file, QStringLiteral("file:") + file));
        if (rename) rename(file, url);
        const qsizetype at = newFiles.indexOf(file);
        // The file was removed or cropped during the save: its copy and key are recorded, but the
        // URL does not join the page's photos.
        if (at < 0) continue;
        newFiles.removeAt(at);
        collected.append(url);
        // The photo is the same one under its stored name from now on.
        const qsizetype was = before.indexOf(QStringLiteral("f:") + file);
        if (was >= 0) before[was] = QStringLiteral("u:") + url;
    }
    if (collected.isEmpty()) return;
    existingUrls.append(collected);
    const QStringList after = sheetPhotoOrder(*this);
    // For example, files x and y are being saved and x is cropped to x2 meanwhile. The order x2, y
    // becomes y, x2, so `moved` is {1, 0} and holds on x2 go from 0 to 1. A photo that is not
    // found gives -1, which leaves the index alone.
    QList<int> moved(before.size());
    for (int i = 0; i < before.size(); ++i) moved[i] = static_cast<int>(after.indexOf(before.at(i)));
    for (RoutePoint& point : points) {
        if (point.photoIndex >= 0 && point.photoIndex < moved.size() && moved[point.photoIndex] >= 0
            && moved[point.photoIndex] != point.photoIndex) {
            point = point.copyWith({.photoIndex = moved[point.photoIndex]});
        }
    }
    if (current >= 0 && current < moved.size() && moved[current] >= 0) current = moved[current];
}

}  // namespace vrex
