#pragma once

#include "core/routes/RoutePoint.h"

#include <QList>
#include <QString>

#include <optional>

namespace vrex {

// One photo handed to the landscape editor: a local file (not uploaded yet) or a stored photo.
struct LandscapePhoto {
    std::optional<QString> file;
    std::optional<QString> url;

    // The file's path, else the URL.
    QString key() const { return file ? *file : url.value_or(QString()); }
    bool operator==(const LandscapePhoto&) const = default;
};

// What the landscape editor hands back.
struct LandscapeResult {
    // The user asked to add a photo.
    bool addPhoto = false;
    // Every hold of the route, on all photos.
    QList<RoutePoint> points;
    // The photo shown last.
    int index = 0;
};

// The photo to show first: the asked one, kept within the photos.
int landscapeStartIndex(int index, qsizetype photoCount);

}  // namespace vrex
