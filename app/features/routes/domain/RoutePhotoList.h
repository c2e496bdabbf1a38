#pragma once

#include "core/routes/RoutePoint.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// Which route form a photo list belongs to: they differ in what a pick does to the current photo
// and when the photo picker may open.
enum class RoutePhotoMode { create, edit };

// One photo of a route form: a stored photo still kept (its url) or a local file added on the page.
struct RoutePhoto {
    std::optional<QString> url;
    std::optional<QString> file;

    // What tells photos apart in the form (the editor starts afresh for another): "url:" and the
    // url, or "file:" and the path.
    QString key() const;
    bool operator==(const RoutePhoto&) const = default;
};

// The photos of a route form with the one hold list of all of them and the photo being edited.
// Positions run over the kept stored urls first, then the local files added (the order the photos
// are stored in once saved); a hold's photo index is such a position. At most five photos.
//
// A value: every change is a method that answers whether anything changed.
class RoutePhotoList {
public:
    static constexpr int maxPhotos = 5;

    explicit RoutePhotoList(RoutePhotoMode mode = RoutePhotoMode::create) : mode_(mode) {}
    // The edit form opened on a stored route: its photo urls and holds, the first photo current.
    static RoutePhotoList stored(const QStringList& urls, const QList<RoutePoint>& points);

    RoutePhotoMode mode() const { return mode_; }
    const QStringList& keptUrls() const { return urls_; }
    const QStringList& files() const { return files_; }
    const QList<RoutePoint>& points() const { return points_; }
    int current() const { return current_; }

    int total() const { return int(urls_.size() + files_.size()); }
    bool isEmpty() const { return total() == 0; }
    bool isFull() const { return total() >= maxPhotos; }
    // Whether the photo at a position is a stored one (else an added file).
    bool isStored(int index) const { return index >= 0 && index < urls_.size(); }
    RoutePhoto at(int index) const;
    // Every photo in list order.
    QList<RoutePhoto> photos() const;
    // The photo being edited; none without photos.
    std::optional<RoutePhoto> currentPhoto() const;
    // The holds of the current photo, in list order.
    QList<RoutePoint> currentPoints() const;
    // Whether the photo picker may open: always on the create form (a pick then does nothing when
    // full), below five photos on the edit form.
    bool pickerMayOpen() const { return mode_ == RoutePhotoMode::create || !isFull(); }

    // A picked file joins the end. On the create form it becomes current, on the edit form the
    // current photo stays. Nothing when full.
    bool add(const QString& file);
    // The current photo leaves with its holds; later photos' holds move one index down; the current
    // photo becomes the one now at its place, else the new last (0 without photos).
    bool removeCurrent();
    // Another photo to edit; nothing for a position outside the list.
    bool choose(int index);
    // The editor's new holds of the current photo: the other photos' holds first, then these.
    bool applyPointsForCurrentPhoto(const QList<RoutePoint>& holds);
    // What the landscape editor handed back: all holds and the photo shown last (kept within).
    bool applyLandscape(const QList<RoutePoint>& points, int index);
    // A crop of an added file (any file on the create form): the new file takes its place and the
    // hold list becomes the crop's. Nothing for a stored photo or a position outside.
    bool replaceFile(int index, const QString& file, const QList<RoutePoint>& points);
    // A crop of a stored photo: its url leaves, the new file joins the end and becomes current, and
    // of the crop's hold list the holds of that photo take the last index, later ones one lower.
    bool replaceStoredWithFile(int index, const QString& file, const QList<RoutePoint>& points);

    bool operator==(const RoutePhotoList&) const = default;

private:
    RoutePhotoMode mode_ = RoutePhotoMode::create;
    QStringList urls_;
    QStringList files_;
    QList<RoutePoint> points_;
    int current_ = 0;
};

}  // namespace vrex
