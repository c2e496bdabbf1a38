/*
 * Keeps a form's photos, holds and current position in step as photos are added, removed, chosen
 * or cropped. Urls and files are two lists read as one, so a position past the urls becomes a file
 * index by subtracting the url count. Changes that shift positions renumber the holds in the same
 * call.
 */
#include "features/routes/domain/RoutePhotoList.h"

#include "core/routes/PhotoHolds.h"

#include <algorithm>

namespace vrex {

QString RoutePhoto::key() const
{
    if (url) return QStringLiteral("url:") + *url;
    return QStringLiteral("file:") + file.value_or(QString());
}

RoutePhotoList RoutePhotoList::stored(const QStringList& urls, const QList<RoutePoint>& points)
{
    RoutePhotoList list(RoutePhotoMode::edit);
    list.urls_ = urls;
    list.points_ = points;
    return list;
}

RoutePhoto RoutePhotoList::at(int index) const
{
    if (isStored(index)) return RoutePhoto{urls_.at(index), std::nullopt};
    // With two urls, position 3 is files_[1]; a position outside both lists falls through to an
    // empty photo.
    const qsizetype fileIndex = index - urls_.size();
    if (fileIndex >= 0 && fileIndex < files_.size()) return RoutePhoto{std::nullopt, files_.at(fileIndex)};
    return {};
}

QList<RoutePhoto> RoutePhotoList::photos() const
{
    QList<RoutePhoto> all;
    all.reserve(total());
    for (int i = 0; i < total(); ++i) all.append(at(i));
    return all;
}

std::optional<RoutePhoto> RoutePhotoList::currentPhoto() const
{
    if (isEmpty()) return std::nullopt;
    return at(current_);
}

QList<RoutePoint> RoutePhotoList::currentPoints() const
{
    return holdsOnPhoto(points_, current_);
}

bool RoutePhotoList::add(const QString& file)
{
    if (isFull() || file.isEmpty()) return false;
    files_.append(file);
    if (mode_ == RoutePhotoMode::create) current_ = total() - 1;
    return true;
}

bool RoutePhotoList::removeCurrent()
{
    if (isEmpty()) return false;
    const int index = std::clamp(current_, 0, total() - 1);
    if (isStored(index)) urls_.removeAt(index);
    else files_.removeAt(index - urls_.size());
    // Uses the position the photo had before it left, which is what the hold indices still refer
    // to.
    points_ = withoutPhotoHolds(points_, index);
    // Of three photos, removing position 1 keeps current at 1, now the former third; removing
    // position 2 moves it back to 1.
    current_ = isEmpty() ? 0 : std::min(index, total() - 1);
    return true;
}

bool RoutePhotoList::choose(int index)
{
    if (index < 0 || index >= total() || index == current_) return false;
    current_ = index;
    return true;
}

bool RoutePhotoList::applyPointsForCurrentPhoto(const QList<RoutePoint>& holds)
{
    QList<RoutePoint> next = withPhotoHolds(points_, current_, holds);
    if (next == points_) return false;
    points_ = std::move(next);
    return true;
}

bool RoutePhotoList::applyLandscape(const QList<RoutePoint>& points, int index)
{
    const int shown = isEmpty() ? 0 : std::clamp(index, 0, total() - 1);
    if (points == points_ && shown == current_) return false;
    points_ = points;
    current_ = shown;
    return true;
}

bool RoutePhotoList::replaceFile(int index, const QString& file, const QList<RoutePoint>& points)
{
    const qsizetype fileIndex = index - urls_.size();
    if (isStored(index) || fileIndex < 0 || fileIndex >= files_.size() || file.isEmpty()) return false;
    files_[fileIndex] = file;
    points_ = points;
    return true;
}

bool RoutePhotoList::replaceStoredWithFile(int index, const QString& file, const QList<RoutePoint>& points)
{
    if (!isStored(index) || file.isEmpty()) return false;
    urls_.removeAt(index);
    files_.append(file);
    // One photo left and one joined, so total() is the same as before the swap. With urls [a, b]
    // and file c, cropping a gives [b, c, new]: holds on 0 go to 2, those on 1 to 0 and those on 2
    // to 1.
    points_ = withPhotoHoldsMovedLast(points, index, total());
    current_ = total() - 1;
    return true;
}

}  // namespace vrex
