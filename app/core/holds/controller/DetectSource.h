#pragma once

#include "core/holds/detect/HoldImageSource.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vrex {

// One photo hold detection can run on: `key` is the url of an uploaded photo or the path of a local
// file and names the photo's entry in the scan cache; `image` loads the whole photo when detection
// asks for it (nothing is loaded before).
struct DetectSource {
    QString key;
    HoldImageLoader image;
};

// An uploaded photo: the picture loader's image of the url at its full size.
DetectSource networkDetectSource(const QString& url);
// A local photo file, read and decoded (turned upright) on a worker.
DetectSource fileDetectSource(const QString& path);

// The sources of a route's photos: every url in order, then every file in order.
QList<DetectSource> detectSourcesOf(const QStringList& files, const QStringList& urls);

}  // namespace vrex
